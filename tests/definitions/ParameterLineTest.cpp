#include "definitions/ParameterLine.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;
using Lists = std::map<std::string, std::vector<std::string>>;

TEST(ParameterLine, BuildsTheRecordOfADefinitionLine)
{
    const Lists lists = {{"UNITS", {"l", "m3"}}, {"fill", {}}};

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

    const auto tag = parameterFromLine("TAG", {"Tag", "1100", "16", "10", "  NONE", "fill", "1", "0", "1", "16", "1"}, lists);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isText());
    EXPECT_EQ(tag->getTextValue(), "  NONE");

    EXPECT_FALSE(parameterFromLine("ID", {"S482-P;"}, lists));
    EXPECT_FALSE(parameterFromLine("SHORT", {"a", "1", "2", "3", "4", "5", "6", "7", "8"}, lists));
}
