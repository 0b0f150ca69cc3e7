/*
 * Checks how one split definition line becomes a Parameter. parameterFromLine builds the record
 * and parameterLineProblem gives the reason a line is refused, or "" when it is sound. Choice
 * lists are looked up by name in the map passed in. An unknown name or an empty list leaves the
 * parameter without choices and does not refuse the line. The second test ties the two functions
 * together: for every case a parameter is built exactly when the problem text is empty.
 */
#include "definitions/ParameterLine.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;
using Lists = std::map<std::string, std::vector<std::string>>;

TEST(ParameterLine, BuildsTheRecordOfADefinitionLine)
{
    const Lists lists = {{"UNITS", {"l", "m3"}}, {"fill", {}}};

    // The fields, as the getters read them back, are: text, register address, size, menu, default,
    // choice list name, access, float flag, position and maximum length. An optional eleventh
    // field is the text flag, as the TAG line shows.
    const auto unit = parameterFromLine("UNIT", {"Unit", "1000", "2", "10", "1", "UNITS", "1", "0", "3", "1"}, lists);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getName(), "UNIT");
    EXPECT_EQ(unit->getText(), "Unit");
    EXPECT_EQ(unit->getAddress(), 1000);
    EXPECT_EQ(unit->getSize(), 2);
    EXPECT_EQ(unit->getMenu(), 10);
    EXPECT_EQ(unit->getValue(), 1);
    EXPECT_EQ(unit->getAccess(), 1);
    EXPECT_EQ(unit->getPosition(), 3);
    EXPECT_EQ(unit->getMaxLength(), 1);
    EXPECT_FALSE(unit->isFloat() || unit->isText());
    EXPECT_EQ(unit->getChoices(), (Fields{"l", "m3"}));

    // The default field is an integer for every kind: digits up to the first other character.
    const auto factor = parameterFromLine("K", {"K", "1300", "4", "10", "1.5", "fill", "1", "1", "0", "8"}, lists);
    ASSERT_TRUE(factor);
    EXPECT_TRUE(factor->isFloat());
    EXPECT_EQ(factor->getFloatValue(), 1.0f);
    EXPECT_FALSE(factor->hasChoices());

    const auto negative = parameterFromLine("N", {"N", "1", "8", "10", "-2", "NOLIST", "0", "0", "0", "1"}, lists);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->getValue(), -2);  // sign-extended to 64 bits
    EXPECT_FALSE(negative->hasChoices());

    // A text parameter keeps its default field as it stands, leading spaces included.
    const auto tag = parameterFromLine("TAG", {"Tag", "1100", "16", "10", "  NONE", "fill", "1", "0", "1", "16", "1"}, lists);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isText());
    EXPECT_EQ(tag->getTextValue(), "  NONE");

    // A line needs at least ten fields; one field or nine give no parameter.
    EXPECT_FALSE(parameterFromLine("ID", {"S482-P;"}, lists));
    EXPECT_FALSE(parameterFromLine("SHORT", {"a", "1", "2", "3", "4", "5", "6", "7", "8"}, lists));
}

// A register the wire cannot carry would wrap onto another parameter's; a size
// no transfer carries would make every reader of the line allocate or overrun.
TEST(ParameterLine, RegistersAndSizesBeyondTheWireAreNoParameter)
{
    // Addresses count registers and sizes count bytes, two bytes to a register. A size of 4
    // therefore spans two registers: from 65534 it ends on 65535 and passes, from 65535 it runs
    // one past. 246 bytes is the largest size accepted.
    struct Case {
        const char* address;
        const char* size;
        const char* problem;  // "" for a sound line
    };
    const std::vector<Case> cases = {
        {"0", "0", ""},
        {"65535", "2", ""},
        {"65534", "4", ""},
        {"100", "246", ""},
        {"65536", "2", "register 65536 is outside 0..65535"},
        {"70000", "2", "register 70000 is outside 0..65535"},
        {"-1", "2", "register -1 is outside 0..65535"},
        {"65535", "4", "its 2 registers from 65535 run past register 65535"},
        {"100", "247", "size 247 is outside 0..246 bytes"},
        {"100", "2147483647", "size 2147483647 is outside 0..246 bytes"},
        {"100", "-2", "size -2 is outside 0..246 bytes"},
    };
    for (const Case& c : cases) {
        // Only the address and size vary while the rest is a sound integer line, so any problem
        // comes from these two fields.
        const Fields fields = {"Value", c.address, c.size, "10", "0", "fill", "1", "0", "0", "5"};
        EXPECT_EQ(parameterLineProblem(fields), c.problem) << c.address << " " << c.size;
        // An empty list map is enough, since a list name missing from the map only means the
        // parameter has no choices.
        EXPECT_EQ(parameterFromLine("V", fields, {}).has_value(), std::string(c.problem).empty());
    }
}
