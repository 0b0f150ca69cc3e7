/*
 * Tests the static FileManager helpers that work on the library as a whole: listing the definition
 * folder, reading the first ID of a definition, and parsing the shared choice lists. Each test
 * builds its own LibraryFolder, so its files exist only for that test.
 */
#include "definitions/Filemanagerclass.h"

#include "LibraryFolder.h"

#include <gtest/gtest.h>

TEST(FileManagerLibrary, ListsTheDefinitionFolderInByteOrder)
{
    LibraryFolder lib;
    lib.definition("b_010000.cfg", "");
    lib.definition("B_010000.cfg", "");
    lib.definition("a_010000.cfg", "");
    lib.label("a_010000_lbls.cfg", "");
    std::string error;
    EXPECT_EQ(FileManager::listDefinitionFolder(error),
              (std::vector<std::string>{"B_010000.cfg", "a_010000.cfg", "b_010000.cfg", "lbl"}));
    EXPECT_EQ(error, "");
}

TEST(FileManagerLibrary, MissingDefinitionFolderReportsTheSystemError)
{
    LibraryFolder lib;
    std::string error;
    EXPECT_TRUE(FileManager::listDefinitionFolder(error).empty());
    // No file was written, so lib/cfg/dev does not exist; 2 is the POSIX errno for a missing path
    // (ENOENT).
    EXPECT_EQ(error, "Error(2) opening " + lib.devFolder());
}

TEST(FileManagerLibrary, ReadFileIdTakesTheFirstIdLine)
{
    LibraryFolder lib;
    lib.definition("a.cfg", ";c\r\nVERSION=1;\r\nID=S482-P; comment\r\nID=LATER;\r\n");
    lib.definition("noid.cfg", ";c\nIMAGE=x;\n");
    lib.definition("bare.cfg", "ID=S482-P");
    // Only the first ID line counts, and the value ends at its semicolon, so the comment and the
    // CRLF are dropped.
    EXPECT_EQ(FileManager::readFileId("a.cfg"), "S482-P");
    EXPECT_EQ(FileManager::readFileId("bare.cfg"), "S482-P");
    EXPECT_EQ(FileManager::readFileId("noid.cfg"), "");
    EXPECT_EQ(FileManager::readFileId("missing.cfg"), "");
    EXPECT_EQ(FileManager::readFileId("lbl"), "");  // a folder is no file
}

TEST(FileManagerLibrary, ReadsChoiceLists)
{
    LibraryFolder lib;
    lib.lists(";choice lists\r\n"
              "[LISTS]\r\n"
              "LI-UNITS=l/s,,l/min,l/h\r\n"
              "LI-ONOFF=Off,On\n"
              "LI-UNITS=first wins\r\n"
              "li-LOWER=x\r\n"
              "LI-MARKS=h-kg,-,-Hidden, spaced \r\n"
              "LI-EMPTY=\r\n"
              "LI-fill=a");
    // Only upper-case LI- keys count, with the prefix stripped. The first UNITS line wins, empty
    // fields vanish but inner spaces stay, and an empty value gives an empty list.
    EXPECT_EQ(FileManager::readLists(), (FieldMap{{"EMPTY", {}},
                                                  {"MARKS", {"h-kg", "-", "-Hidden", " spaced "}},
                                                  {"ONOFF", {"Off", "On"}},
                                                  {"UNITS", {"l/s", "l/min", "l/h"}},
                                                  {"fill", {"a"}}}));
}

TEST(FileManagerLibrary, MissingListsFileGivesNoLists)
{
    LibraryFolder lib;
    EXPECT_TRUE(FileManager::readLists().empty());
}
