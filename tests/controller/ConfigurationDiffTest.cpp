// Comparing two configurations: only the settings that differ are listed, in
// the words of the pages, and parameters of another firmware as such.
#include "controller/ConfigurationDiff.h"
#include "controller/Datacontrollerclass.h"
#include "platform/ProgramDirectory.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using configdiff::Difference;

namespace {

class ConfigurationDiff : public testing::Test {
protected:
    // The shipped model definitions are found under the parent of the shipped library folder, so
    // each test points the program directory there. TearDown empties it again so later tests do
    // not inherit it.
    void SetUp() override { platform::setProgramDirectory(simtest::shippedLibrary() + "/.."); }
    void TearDown() override { platform::setProgramDirectory(""); }

    // A shipped model at its defaults, with its notes as the pages show them.
    static std::unique_ptr<DataController> model(const std::string& name, const std::string& version)
    {
        auto controller = std::make_unique<DataController>();
        controller->device.model = name;
        controller->device.typeDesignation = name;
        // The six-digit version is split into pairs for the device's version text: "030700"
        // becomes "03:07:00".
        controller->device.setVersionText(version.substr(0, 2) + ":" + version.substr(2, 2) + ":" + version.substr(4));
        std::string message;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void; a failed load is still reported with its message.
        EXPECT_TRUE(controller->LoadModelDefinition(name, name, version, message)) << message;
        controller->ComputeNotes();
        return controller;
    }

    testsupport::ScriptedMessages messages;
};

// One row of the table-driven test. `edit` changes only the second model, so `thisValue` belongs
// to the unchanged model and `otherValue` to the edited one.
struct EditCase {
    const char* what;
    std::function<void(DataController&)> edit;
    // The one row expected, or no row at all when `name` is empty.
    const char* name;
    const char* menu;
    const char* thisValue;
    const char* otherValue;
};

}  // namespace

TEST_F(ConfigurationDiff, ListsOnlyChangedSettingsAsThePagesShowThem)
{
    // Builds an edit that gives an integer to the named parameter; the inner lambda copies name
    // and value so it can run after `set` has returned.
    const auto set = [](const char* name, std::int64_t value) {
        return [=](DataController& c) { c.FindParameter(name)->setValue(value); };
    };
    const std::vector<EditCase> cases = {
        {"nothing changed", [](DataController&) {}, "", "", "", ""},
        {"a choice: its text, not its index", set("TOTALUNIT", 3), "TOTALUNIT", "Total", "l", "USgal"},
        {"a number with its decimal point and unit", set("KFACTTOTAL", 2500), "KFACTTOTAL", "Total",
         "1000 (1.000) pulses per l", "2500 (2.500) pulses per l"},
        {"a float in full, however small the change",
         [](DataController& c) { c.FindParameter("ANALOGRATEMAX")->setFloatValue(1000.001f); }, "ANALOGRATEMAX",
         "Analog Output", "1000 l/min", "1000.001 l/min"},
        {"a runtime value is the device's own", set("TOTALCOMP", 99), "", "", "", ""},
        {"a running clock is the device's own", set("NZLTIME", 120000), "", "", "", ""},
        {"identity registers are the device's own", set("SERIALNO", 4711), "", "", "", ""},
    };
    // Each case starts from two fresh models at the same firmware, so an edit never reaches the
    // next case.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mine = model("S482-P", "030700");
        const auto other = model("S482-P", "030700");
        c.edit(*other);
        // Notes are computed again after the edit so the edited model is compared with its new
        // value.
        other->ComputeNotes();
        const std::vector<Difference> differences = configdiff::compare(*mine, *other);
        if (std::string(c.name).empty()) {
            // The streamed name is evaluated only when the expectation fails, that is when the
            // list is non-empty, so front() has an element.
            EXPECT_TRUE(differences.empty()) << differences.front().name;
            continue;
        }
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(differences[0].name, c.name);
        EXPECT_EQ(differences[0].menu, c.menu);
        EXPECT_EQ(differences[0].thisValue, c.thisValue);
        EXPECT_EQ(differences[0].otherValue, c.otherValue);
        EXPECT_EQ(differences[0].side, Difference::Side::Both);
    }
}

TEST_F(ConfigurationDiff, ParametersOfAnotherFirmwareAreListedOnTheirSide)
{
    // The two firmware versions differ by BATCHRECORDS alone, present only in the newer one;
    // everything shared stays at its defaults, so that is the only row.
    const auto older = model("R145-B", "030500");
    const auto newer = model("R145-B", "030702");
    std::vector<Difference> differences = configdiff::compare(*older, *newer);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].name, "BATCHRECORDS");
    EXPECT_EQ(differences[0].side, Difference::Side::OtherOnly);
    EXPECT_EQ(differences[0].otherValue, "Yes");

    // Swapping the arguments swaps the side, and the table and JSON show the missing side as "(no
    // such parameter)" and null.
    differences = configdiff::compare(*newer, *older);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].side, Difference::Side::ThisOnly);
    const std::string table = configdiff::tableText(differences, "new.kvc", "old.kvc");
    EXPECT_NE(table.find("Batch  Store batch records  BATCHRECORDS  Yes   (no such parameter)\n"), std::string::npos) << table;
    EXPECT_NE(table.find("1 parameter differs."), std::string::npos) << table;
    const std::string json = configdiff::jsonText(differences, "new.kvc", "old.kvc");
    EXPECT_NE(json.find("\"name\": \"BATCHRECORDS\", \"this\": \"Yes\", \"other\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"count\": 1"), std::string::npos) << json;
}
