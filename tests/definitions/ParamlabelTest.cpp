/*
 * Checks makeParamLabels, which turns named label entries into records of a type, a number and
 * ids. Entries with fewer than three fields are dropped, and the number comes from leading digits
 * ("3x" gives 3). Fields "0" are left out of the ids, while "00" is kept.
 */
#include "definitions/Paramlabelclass.h"

#include <gtest/gtest.h>

using Ids = std::vector<std::string>;

TEST(ParamLabel, RecordsFromLabelEntries)
{
    const std::map<std::string, std::vector<std::string>> labels = {
        {"X", {"VAL", "2", "FLOW", "0", "DEC"}},
        {"TOTALUNIT", {"UNIT", "0", "TOTAL"}},
        {"SHORT", {"UNIT", "0"}},
        {"ZEROS", {"VAL", "3x", "0", "00"}},
    };
    const auto records = makeParamLabels(labels);
    ASSERT_EQ(records.size(), 3u);
    // Name order, as the map holds them.
    EXPECT_EQ(records[0].name, "TOTALUNIT");
    EXPECT_EQ(records[0].getType(), "UNIT");
    EXPECT_EQ(records[0].getNumber(), 0);
    EXPECT_EQ(records[0].getIds(), Ids{"TOTAL"});
    EXPECT_EQ(records[1].name, "X");
    EXPECT_EQ(records[1].getNumber(), 2);
    EXPECT_EQ(records[1].getIds(), (Ids{"FLOW", "DEC"}));
    EXPECT_EQ(records[2].name, "ZEROS");
    EXPECT_EQ(records[2].getNumber(), 3);
    EXPECT_EQ(records[2].getIds(), Ids{"00"});
}
