// What counts as changed since the last read or load, against a simulated
// instrument: a read and a load each set what edits are measured from, a load
// leaves the value last read as it was (the change log's "before"), and a
// revert gives back the value with the origin it had.
#include "TransferFixture.h"

#include "controller/ChangedValues.h"
#include "controller/ValueOrigins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace transfertest;
using By = controller::ValueChangeScope::By;

namespace {

constexpr SessionMode kDeviceSession = SessionMode::smDevice;

std::vector<std::string> changedNames(const DataController& controller)
{
    std::vector<std::string> names;
    for (const Parameter* parameter : changes::changedParameters(controller)) names.push_back(parameter->getName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ChangedValues, AReadAndALoadEachSetWhatEditsAreMeasuredFrom)
{
    TransferSetUp setUp;
    setUp.start();
    DataController& controller = setUp.controller();
    controller.SetSessionMode(kDeviceSession);
    std::string message;
    ASSERT_TRUE(controller.ReadConfiguration(message, {}, false)) << message;
    EXPECT_TRUE(changedNames(controller).empty());

    Parameter& int1 = setUp.parameter("INT1");
    Parameter& tag = setUp.parameter("TAG");
    {
        const controller::ValueChangeScope edit(controller, By::User);
        int1.setValue(201);
        tag.setTextValue("PUMP STATION 8");
    }
    EXPECT_EQ(changedNames(controller), (std::vector<std::string>{"INT1", "TAG"}));
    EXPECT_EQ(changes::baselineShown(int1), "200");

    // Put back: the value and the origin the read gave.
    changes::restoreBaseline({&tag});
    changes::restoreBaselineOrigins({&tag});
    EXPECT_EQ(tag.getTextValue(), "PUMP STATION 7");
    EXPECT_EQ(tag.getOrigin(), ValueSource::Device);
    EXPECT_EQ(changedNames(controller), (std::vector<std::string>{"INT1"}));

    // A file holding another value: loaded, nothing counts as changed, yet
    // the value last read is still the device's.
    const std::string path = setUp.library.dir.file("edited.kvc");
    ASSERT_TRUE(controller.saveConfiguration(path, '='));
    ASSERT_TRUE(controller.loadConfiguration(path, false, message)) << message;
    EXPECT_TRUE(changedNames(controller).empty());
    EXPECT_EQ(int1.getValue(), 201);
    EXPECT_EQ(int1.getOrigin(), ValueSource::File);
    ASSERT_TRUE(int1.origin.lastRead.has_value());
    EXPECT_EQ(int1.origin.lastRead->value, 200);
    {
        const controller::ValueChangeScope edit(controller, By::User);
        int1.setValue(202);
    }
    EXPECT_EQ(changedNames(controller), (std::vector<std::string>{"INT1"}));
    EXPECT_EQ(changes::baselineShown(int1), "201");
    changes::restoreBaseline({&int1});
    changes::restoreBaselineOrigins({&int1});
    EXPECT_EQ(int1.getOrigin(), ValueSource::File);

    // Values the device keeps of itself never count, whatever they do.
    Parameter& total = setUp.parameter("TOTAL");
    total.setValue(total.getValue() + 1);
    EXPECT_FALSE(changes::isChanged(total));
}
