/*
 * Tests the Parameter class and resetToDefaults. A Parameter holds one of three kinds of value
 * (integer, float or text), chosen by two constructor flags. The tests check that only the chosen
 * kind is filled and that setters keep the replaced value as the previous one. They also cover how
 * value and unit notes join into one note text, and how the raw value storage is sized and ordered
 * for a transfer. The helpers at the top build one parameter of each kind, each varying only where
 * a test needs it.
 */
#include "definitions/Parameterclass.h"
#include "definitions/ResetDefaults.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Constructor arguments, in order: text, address, size, menu, integer default, choices, access,
// float flag, position, maximum length, text flag, default text.
Parameter integerParameter(std::int64_t defaultValue, std::int32_t size = 4)
{
    return Parameter("Flow rate", 1000, size, 10, defaultValue, {}, 1, false, 0, 8, false, "");
}

Parameter floatParameter(std::int64_t defaultValue)
{
    // The integer default becomes the float value, so 1 gives 1.0f.
    return Parameter("K-factor", 1200, 4, 10, defaultValue, {}, 1, true, 1, 8, false, "");
}

Parameter textParameter(const std::string& defaultText)
{
    return Parameter("Tag", 1100, 16, 10, 0, {}, 1, false, 2, 16, true, defaultText);
}

}  // namespace

TEST(Parameter, ConstructionFillsOnlyTheKindInUse)
{
    // The text default "ignored" is dropped because the text flag is false.
    const Parameter integer("Flow rate", 1000, 4, 10, -5, {"l/s", "l/min"}, 2, false, 3, 8, false, "ignored");
    EXPECT_EQ(integer.getText(), "Flow rate");
    EXPECT_EQ(integer.getAddress(), 1000);
    EXPECT_EQ(integer.getSize(), 4);
    EXPECT_EQ(integer.getMenu(), 10);
    EXPECT_EQ(integer.getAccess(), 2);
    EXPECT_EQ(integer.getPosition(), 3);
    EXPECT_EQ(integer.getMaxLength(), 8);
    EXPECT_EQ(integer.getDecimals(), -1);
    EXPECT_FALSE(integer.isHidden());
    EXPECT_FALSE(integer.hasNote());
    EXPECT_EQ(integer.noteText(), "");
    EXPECT_EQ(integer.getValue(), -5);
    // A new integer parameter starts with its value, previous value and default all equal to the
    // default, here -5.
    EXPECT_EQ(integer.getPreviousValue(), -5);
    EXPECT_EQ(integer.getDefaultValue(), -5);
    EXPECT_EQ(integer.getFloatValue(), 0.0f);
    EXPECT_EQ(integer.getDefaultTextValue(), "");
    EXPECT_TRUE(integer.hasChoices());
    EXPECT_EQ(integer.getChoices(), (std::vector<std::string>{"l/s", "l/min"}));

    // Float wins over text when a line sets both flags.
    const Parameter both("Both", 1, 4, 10, 3, {}, 1, true, 0, 8, true, "TEXT");
    EXPECT_TRUE(both.isFloat());
    EXPECT_EQ(both.getFloatValue(), 3.0f);
    EXPECT_EQ(both.getDefaultFloatValue(), 3.0f);
    // A new float parameter's previous value is 0, unlike the integer and text kinds, whose
    // previous value starts at the default.
    EXPECT_EQ(both.getPreviousFloatValue(), 0.0f);
    EXPECT_EQ(both.getTextValue(), "");
    EXPECT_EQ(both.getValue(), 0);
    EXPECT_EQ(both.getDefaultValue(), 0);

    const Parameter text = textParameter("  NONE");
    EXPECT_EQ(text.getTextValue(), "  NONE");
    EXPECT_EQ(text.getPreviousTextValue(), "  NONE");
    EXPECT_EQ(text.getDefaultTextValue(), "  NONE");
    EXPECT_EQ(text.getValue(), 0);
    EXPECT_FALSE(text.hasChoices());

    // The default constructor gives an empty placeholder: no name, address 0 and no choices.
    const Parameter placeholder;
    EXPECT_EQ(placeholder.getName(), "");
    EXPECT_EQ(placeholder.getAddress(), 0);
    EXPECT_FALSE(placeholder.hasChoices());
}

TEST(Parameter, SettersKeepTheReplacedValue)
{
    Parameter integer = integerParameter(7, 8);
    integer.setValue(0x1'2345'6789LL);
    EXPECT_EQ(integer.getValue(), 0x1'2345'6789LL);
    EXPECT_EQ(integer.getPreviousValue(), 7);
    // The value itself keeps all 64 bits, but the previous value keeps only the low 32 bits of the
    // value it replaced. So 0x1'2345'6789 comes back as 0x2345'6789, while -1 comes back as -1,
    // showing the kept bits are read as signed.
    integer.setValue(1);
    EXPECT_EQ(integer.getPreviousValue(), 0x2345'6789);  // only the low 32 bits
    integer.setValue(-1);
    integer.setValue(2);
    EXPECT_EQ(integer.getPreviousValue(), -1);

    Parameter real = floatParameter(1);
    real.setFloatValue(2.5f);
    EXPECT_EQ(real.getPreviousFloatValue(), 1.0f);
    EXPECT_EQ(real.getFloatValue(), 2.5f);

    Parameter text = textParameter("A");
    text.setTextValue("B");
    EXPECT_EQ(text.getPreviousTextValue(), "A");
    EXPECT_EQ(text.getTextValue(), "B");
}

TEST(Parameter, NoteTextJoinsTheNotesThatWereSet)
{
    // A note counts as set even when its text is empty. noteText joins a non-empty value and unit
    // with one space, as "15 ms", and leaves out an empty part with no stray space.
    struct Case {
        bool setValue;
        const char* value;
        bool setUnit;
        const char* unit;
        const char* note;
    } cases[] = {
        {true, "15", true, "ms", "15 ms"}, {false, "", true, "ms", "ms"}, {true, "", true, "ms", "ms"},
        {true, "15", false, "", "15"},     {true, "15", true, "", "15"},  {false, "", false, "", ""},
    };
    for (const auto& c : cases) {
        Parameter p = integerParameter(0);
        if (c.setValue) p.setValueNote(c.value);
        if (c.setUnit) p.setUnitNote(c.unit);
        EXPECT_EQ(p.noteText(), c.note) << c.value << "|" << c.unit;
        EXPECT_EQ(p.hasNote(), c.setValue || c.setUnit);
    }

    // setNotes alone sets no note: hasNote stays false and noteText stays empty. After
    // setUnitNote, a later setNotes("16", "h") shows only "h", so setNotes changes the text of
    // notes already set and turns on none.
    Parameter fresh = integerParameter(0);
    fresh.setNotes("15", "ms");
    EXPECT_FALSE(fresh.hasNote());
    EXPECT_EQ(fresh.noteText(), "");
    fresh.setUnitNote("s");
    fresh.setNotes("16", "h");
    EXPECT_EQ(fresh.noteText(), "h");
}

TEST(Parameter, ValueStorageIsTheValueLeastSignificantByteFirst)
{
    // An integer parameter always has 8 bytes of storage, whatever its size. The wire bytes fill
    // it least significant first, so 78 56 34 12 read back as 0x12345678.
    Parameter integer = integerParameter(0, 4);
    ASSERT_EQ(integer.valueStorageSize(), 8u);
    const unsigned char wire[] = {0x78, 0x56, 0x34, 0x12};
    std::memcpy(integer.valueStorage(), wire, integer.transferSize());
    EXPECT_EQ(integer.getValue(), 0x12345678);
    EXPECT_EQ(integer.valueStorage()[0], 0x78);

    Parameter real = floatParameter(0);
    // A float parameter's storage is the 4 bytes of the float itself, so copying in the bytes of
    // 1.0f gives the value 1.0f.
    ASSERT_EQ(real.valueStorageSize(), 4u);
    const float one = 1.0f;
    std::memcpy(real.valueStorage(), &one, real.transferSize());
    EXPECT_EQ(real.getFloatValue(), 1.0f);
}

TEST(Parameter, TransferSizeNeverExceedsTheStorage)
{
    // transferSize is the declared size capped at the storage: 8 for integers and 4 for floats. A
    // size of zero or less gives 0, so 16 gives 8, -4 gives 0, and 8 on a float gives 4.
    struct Case {
        bool isFloat;
        std::int32_t size;
        std::size_t transfer;
    } cases[] = {
        {false, 2, 2}, {false, 8, 8}, {false, 16, 8}, {false, 0, 0}, {false, -4, 0},
        {true, 4, 4},  {true, 8, 4},  {true, 2, 2},
    };
    for (const auto& c : cases) {
        const Parameter p("P", 1, c.size, 10, 0, {}, 1, c.isFloat, 0, 8, false, "");
        EXPECT_EQ(p.transferSize(), c.transfer) << c.isFloat << " size " << c.size;
    }
}

TEST(Parameter, ResetToDefaultsSparesThePassCode)
{
    Parameter integer = integerParameter(-3);
    Parameter real = floatParameter(2);
    Parameter text = textParameter("NONE");
    Parameter passCode = integerParameter(0);
    // resetToDefaults leaves the parameter named PASSCODE alone, so its 1234 survives the reset.
    passCode.setName("PASSCODE");
    integer.setValue(0x1'0000'0000LL);
    real.setFloatValue(9.5f);
    text.setTextValue("TAG1");
    passCode.setValue(1234);

    // The null entry in the list is passed over. The reset records the replaced value as the
    // previous one, as a setter does, so the float's previous value becomes 9.5.
    resetToDefaults({&integer, &real, &text, &passCode, nullptr});
    EXPECT_EQ(integer.getValue(), -3);  // sign-extended default
    EXPECT_EQ(real.getFloatValue(), 2.0f);
    EXPECT_EQ(real.getPreviousFloatValue(), 9.5f);
    EXPECT_EQ(text.getTextValue(), "NONE");
    EXPECT_EQ(passCode.getValue(), 1234);
}
