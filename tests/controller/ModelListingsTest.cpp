// What the library folder offers: model names, file stems, model keys and
// firmware versions.
#include "controller/Datacontrollerclass.h"
#include "controller/ModelFixtures.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Five model files, two with the same ID and two whose file stem differs from their ID (RALIZ40-P
// holds R460-P, X470-P holds T470-P). There is also a definition without an ID, a dot-prefixed
// file and a README without the .cfg ending.
class ModelListings : public testing::Test {
protected:
    void SetUp() override
    {
        fixtures::addModel(library, "S482-P_030600", fixtures::plainModel("S482-P", "030600,030700", ""));
        fixtures::addModel(library, "S482-P_030700", fixtures::plainModel("S482-P", "030700,030701", ""));
        fixtures::addModel(library, "RALIZ40-P_030600", fixtures::plainModel("R460-P", "030600", ""));
        fixtures::addModel(library, "T263-P_030900", fixtures::plainModel("T263-P", "030900", ""));
        fixtures::addModel(library, "X470-P_030700", fixtures::plainModel("T470-P", "030700", ""));
        library.definition("NOID_030100.cfg", "VERSION=030100;\n");
        library.definition(".hidden_030100.cfg", "ID=HIDDEN;\nVERSION=030100;\n");
        library.definition("README", "notes\n");
    }

    LibraryFolder library;
    DataController controller;
};

TEST_F(ModelListings, ModelNamesOncePerModelHighestFirst)
{
    // One entry per ID, so both S482-P files give one name. NOID and HIDDEN are absent. Only
    // R460-P is listed with its stem key in front, while T470-P appears as its bare ID.
    EXPECT_EQ(controller.ListModelNames(), (Texts{"T470-P", "T263-P", "S482-P", "RALIZ40 (R460-P)"}));
}

TEST_F(ModelListings, StemsInFolderOrder)
{
    // Stems are the file names without ".cfg", in byte order. README and NOID are listed even
    // though they hold no model, but the dot-prefixed file is not.
    EXPECT_EQ(controller.ListDefinitionStems(),
              (Texts{"NOID_030100", "RALIZ40-P_030600", "README", "S482-P_030600", "S482-P_030700", "T263-P_030900",
                     "X470-P_030700"}));
}

TEST_F(ModelListings, ModelKeyOfAnId)
{
    // The key is the stem before the version underscore of the file holding that ID. The
    // dot-prefixed file's ID, an unknown ID and an empty ID all give an empty key.
    EXPECT_EQ(controller.FindModelKeyById("R460-P"), "RALIZ40-P");
    EXPECT_EQ(controller.FindModelKeyById("T470-P"), "X470-P");
    EXPECT_EQ(controller.FindModelKeyById("S482-P"), "S482-P");
    EXPECT_EQ(controller.FindModelKeyById("HIDDEN"), "");
    EXPECT_EQ(controller.FindModelKeyById("S999"), "");
    EXPECT_EQ(controller.FindModelKeyById(""), "");
}

TEST_F(ModelListings, FirmwareVersionsOfEveryFileOfTheKeyHighestFirstDuplicatesKept)
{
    // The VERSION lists of both S482-P files (030600,030700 and 030700,030701) are merged and
    // sorted descending, and 030700 stays twice. The key must match whole, so "S482" gives
    // nothing.
    EXPECT_EQ(controller.ListFirmwareVersions("S482-P"), (Texts{"030701", "030700", "030700", "030600"}));
    EXPECT_EQ(controller.ListFirmwareVersions("NOID"), (Texts{"030100"}));
    EXPECT_TRUE(controller.ListFirmwareVersions("S482").empty());
}

// A folder with no files added gives empty lists and empty keys.
TEST(ModelListingsWithoutLibrary, EverythingIsEmpty)
{
    LibraryFolder library;
    DataController controller;
    EXPECT_TRUE(controller.ListModelNames().empty());
    EXPECT_TRUE(controller.ListDefinitionStems().empty());
    EXPECT_EQ(controller.FindModelKeyById("S482-P"), "");
    EXPECT_TRUE(controller.ListFirmwareVersions("S482-P").empty());
}

}  // namespace
