/*
 * Tests app::identificationFor, which turns a controller's device record and its TAGNUMBER, ERRORS
 * and BATTERY registers into the texts of the identification area and the status line. Each case
 * builds a Unit: a DataController holding only the registers it is given, with a fixed device
 * record. It then checks the returned view against a table row under SCOPED_TRACE, so a failure
 * names its row. The firmware string goes in by reference: offline its own text is kept, and
 * without a session an all-zero text is replaced from the device record.
 */
#include "app/IdentificationText.h"

#include "controller/SessionMode.h"
#include "controller/Datacontrollerclass.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A controller holding the unit's own registers with the given values (a missing value: no such parameter).
class Unit {
public:
    // The registers are added before RebuildParameterIndex so that FindParameter in the tests can
    // reach them. The record gives the values every device case expects: serial 12345 shows as
    // "0012345" and version 30700 as "03:07:00".
    Unit(std::optional<long long> tag, int tagLength, std::optional<long long> errors, std::optional<long long> battery)
    {
        add("TAGNUMBER", tag, tagLength);
        add("ERRORS", errors, 0);
        add("BATTERY", battery, 0);
        controller.RebuildParameterIndex();
        controller.device.setModel("S482-P");
        controller.device.setDescription("Batch controller");
        controller.device.setBrand("Vandermeer");
        controller.device.setSerialNumber(12345);
        controller.device.setVersion(30700);
    }
    // Each Unit lives for one loop pass, so the parameters it added go with it before the next
    // case builds its own.
    ~Unit() { controller.ClearParameters(); }

    DataController controller;

private:
    // A missing value adds no parameter at all, which is how the last row stands for a model
    // without these registers. maxLength carries the tag's digit count and is 0 for the other two.
    void add(const char* name, std::optional<long long> value, int maxLength)
    {
        if (!value) return;
        auto* parameter = new Parameter();
        parameter->name = name;
        parameter->value = *value;
        parameter->maxLength = maxLength;
        controller.parameters.push_back(parameter);
    }
};

struct UnitCase {
    const char* what;
    std::optional<long long> tag;
    int tagLength;
    std::optional<long long> errors;
    std::optional<long long> battery;
    const char* tagText;
    const char* status;
    bool error;
};

TEST(Identification, TagNumberAndUnitStatusOfADeviceSession)
{
    // Tag 123 at length 5 gives "00123". A length of 0, or one above seven, pads to seven digits,
    // so 42 gives "0000042". A tag with more digits than its length shows "-". Nonzero errors or a
    // battery of 2 give "Error". A battery of 10 and errors of eleven characters are ignored.
    const UnitCase cases[] = {
        {"tag padded to its length", 123, 5, 0, 1, "00123", "Normal", false},
        {"tag longer than its length", 1234567, 5, 0, 1, "-", "Normal", false},
        {"length 0 means seven digits", 42, 0, 0, 1, "0000042", "Normal", false},
        {"length above seven means seven digits", 42, 9, 0, 1, "0000042", "Normal", false},
        {"errors reported", 1, 7, 12, 1, "0000001", "Error", true},
        {"battery 2 is an error", 1, 7, 0, 2, "0000001", "Error", true},
        {"battery 3 is fine", 1, 7, 0, 3, "0000001", "Normal", false},
        {"battery of two characters is ignored", 1, 7, 0, 10, "0000001", "Normal", false},
        {"errors longer than ten characters are ignored", 1, 7, 12345678901LL, 1, "0000001", "Normal", false},
        {"negative errors do not begin with 0", 1, 7, -1, 1, "0000001", "Error", true},
        {"model without these registers", std::nullopt, 0, std::nullopt, std::nullopt, "-", "Normal", false},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Unit unit(c.tag, c.tagLength, c.errors, c.battery);
        std::string firmware;
        // The false flag only matters offline, where true asks to save instead of saying no device
        // is connected.
        const auto view = app::identificationFor(SessionMode::smDevice, false, unit.controller, firmware);
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->tagNo, c.tagText);
        EXPECT_EQ(view->unitStatus, c.status);
        EXPECT_EQ(view->unitError, c.error);
        EXPECT_EQ(view->modelNo, "S482-P");
        EXPECT_EQ(view->serialNo, "0012345");
        EXPECT_EQ(view->modelDesc, "Batch controller");
        EXPECT_EQ(view->companyName, "Vandermeer");
        EXPECT_EQ(view->firmware, "03:07:00");
        // Only a session-less call fills the status-line texts.
        EXPECT_FALSE(view->statusField1.has_value());
    }
}

// In a device session a register that was not read gives no text: a default
// in its place would read as the device's tag, or as its state.
TEST(Identification, ValuesNotReadFromTheDeviceAreNotShownAsItsOwn)
{
    struct Case {
        const char* what;
        ValueSource tag, errors, battery;
        const char* tagText;
        const char* status;
        bool error;
    };
    // "read" is the origin a register has after a successful read from the device.
    const auto read = ValueSource::Device;
    const Case cases[] = {
        {"everything read", read, read, read, "0000123", "Error", true},
        {"the tag a default never read", ValueSource::ModelDefault, read, read, "-------", "Error", true},
        {"the tag typed", ValueSource::Typed, read, read, "0000123", "Error", true},
        {"the errors' read failed", read, ValueSource::NotRead, read, "0000123", "- - -", false},
        {"the battery a default never read", read, read, ValueSource::ModelDefault, "0000123", "Error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ERRORS is 12, so "Error" is expected in every row where that register counts as read.
        Unit unit(123, 7, 12, 1);
        unit.controller.SetSessionMode(SessionMode::smDevice);
        const std::pair<const char*, ValueSource> origins[] = {
            {"TAGNUMBER", c.tag}, {"ERRORS", c.errors}, {"BATTERY", c.battery}};
        // Gives the three registers the addresses 1650, 1651 and 1652 before each origin is set.
        int address = 1650;
        for (const auto& [name, origin] : origins) {
            Parameter* parameter = unit.controller.FindParameter(name);
            parameter->address = address++;
            parameter->setOrigin(origin);
        }
        std::string firmware;
        const auto view = app::identificationFor(SessionMode::smDevice, false, unit.controller, firmware);
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->tagNo, c.tagText);
        // tagNotRead must be true exactly when the tag shows the seven dashes.
        EXPECT_EQ(view->tagNotRead, std::string(c.tagText) == "-------");
        EXPECT_EQ(view->unitStatus, c.status);
        EXPECT_EQ(view->unitError, c.error);
    }
}

TEST(Identification, OfflineSessionSaysSoUnlessTheUnitIsInError)
{
    // Errors 0 leaves nothing to report, so the status says it is offline.
    Unit fine(7, 5, 0, 1);
    std::string firmware = "03:06:00";
    auto view = app::identificationFor(SessionMode::smOffline, false, fine.controller, firmware);
    EXPECT_EQ(view->modelNo, "S482-P - No device connected");
    EXPECT_EQ(view->unitStatus, "Offline mode");
    // A firmware text of its own is kept.
    EXPECT_EQ(view->firmware, "03:06:00");
    // The true flag swaps the model suffix for a request to save.
    view = app::identificationFor(SessionMode::smOffline, true, fine.controller, firmware);
    EXPECT_EQ(view->modelNo, "S482-P - Please save configuration");

    // Errors 3 make the unit's error win over the offline status.
    Unit broken(7, 5, 3, 1);
    view = app::identificationFor(SessionMode::smOffline, false, broken.controller, firmware);
    EXPECT_EQ(view->unitStatus, "Error");
    EXPECT_TRUE(view->unitError);
}

TEST(Identification, WithoutASessionTheAreaAndTheStatusLineSayNoDevice)
{
    // Values that would be an error are not even looked at.
    Unit unit(123, 5, 12, 2);
    // Passed as all zeros so that the last check can see it replaced.
    std::string firmware = "00:00:00";
    const auto view = app::identificationFor(SessionMode::smNone, true, unit.controller, firmware);
    EXPECT_EQ(view->modelNo, "No device connected");
    EXPECT_EQ(view->modelDesc, "-");
    EXPECT_EQ(view->tagNo, "-------");
    EXPECT_EQ(view->serialNo, "-------");
    EXPECT_EQ(view->firmware, "-");
    EXPECT_EQ(view->unitStatus, "- - -");
    EXPECT_EQ(view->companyName, "- - -");
    EXPECT_FALSE(view->unitError);
    EXPECT_EQ(view->statusField1, " Current device: No device connected.");
    EXPECT_EQ(view->statusField2, " Status: no device detected.");
    // An all-zero firmware text takes the device record's version.
    EXPECT_EQ(firmware, "03:07:00");
}

}  // namespace
