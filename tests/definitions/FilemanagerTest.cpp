/*
 * Tests how a FileManager picks and reads a device definition and its label file from the library
 * folder. The constructor takes model, type designation and version, and derives a stem with
 * selectStem. It loads <stem>_<version>.cfg, or else scans the folder for a file whose VERSION
 * list names the version. It then reads header, menus and parameters, and
 * lbl/<stem>_<version>_lbls.cfg. Failures are written into the error string passed in.
 */
#include "definitions/Filemanagerclass.h"

#include "LibraryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using Fields = std::vector<std::string>;

namespace {

// A label file holding only a comment, so a test can load without labels and without a label
// error.
const char* const minimalLabels = ";no labels\r\n";

}  // namespace

TEST(FileManagerStem, FollowsTheModelRules)
{
    // Each row holds the inputs and the stem and version expected back. For example, F100-EL keeps
    // the text up to its first hyphen plus one character, giving F100-E. A type such as -EL with
    // nothing before its hyphen leaves the model to decide. A version of 000000 is taken from the
    // model's _030801 tail.
    struct Case {
        const char* model;
        const char* type;
        const char* version;
        const char* stem;
        const char* fileVersion;
    } cases[] = {
        {"S482-P", "S482-P-EL-TA", "030700", "S482-P", "030700"},
        {"S482-P", "", "030700", "S482-P", "030700"},
        {"S482-P", "-EL", "030700", "S482-P", "030700"},
        {"S482-P", "F100-EL", "030700", "F100-E", "030700"},  // the type designation decides
        {"QLM4620-P-ZP_01", "", "030700", "QLM4620", "030700"},
        {"X9", "QLM4620-P-TP-ZP", "030700", "QLM4620", "030700"},
        {"QLM4620-PX", "", "030700", "QLM4620-P", "030700"},  // not one of the four: hyphen rule
        {"RALIX1234567", "", "030700", "RALIX1234", "030700"},
        {"ABC-1", "RALIXABCDEF", "030700", "RALIXABCD", "030700"},
        {"R5800_030801", "", "000000", "R5800", "030801"},  // version carried in the model text
        {"R5800_030801", "", "030700", "R5800", "030700"},  // a reported version stays
        {"S482", "", "030700", "S482", "030700"},            // no hyphen: the whole designation
        {"S482_X", "", "030700", "S482", "030700"},
        {"S482-P", "F100", "030700", "F100", "030700"},
        {"S482-", "", "030700", "S482-", "030700"},
        {"", "", "030700", "", "030700"},
    };
    for (const auto& c : cases) {
        std::string version = c.version;
        // selectStem may rewrite the version it is handed, so each case works on its own copy.
        EXPECT_EQ(FileManager::selectStem(c.model, c.type, version), c.stem) << c.model << " / " << c.type;
        EXPECT_EQ(version, c.fileVersion) << c.model << " / " << c.type;
    }
}

TEST(FileManagerRead, ReadsHeaderMenusAndParametersOfAnExactFile)
{
    LibraryFolder lib;
    // Header values end at the first semicolon. DESC keeps its first value, while DESC_EL is a
    // separate key. A repeated menu or parameter keeps its first line. SHIFTED carries an empty
    // second field that is removed, leaving ten fields.
    lib.definition("S482-P_030700.cfg",
                   ";example definition\r\n"
                   "ID=EXAMPLE;\r\n"
                   "VERSION=030700,030801;\r\n"
                   "IMAGE=example.jpg; the picture\r\n"
                   "FLAGS=EL,EG,TA;\r\n"
                   "DESC=Example indicator;\r\n"
                   "DESC_EL=Example indicator, EL;\r\n"
                   "DESC=Second description\r\n"
                   "BRAND=;\r\n"
                   "[MENUS]\r\n"
                   "10=General,extra\r\n"
                   "2=Outputs\n"
                   "10=Duplicate menu\r\n"
                   "[PARAMETERS]\r\n"
                   "UNIT=Unit of measure,1000,2,10,0,UNITS,1,0,0,1\r\n"
                   "TAG=Tag number,1100,16,10, NONE,fill,1,0,1,16,1\r\n"
                   "UNIT=Second unit,2000,2,10,0,UNITS,1,0,0,1\r\n"
                   "SHIFTED=Shifted,,1200,2,2,0,fill,1,0,2,5\r\n"
                   "IDLEMODE=Idle mode,1300,2,2,0,fill,1,0,3,1\r\n"
                   " SPACED = a , b \r\n"
                   "NOEQUALS\r\n"
                   "ID=LATER;");
    lib.label("S482-P_030700_lbls.cfg", minimalLabels);

    // A non-empty start value shows that a successful load clears the error rather than leaving it
    // alone.
    std::string error = "stale";
    // The type S482-P-EL gives stem S482-P, and S482-P_030700.cfg exists, so it is loaded without
    // a scan.
    const FileManager files("S482-P", "S482-P-EL", "030700", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(files.getDefinitionPath(), lib.devFolder() + "S482-P_030700.cfg");
    EXPECT_EQ(files.getLabelPath(), lib.devFolder() + "lbl/S482-P_030700_lbls.cfg");

    // A later ID line replaces the header; so does a parameter key beginning with "ID".
    EXPECT_EQ(files.getId(), "LATER");
    EXPECT_EQ(files.getImage(), "example.jpg");
    // The comma-separated FLAGS are returned joined with hyphens.
    EXPECT_EQ(files.getFlags(), "EL-EG-TA");
    EXPECT_EQ(files.getBrand(), "");
    // The second DESC line, which has no semicolon, does not replace the first.
    EXPECT_EQ(files.getDescriptions(), (std::map<std::string, std::string>{
                                           {"DESC", "Example indicator"}, {"DESC_EL", "Example indicator, EL"}}));

    // Menu keys are parsed as integers, so 2 sorts before 10; the duplicate 10 line is ignored.
    EXPECT_EQ(files.getMenus(), (std::map<std::int32_t, Fields>{{2, {"Outputs"}}, {10, {"General", "extra"}}}));

    const auto parameters = files.getParameters();
    // Fields are split at commas without trimming, which is why TAG keeps " NONE". The first UNIT
    // line wins over the second.
    EXPECT_EQ(parameters.at("UNIT"), (Fields{"Unit of measure", "1000", "2", "10", "0", "UNITS", "1", "0", "0", "1"}));
    EXPECT_EQ(parameters.at("TAG"),
              (Fields{"Tag number", "1100", "16", "10", " NONE", "fill", "1", "0", "1", "16", "1"}));
    EXPECT_EQ(parameters.at("SHIFTED").size(), 10u);
    EXPECT_EQ(parameters.at("SHIFTED")[1], "1200");
    EXPECT_EQ(parameters.at(" SPACED "), (Fields{" a ", " b "}));
    // A line without '=' becomes a key with no fields.
    EXPECT_EQ(parameters.at("NOEQUALS"), Fields{});
    // Header lines are parameter lines to the body reader; comments and sections are not.
    EXPECT_EQ(parameters.at("ID"), Fields{"EXAMPLE;"});
    EXPECT_EQ(parameters.count(";example definition"), 0u);
    EXPECT_EQ(parameters.count("[MENUS]"), 0u);
    // Menu lines go only to the menu map.
    EXPECT_EQ(parameters.count("10"), 0u);
}

TEST(FileManagerRead, MenuLinesAreThoseBeginningWithOneTwoOrThree)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg",
                   "0=Zero\n1=One\n20=Twenty\n35=Thirty-five\n3=Three,x\n4=Four\n9=Nine\n-1=Minus\n");
    lib.label("S482-P_030700_lbls.cfg", minimalLabels);
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    // Menu lines are those whose key starts with 1, 2 or 3, whatever its length: 20 and 35
    // qualify, while 0, 4, 9 and -1 do not.
    EXPECT_EQ(files.getMenus(), (std::map<std::int32_t, Fields>{
                                    {1, {"One"}}, {3, {"Three", "x"}}, {20, {"Twenty"}}, {35, {"Thirty-five"}}}));
    const auto parameters = files.getParameters();
    // Each non-menu line lands in the parameter map, and no menu line appears there.
    for (const char* key : {"0", "4", "9", "-1"}) EXPECT_EQ(parameters.count(key), 1u) << key;
    for (const char* key : {"1", "3", "20", "35"}) EXPECT_EQ(parameters.count(key), 0u) << key;
}

TEST(FileManagerRead, IdleModeLineChangesTheIdHeader)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "ID=S482-P;\nIDLEMODE=Idle mode,1300,2,2,0,fill,1,0,3,1\n");
    lib.label("S482-P_030700_lbls.cfg", minimalLabels);
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    // IDLEMODE begins with ID, so it is read as a later ID header. With no semicolon, the value
    // runs from the '=' to the end of the line.
    EXPECT_EQ(files.getId(), "Idle mode,1300,2,2,0,fill,1,0,3,1");
}

TEST(FileManagerRead, FindsAFileServingTheVersionThroughItsVersionList)
{
    LibraryFolder lib;
    lib.definition("S482-P_030600.cfg", "ID=S482-P;\r\nVERSION=030600,030700;\r\n10=General\r\nA=a,1,2,10,0,fill,1,0,0,1\r\n");
    lib.label("S482-P_030600_lbls.cfg", "LBL-AUNIT=UNIT,0,A\r\n");

    std::string error;
    // No S482-P_030700.cfg exists, so the scan reads S482-P_030600.cfg, whose list 030600,030700
    // contains 030700. The paths are built from the stem and the list's first entry.
    const FileManager files("S482-P", "S482-P-EL", "030700", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(files.getDefinitionPath(), lib.devFolder() + "S482-P_030600.cfg");
    EXPECT_EQ(files.getLabelPath(), lib.devFolder() + "lbl/S482-P_030600_lbls.cfg");
    EXPECT_EQ(files.getId(), "S482-P");
    EXPECT_EQ(files.getMenus().size(), 1u);
    // The LBL- prefix is stripped from label keys.
    EXPECT_EQ(files.getLabels(), (FieldMap{{"AUNIT", {"UNIT", "0", "A"}}}));
}

TEST(FileManagerRead, ScanStopsAtTheFirstMatchingFileInByteOrder)
{
    LibraryFolder lib;
    // Read in name order: the first file sets DESC, the second matches, the third is never read.
    lib.definition("S482-P_010000.cfg", "ID=OLD;\nBRAND=Old brand;\nDESC=Old;\nVERSION=010000;\n");
    lib.definition("S482-P_030600.cfg",
                   "VERSION=030500;\nID=NEW;\nDESC=New;\nDESC_EL=New EL;\nVERSION=030600,030700;\nIMAGE=new.jpg;\n");
    lib.definition("S482-P_030650.cfg", "ID=NEWEST;\nVERSION=030650,030700;\n");
    lib.definition("OTHER_030700.cfg", "ID=OTHER;\nVERSION=030700;\n");
    lib.label("S482-P_030600_lbls.cfg", minimalLabels);

    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    // In the matching file, the first VERSION line (030500) does not end the search; the later one
    // matches. OTHER_030700.cfg has another stem and is ignored.
    EXPECT_EQ(files.getDefinitionPath(), lib.devFolder() + "S482-P_030600.cfg");
    EXPECT_EQ(files.getId(), "NEW");
    // Values carry over between scanned files: ID follows the later file, DESC keeps the first
    // file's value, and BRAND comes from the first file because the second has none.
    EXPECT_EQ(files.getBrand(), "Old brand");
    EXPECT_EQ(files.getImage(), "new.jpg");
    EXPECT_EQ(files.getDescriptions(),
              (std::map<std::string, std::string>{{"DESC", "Old"}, {"DESC_EL", "New EL"}}));
}

TEST(FileManagerRead, ScanTakesALongerNameThatBeginsWithTheStem)
{
    LibraryFolder lib;
    lib.definition("S482-P2_030500.cfg", "ID=S482-P2;\nVERSION=030500,030700;\n");
    lib.definition("S482-P_030500.cfg", "ID=S482-P;\nVERSION=030500;\n10=General\n");
    lib.label("S482-P_030500_lbls.cfg", minimalLabels);

    std::string error;
    // S482-P2_030500.cfg begins with the stem and sorts first, since '2' is below '_'. Its list
    // names 030700, which picks version 030500.
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    // The path comes from the stem and the first version of the matching list.
    EXPECT_EQ(files.getDefinitionPath(), lib.devFolder() + "S482-P_030500.cfg");
    EXPECT_EQ(files.getLabelPath(), lib.devFolder() + "lbl/S482-P_030500_lbls.cfg");
    // The menu exists only in S482-P_030500.cfg, which shows that the stem's own file was loaded.
    EXPECT_EQ(files.getMenus().count(10), 1u);
}

TEST(FileManagerRead, VersionListOfAnExactNamedFileIsNotConsulted)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "VERSION=010000;\nID=EXACT;\n");
    lib.label("S482-P_030700_lbls.cfg", minimalLabels);
    std::string error;
    // The exact name is loaded directly, even though its VERSION line lists only 010000.
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(files.getId(), "EXACT");
}

TEST(FileManagerRead, MissingDefinitionFileLeavesEverythingEmpty)
{
    LibraryFolder lib;
    lib.definition("S482-P_030600.cfg", "ID=S482-P;\nVERSION=030600,030701;\nA=a,1,2,10,0,fill,1,0,0,1\n");
    lib.definition("S482-P_030601.cfg", "ID=S482-P;\nVERSION=03070;\n");
    lib.label("S482-P_030600_lbls.cfg", minimalLabels);

    std::string error;
    // No list names 030700 exactly: 030701 differs, and 03070 is only a prefix.
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "Device-File not found. Check our website for the latest Configurator-version.");
    // The reported path is built from the requested version, although no such file exists.
    EXPECT_EQ(files.getDefinitionPath(), lib.devFolder() + "S482-P_030700.cfg");
    EXPECT_TRUE(files.getParameters().empty());
    EXPECT_TRUE(files.getMenus().empty());
    EXPECT_TRUE(files.getLabels().empty());
    EXPECT_EQ(files.getId(), "");
    EXPECT_TRUE(files.getDescriptions().empty());
}

TEST(FileManagerRead, MissingLibraryFolderIsADeviceFileError)
{
    LibraryFolder lib;
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    // Without any library folder, the same device-file error results.
    EXPECT_EQ(error, FileManager::deviceFileNotFound);
}

TEST(FileManagerRead, EmptyStemDoesNotPickAnotherModelsFile)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "ID=S482-P;\nVERSION=030700;\n");
    lib.label("S482-P_030700_lbls.cfg", minimalLabels);
    std::string error;
    // An empty stem is a prefix of every file name, yet the expected error shows the scan does not
    // fall back to S482-P_030700.cfg.
    const FileManager files("", "", "030700", error);
    EXPECT_EQ(error, FileManager::deviceFileNotFound);
    EXPECT_EQ(files.getId(), "");
}

TEST(FileManagerRead, MissingLabelFileKeepsTheDefinition)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "ID=S482-P;\n10=General\nA=a,1,2,10,0,fill,1,0,0,1\n");
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    // Only the label error is reported; header, menus and parameters already read are kept.
    EXPECT_EQ(error, "Label-File not found.");
    EXPECT_EQ(files.getId(), "S482-P");
    EXPECT_EQ(files.getMenus().size(), 1u);
    EXPECT_EQ(files.getParameters().count("A"), 1u);
}

TEST(FileManagerRead, LabelFileKeepsOnlyLblLinesFirstNameWins)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "ID=S482-P;\n");
    lib.label("S482-P_030700_lbls.cfg",
              ";labels\r\n"
              "[LABELS]\r\n"
              "LBL-TOTALUNIT=UNIT,0,TOTAL\r\n"
              "LBL-X=VAL,2,FLOW,0,DEC\r\n"
              "LBL-TOTALUNIT=VAL,3,OTHER\r\n"
              "lbl-LOWER=UNIT,0,A\r\n"
              "LBL-SHORT=UNIT,,1\r\n"
              "LBL-NOVALUE\r\n"
              "LBL -SPACE=UNIT,0,B\r\n"
              "\r\n");
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    // Only lines starting with upper-case LBL- count, and the first line of a name wins. Empty
    // fields are removed (SHORT), and a line with no '=' gives an empty list. The lower-case line,
    // the spaced prefix, the section header and blank lines are skipped.
    EXPECT_EQ(files.getLabels(), (FieldMap{{"NOVALUE", {}},
                                           {"SHORT", {"UNIT", "1"}},
                                           {"TOTALUNIT", {"UNIT", "0", "TOTAL"}},
                                           {"X", {"VAL", "2", "FLOW", "0", "DEC"}}}));
}

TEST(FileManagerRead, CommentOnlyLabelFileLoadsWithoutLabels)
{
    LibraryFolder lib;
    lib.definition("S482-P_030700.cfg", "ID=S482-P;\n");
    // Comment lines alone, the last one without a line end, give no error.
    lib.label("S482-P_030700_lbls.cfg", ";only\r\n;comments");
    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(files.getLabels().empty());
}

TEST(FileManagerRead, FifoOrDeviceUnderALibraryNameIsAFileThatDoesNotOpen)
{
    LibraryFolder lib;
    // Scanned for version 030700: the FIFO and the device are skipped, the real file serves.
    lib.definition("S482-P_030600.cfg", "ID=S482-P;\nVERSION=030600,030700;\n10=General\n");
    lib.label("S482-P_030600_lbls.cfg", minimalLabels);
    // The FIFO and the link to /dev/zero both sort before S482-P_030600.cfg, so the scan meets
    // them first and has to pass over them.
    ASSERT_EQ(::mkfifo((lib.devFolder() + "S482-P_010000.cfg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (lib.devFolder() + "S482-P_020000.cfg").c_str()), 0);
    // A FIFO in place of the label file for 030500 gives the label error, although that definition
    // file is real.
    ASSERT_EQ(::mkfifo((lib.devFolder() + "lbl/S482-P_030500_lbls.cfg").c_str(), 0600), 0);
    lib.definition("S482-P_030500.cfg", "ID=S482-P;\n10=General\n");

    std::string error;
    const FileManager scanned("S482-P", "", "030700", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(scanned.getDefinitionPath(), lib.devFolder() + "S482-P_030600.cfg");

    const FileManager fifoLabels("S482-P", "", "030500", error);
    EXPECT_EQ(error, FileManager::labelFileNotFound);

    // Version 020000 names the /dev/zero link exactly, and it still counts as no device file.
    const FileManager device("S482-P", "", "020000", error);
    EXPECT_EQ(error, FileManager::deviceFileNotFound);
}

// The first line (in the file's order) whose register or size cannot be, by file and line.
TEST(FileManagerRead, ParameterLineBeyondTheWireIsNamedByFileAndLine)
{
    LibraryFolder lib;
    const std::string file = lib.definition("S482-P_030500.cfg",
                                            "ID=S482-P;\n10=General\n"
                                            "UNIT=Unit,1000,2,10,0,fill,1,0,0,1\n"
                                            "WRAPS=Wraps,65537,2,10,0,fill,1,0,1,1\n"
                                            "HUGE=Huge,1100,2147483647,10,0,fill,1,0,2,1\n");
    lib.label("S482-P_030500_lbls.cfg", minimalLabels);
    std::string error;
    const FileManager files("S482-P", "", "030500", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(files.parameterLinesProblem(), file + " line 4: WRAPS: register 65537 is outside 0..65535.");

    lib.definition("S482-P_030600.cfg", "ID=S482-P;\n10=General\nUNIT=Unit,1000,2,10,0,fill,1,0,0,1\n");
    lib.label("S482-P_030600_lbls.cfg", minimalLabels);
    // A file whose parameter lines all fit gives an empty problem text.
    EXPECT_EQ(FileManager("S482-P", "", "030600", error).parameterLinesProblem(), "");
}

TEST(FileManagerRead, FailedLoadAfterAScanKeepsNoHeaderOfAnotherModel)
{
    LibraryFolder lib;
    // The scan finds the version in S482-P2's list, but S482-P_030500.cfg does not exist.
    lib.definition("S482-P2_030500.cfg",
                   "ID=S482-P2;\nIMAGE=p2.jpg;\nFLAGS=EL,TA;\nDESC=P2;\nBRAND=Other;\nVERSION=030500,030700;\n");
    lib.label("S482-P_030500_lbls.cfg", minimalLabels);

    std::string error;
    const FileManager files("S482-P", "", "030700", error);
    // Header values gathered from S482-P2 during the scan are dropped once the load of the missing
    // file fails.
    EXPECT_EQ(error, FileManager::deviceFileNotFound);
    EXPECT_EQ(files.getId(), "");
    EXPECT_EQ(files.getImage(), "");
    EXPECT_EQ(files.getFlags(), "");
    EXPECT_EQ(files.getBrand(), "");
    EXPECT_TRUE(files.getDescriptions().empty());
    EXPECT_TRUE(files.getParameters().empty());
}

// A model text from the device must not lead the readers out of the library:
// with a path separator, ".." or a control character the model is not found,
// even where a file of that name can be reached.
TEST(FileManagerRead, HostileModelTextsAreNotFound)
{
    LibraryFolder lib;
    const std::string model = "ID=WRONG;\n10=General\nA=a,1,2,10,0,fill,1,0,0,1\n";
    // These files lie two levels above dev and lbl, where ../../evil-X would reach them.
    lib.dir.write("lib/evil-X_030700.cfg", model);          // dev/../../evil-X
    lib.dir.write("lib/cfg/evil-X_030700_lbls.cfg", ";\n");  // dev/lbl/../../evil-X
    // Real files exist under the control-character name and under S482-P, so each not-found result
    // comes from rejecting the text, not from a missing file.
    lib.definition("S4\x01-P_030700.cfg", model);
    lib.label("S4\x01-P_030700_lbls.cfg", ";\n");
    lib.definition("S482-P_030700.cfg", model);
    lib.label("S482-P_030700_lbls.cfg", ";\n");
    // A subfolder named S482-P_sub would be reached by the version text sub/x.
    lib.definition("S482-P_sub/x.cfg", model);

    struct Case {
        const char* model;
        const char* type;
        const char* version;
    } cases[] = {
        {"../../evil-X", "", "030700"},
        {"", "../../evil-X", "030700"},
        {"S4\x01-P", "", "030700"},
        {"S482-P\t", "", "030700"},
        {"S482-P", "S482-P-EL\x7f", "030700"},
        {"S482-P/..", "", "030700"},
        {"S482-P", "", "sub/x"},
        {"S482-P", "", "03..00"},
        {"S482-P\\x", "", "030700"},
    };
    for (const auto& c : cases) {
        std::string error;
        const FileManager files(c.model, c.type, c.version, error);
        EXPECT_EQ(error, FileManager::deviceFileNotFound) << testing::PrintToString(std::string(c.model)) << " / "
                                                          << c.type << " / " << c.version;
        EXPECT_EQ(files.getId(), "");
        EXPECT_TRUE(files.getParameters().empty());
    }
    // readFileId also refuses a name that climbs out of the definition folder, while a plain name
    // is still read.
    EXPECT_EQ(FileManager::readFileId("../../evil-X_030700.cfg"), "");
    EXPECT_EQ(FileManager::readFileId("S482-P_030700.cfg"), "WRONG");
}
