// The value and unit notes the label rules attach to parameters.
#include "controller/Datacontrollerclass.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A controller holding the parameters of one case and its one rule.
class Notes : public testing::Test {
protected:
    // Clears the parameters the helpers pushed onto the controller.
    ~Notes() override { controller.ClearParameters(); }

    // The helpers build records directly rather than through a definition. floating differs from
    // integer only in the eighth constructor argument, and text differs in size 16 and the
    // eleventh argument.
    Parameter* integer(const std::string& name, std::int64_t value, std::vector<std::string> choices = {})
    {
        auto* parameter = new Parameter(name, 1000, 4, 10, 0, choices, 1, false, 0, 7, false, "");
        parameter->setName(name);
        parameter->setValue(value);
        return add(parameter);
    }
    Parameter* floating(const std::string& name, float value)
    {
        auto* parameter = new Parameter(name, 1000, 4, 10, 0, {}, 1, true, 0, 8, false, "");
        parameter->setName(name);
        parameter->setFloatValue(value);
        return add(parameter);
    }
    Parameter* text(const std::string& name, const std::string& value)
    {
        auto* parameter = new Parameter(name, 1000, 16, 10, 0, {}, 1, false, 0, 16, true, "");
        parameter->setName(name);
        parameter->setTextValue(value);
        return add(parameter);
    }
    // Registering the name in fileManager.parameters marks it as defined. Rebuilding the index
    // lets FindParameter see the new record.
    Parameter* add(Parameter* parameter)
    {
        controller.parameters.push_back(parameter);
        controller.fileManager.parameters[parameter->name] = {};
        controller.RebuildParameterIndex();
        return parameter;
    }
    // Rules are named R0, R1 and so on by their position, and that position is the index a
    // missing-target message reports.
    void rule(const std::string& type, std::int32_t number, std::vector<std::string> ids)
    {
        controller.labelRules.emplace_back("R" + std::to_string(controller.labelRules.size()), type, ids, number);
    }

    testsupport::ScriptedMessages messages;
    DataController controller;
};

struct ValueCase {
    const char* label;
    std::int64_t value;
    std::int32_t number;
    std::int64_t decimalsValue;  // of a second parameter DEC when >= -2^40, else no second id
    const char* expected;
};
// Marks a case with no decimals parameter. A real decimals value is never this low.
constexpr std::int64_t noSecondId = INT64_MIN;

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

class IntegerValueNote : public Notes, public testing::WithParamInterface<ValueCase> {};

// With a second id, DEC's value sets the decimals instead of the rule's number.
TEST_P(IntegerValueNote, Formats)
{
    const ValueCase& c = GetParam();
    Parameter* flow = integer("FLOWRATE", c.value);
    if (c.decimalsValue != noSecondId) {
        integer("DEC", c.decimalsValue);
        rule("VAL", c.number, {"FLOWRATE", "DEC"});
    } else {
        rule("VAL", c.number, {"FLOWRATE"});
    }
    controller.ComputeNotes();
    EXPECT_EQ(flow->getValueNote(), c.expected);
    EXPECT_EQ(flow->noteText(), c.expected);
}

// Decimals insert a point counting from the right and pad with zeros, so 5 with 2 gives "0.05".
// Only the low 32 bits count, so 0x100000005 gives 5. A decimals value outside 0..15 is ignored:
// 16 leaves "12345", while 15 gives "0.000000000012345".
const ValueCase valueCases[] = {
    {"decimals from the rule", 12345, 2, noSecondId, "123.45"},
    {"leading zeros up to the point", 5, 2, noSecondId, "0.05"},
    {"no decimals", 7, 0, noSecondId, "7"},
    {"decimals from a parameter", 12345, 0, 3, "12.345"},
    {"the parameter wins over the rule", 12345, 4, 1, "1234.5"},
    {"a negative value", -250, 2, noSecondId, "-2.50"},
    {"only the low 32 bits", 0x100000005LL, 0, noSecondId, "5"},
    {"negative decimals count as none", 12345, 0, -1, "12345"},
    {"an absurd count counts as none", 12345, 0, 2147483647, "12345"},
    {"sixteen decimals are too many", 12345, 0, 16, "12345"},
    {"fifteen are the most", 12345, 0, 15, "0.000000000012345"},
};
INSTANTIATE_TEST_SUITE_P(Cases, IntegerValueNote, testing::ValuesIn(valueCases));

// TOTALCOMP and GRANDACCTOTAL print as unsigned 64-bit, so -1 gives 18446744073709551615. The
// alarm set notes show ALARMHIGH and ALARMLOW instead of their own values, held within 0..999999,
// so 1200000 gives 999999 and -3 gives 0.
TEST_F(Notes, TotalsAreUnsigned64BitAndAlarmsStayInTheirRange)
{
    Parameter* total = integer("TOTALCOMP", 123456);
    Parameter* big = integer("GRANDACCTOTAL", -1);
    Parameter* high = integer("ALARMHIGHSET", 0);
    Parameter* low = integer("ALARMLOWSET", 55);
    integer("ALARMHIGH", 1200000);
    integer("ALARMLOW", -3);
    rule("VAL", 2, {"TOTALCOMP"});
    rule("VAL", 0, {"GRANDACCTOTAL"});
    rule("VAL", 0, {"ALARMHIGHSET"});
    rule("VAL", 0, {"ALARMLOWSET"});
    controller.ComputeNotes();
    EXPECT_EQ(total->getValueNote(), "1234.56");
    EXPECT_EQ(big->getValueNote(), "18446744073709551615");
    EXPECT_EQ(high->getValueNote(), "999999");
    EXPECT_EQ(low->getValueNote(), "0");

    controller.FindParameter("ALARMHIGH")->setValue(1500);
    controller.FindParameter("ALARMLOW")->setValue(20);
    // Setting rule 0's number to zero shows that each ComputeNotes reads the rules as they are
    // then.
    controller.labelRules[0].number = 0;
    controller.ComputeNotes();
    EXPECT_EQ(total->getValueNote(), "123456");
    EXPECT_EQ(high->getValueNote(), "1500");
    EXPECT_EQ(low->getValueNote(), "20");
}

// A text's value note is its length, with the rule's decimals applied, so "AB" with 1 gives "0.2".
// A float prints with the rule's decimals.
TEST_F(Notes, TextsShowTheirLengthAndFloatsTheirDecimals)
{
    Parameter* header = text("PRTHEADER1", "ABCD");
    Parameter* tag = text("TAG", "AB");
    Parameter* density = floating("DENSITY", 12.5f);
    rule("VAL", 0, {"PRTHEADER1"});
    rule("VAL", 1, {"TAG"});
    rule("VAL", 1, {"DENSITY"});
    controller.ComputeNotes();
    EXPECT_EQ(header->getValueNote(), "4");
    EXPECT_EQ(tag->getValueNote(), "0.2");
    EXPECT_EQ(density->getValueNote(), "12.5");
}

// The dual flow computer keeps the sign of its analog range in a parameter of its own.
TEST_F(Notes, AnalogRangeOfTheDualFlowComputerTakesItsSign)
{
    // SIGNANALOGRATEMIN set to 1 negates the note of the rule naming it, but only for S618-P at
    // version 30800. S482-P at 30700 ignores it.
    Parameter* rate = integer("ANALOGRATEMIN", 500);
    Parameter* unsignedRate = integer("ANALOGRATEMAX", 700);
    integer("FLOWRATEDEC", 0);
    Parameter* sign = integer("SIGNANALOGRATEMIN", 1);
    rule("VAL", 0, {"ANALOGRATEMIN", "FLOWRATEDEC", "SIGNANALOGRATEMIN"});
    rule("VAL", 0, {"ANALOGRATEMAX", "FLOWRATEDEC"});  // no sign named: nothing to look at
    controller.device.model = "S618-P";
    controller.device.setVersion(30800);
    controller.ComputeNotes();
    EXPECT_EQ(rate->getValueNote(), "-500");
    EXPECT_EQ(unsignedRate->getValueNote(), "700");
    sign->setValue(0);
    controller.ComputeNotes();
    EXPECT_EQ(rate->getValueNote(), "500");

    sign->setValue(1);
    // A fresh Device removes the S618-P model and version before switching to S482-P.
    controller.device = Device();
    controller.device.model = "S482-P";
    controller.device.setVersion(30700);
    controller.ComputeNotes();
    EXPECT_EQ(rate->getValueNote(), "500");
    EXPECT_TRUE(messages.shown().empty());
}

struct UnitCase {
    const char* label;
    const char* target;
    std::int64_t value;
    std::vector<std::string> moreIds;
    const char* expected;  // nullptr: no unit note set
};
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.label; }

class UnitNote : public Notes, public testing::WithParamInterface<UnitCase> {};

// These fixed choice parameters back every case: VOLUNIT shows "l", TIMEUNIT shows "t-min" with
// its marker dropped to "min", and BADINDEX's value 7 lies past its two choices.
TEST_P(UnitNote, Texts)
{
    const UnitCase& c = GetParam();
    Parameter* target = integer(c.target, c.value);
    integer("VOLUNIT", 0, {"l", "m3"});
    integer("TIMEUNIT", 1, {"t-sec", "t-min"});
    integer("KUNIT", 0, {"v-per l"});
    integer("BADINDEX", 7, {"l", "m3"});
    std::vector<std::string> ids = {c.target};
    ids.insert(ids.end(), c.moreIds.begin(), c.moreIds.end());
    rule("UNIT", 0, ids);
    controller.ComputeNotes();
    if (c.expected == nullptr) {
        EXPECT_FALSE(target->hasNote()) << target->getUnitNote();
    } else {
        EXPECT_EQ(target->getUnitNote(), c.expected);
    }
}

// ERRORS is decoded only when named again as an id. Value 5 sets bits 1 and 4, which give two
// texts, and 0x4001 shows only its known bit. Plain words pass through. After "mult", the next
// choice is taken unchanged, so "v-per l" keeps its marker. A missing parameter or an out-of-range
// index adds nothing, and without any text no unit note is set.
const UnitCase unitCases[] = {
    {"no errors", "ERRORS", 0, {"ERRORS"}, "0 - No errors"},
    {"two errors", "ERRORS", 5, {"ERRORS"}, "5 - Display error / Initialization error"},
    {"the highest known bit", "ERRORS", 0x1000, {"ERRORS"}, "4096 - Configuration error"},
    {"an unknown bit", "ERRORS", 0x2000, {"ERRORS"}, "8192 - Unknown error"},
    {"an unknown five-digit value", "ERRORS", 16384, {"ERRORS"}, "16384 - Unknown error"},
    {"a known and an unknown bit", "ERRORS", 0x4001, {"ERRORS"}, "16385 - Display error"},
    {"errors without decoding", "ERRORS", 5, {}, "5 - "},
    {"batch running and paused", "BATCHMODE", 3, {"BATCHMODE"}, "3 - RunPaused"},
    {"batch state unknown", "BATCHMODE", 0, {"BATCHMODE"}, "0 - Not available"},
    {"batch without decoding", "BATCHMODE", 3, {}, "3 - "},
    {"units joined, markers dropped", "FLOWRATE", 0, {"VOLUNIT", "TIMEUNIT"}, "l / min"},
    {"a unit word", "PULSEWIDTH", 0, {"ms (default 15 ms)"}, "ms (default 15 ms)"},
    {"a unit word and a choice", "PULSEAMOUNT", 0, {"VOLUNIT", "pulse"}, "l / pulse"},
    {"mult joins the next choice as it stands", "KFACTTOTAL", 0, {"pulses", "mult", "KUNIT", "VOLUNIT"},
     "pulses v-per l"},
    {"mult at the end adds nothing", "KFACTTOTAL", 0, {"pulses", "mult"}, "pulses"},
    {"a missing parameter adds nothing", "FLOWRATE", 0, {"NOSUCH", "TIMEUNIT"}, "min"},
    {"an index outside the choices adds nothing", "FLOWRATE", 0, {"BADINDEX"}, nullptr},
    {"only the target", "FLOWRATE", 0, {}, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, UnitNote, testing::ValuesIn(unitCases));

// Bit 0x800 of the error flags marks the temperature notes "Error", and 0x1000 marks the pressure
// note. Bit 0x1 changes neither. A failed temperature also loses its unit note.
TEST_F(Notes, FailedMeasurementsShowErrorWhateverOtherBitsAreSet)
{
    Parameter* temperatureA = integer("TARUNTEMP", 215);
    Parameter* temperatureP = integer("TPRUNTEMP", 215);
    Parameter* pressure = integer("EGRUNPRESS", 1013);
    rule("VAL", 1, {"TARUNTEMP"});
    rule("UNIT", 0, {"TPRUNTEMP", "Kelvin"});
    rule("VAL", 0, {"EGRUNPRESS"});

    struct Case {
        std::int32_t flags;
        bool temperatureError;
        bool pressureError;
    };
    for (const Case c : {Case{0x1800, true, true}, Case{0x1801, true, true}, Case{0x800, true, false},
                         Case{0x1000, false, true}, Case{0x1, false, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.flags);
        controller.device.errorFlags = c.flags;
        controller.ComputeNotes();
        EXPECT_EQ(temperatureA->getValueNote(), c.temperatureError ? "Error" : "21.5");
        if (c.temperatureError) {
            EXPECT_EQ(temperatureP->getValueNote(), "Error");
            EXPECT_EQ(temperatureP->getUnitNote(), "");
        } else {
            EXPECT_EQ(temperatureP->noteText(), "Kelvin");
        }
        EXPECT_EQ(pressure->getValueNote(), c.pressureError ? "Error" : "1013");
        EXPECT_EQ(temperatureA->noteText(), c.temperatureError ? "Error" : "21.5");
    }
}

// NOSUCH is reported once even though notes are computed twice. DROPPED is known to the file
// manager but has no record, so it stays quiet. A rule without ids is skipped silently, and the
// report gives NOSUCH's rule index, 1.
TEST_F(Notes, MissingTargetIsReportedOncePerSetUpAndDroppedOnesNotAtAll)
{
    Parameter* total = integer("TOTALCOMP", 5);
    rule("VAL", 0, {"TOTALCOMP"});
    rule("VAL", 0, {"NOSUCH"});
    rule("UNIT", 0, {"DROPPED", "seconds"});  // in the definition, left out by the options
    controller.labelRules.emplace_back("EMPTY", "VAL", std::vector<std::string>{}, 0);
    controller.fileManager.parameters["DROPPED"] = {};
    controller.ComputeNotes();
    controller.ComputeNotes();
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Param not found:1\r\nIndex: \r\nID: NOSUCH\r\nType: VAL");
    EXPECT_EQ(total->getValueNote(), "5");
}

}  // namespace
