// The history Undo and Redo go through, against a simulated instrument: the
// keystrokes of one edit are one step, a step holds what its edit brought
// about, a load is one step that puts back what the load replaced, the
// history keeps its last 100 steps, and a read starts it anew.
#include "TransferFixture.h"

#include "controller/ChangedValues.h"
#include "controller/EditHistory.h"
#include "controller/ValueOrigins.h"

#include <gtest/gtest.h>

#include <optional>

using namespace transfertest;
using By = controller::ValueChangeScope::By;
using controller::Direction;

namespace {

// A keystroke into the edit of `parameter`, stored as the page stores it.
void keystroke(DataController& controller, Parameter& parameter, std::int64_t value)
{
    const controller::ValueChangeScope edit(controller, By::User, &parameter, true);
    parameter.setValue(value);
}

// The edit left (Tab): its exit rules may still change the value.
void leave(DataController& controller, Parameter& parameter, std::optional<std::int64_t> limited = std::nullopt)
{
    const controller::ValueChangeScope edit(controller, By::User, &parameter);
    if (limited) parameter.setValue(*limited);
}

// Takes the step back (or makes it again) as the window does, without a page's rules.
void replay(DataController& controller, Direction direction)
{
    controller::EditHistory& history = controller.history();
    const auto step = direction == Direction::Back ? history.takeUndo() : history.takeRedo();
    ASSERT_TRUE(step.has_value());
    const controller::EditHistory::Replay replaying(history);
    {
        const controller::ValueChangeScope edit(controller, By::User);
        for (const controller::EditEntry& entry : step->entries) {
            Parameter* parameter = controller.FindParameter(entry.name);
            ASSERT_NE(parameter, nullptr);
            parameter->restore(controller::targetOf(entry, direction).value);
        }
    }
    for (const controller::EditEntry& entry : step->entries)
        controller::settleOrigin(*controller.FindParameter(entry.name), entry, direction);
}

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUp.start();
        controller().SetSessionMode(SessionMode::smDevice);
        std::string message;
        ASSERT_TRUE(controller().ReadConfiguration(message, {}, false)) << message;
    }
    DataController& controller() { return setUp.controller(); }
    controller::EditHistory& history() { return controller().history(); }

    TransferSetUp setUp;
};

TEST_F(EditHistoryTest, TheKeystrokesOfOneEditAreOneStepThatGoesBackToTheValueRead)
{
    Parameter& int1 = setUp.parameter("INT1");
    Parameter& int2 = setUp.parameter("INT2");
    keystroke(controller(), int1, 2);
    keystroke(controller(), int1, 20);
    // A limit on leaving is part of the same step.
    leave(controller(), int1, 25);
    ASSERT_NE(history().nextUndo(), nullptr);
    EXPECT_EQ(history().nextUndo()->caption, "One byte");
    EXPECT_EQ(history().nextUndo()->focus, "INT1");
    ASSERT_EQ(history().nextUndo()->entries.size(), 1u);
    EXPECT_EQ(history().nextUndo()->entries.front().before.value.value, 200);
    EXPECT_EQ(history().nextUndo()->entries.front().after.value.value, 25);

    // The next edit is a step of its own, even of the same parameter.
    keystroke(controller(), int2, 7);
    leave(controller(), int2);
    keystroke(controller(), int1, 30);
    leave(controller(), int1);

    replay(controller(), Direction::Back);
    EXPECT_EQ(int1.getValue(), 25);
    EXPECT_EQ(history().nextUndo()->caption, "Two bytes");
    replay(controller(), Direction::Back);
    EXPECT_EQ(int2.getValue(), 51966);
    replay(controller(), Direction::Back);
    EXPECT_EQ(int1.getValue(), 200);
    // Back at what the read gave: the device's values again, nothing changed.
    EXPECT_EQ(int1.getOrigin(), ValueSource::Device);
    EXPECT_EQ(int2.getOrigin(), ValueSource::Device);
    EXPECT_TRUE(changes::changedParameters(controller()).empty());
    EXPECT_EQ(history().nextUndo(), nullptr);

    replay(controller(), Direction::Forward);
    EXPECT_EQ(int1.getValue(), 25);
    EXPECT_EQ(int1.getOrigin(), ValueSource::Typed);

    // A new edit after an undo: what was undone cannot be made again.
    replay(controller(), Direction::Back);
    keystroke(controller(), int2, 8);
    leave(controller(), int2);
    EXPECT_EQ(history().nextRedo(), nullptr);

    // Typed and typed back to what it was: nothing to undo of it.
    const controller::EditStep* before = history().nextUndo();
    const std::string caption = before->caption;
    keystroke(controller(), int1, 9);
    keystroke(controller(), int1, 200);
    leave(controller(), int1);
    EXPECT_EQ(history().nextUndo()->caption, caption);
    EXPECT_EQ(history().nextUndo()->focus, "INT2");
}

TEST_F(EditHistoryTest, ALoadIsOneStepThatPutsBackWhatItReplaced)
{
    Parameter& int1 = setUp.parameter("INT1");
    Parameter& int2 = setUp.parameter("INT2");
    {
        const controller::ValueChangeScope edit(controller(), By::User);
        int1.setValue(201);
        int2.setValue(3);
    }
    const std::string path = setUp.library.dir.file("edited.kvc");
    ASSERT_TRUE(controller().saveConfiguration(path, '='));
    replay(controller(), Direction::Back);
    ASSERT_EQ(int1.getValue(), 200);
    std::string message;
    {
        const controller::EditRecorder loaded(controller(), "load of edited.kvc");
        ASSERT_TRUE(controller().loadConfiguration(path, false, message)) << message;
    }
    EXPECT_EQ(int1.getOrigin(), ValueSource::File);
    EXPECT_TRUE(changes::changedParameters(controller()).empty());
    ASSERT_NE(history().nextUndo(), nullptr);
    EXPECT_EQ(history().nextUndo()->caption, "load of edited.kvc");
    EXPECT_TRUE(history().nextUndo()->focus.empty());

    replay(controller(), Direction::Back);
    EXPECT_EQ(int1.getValue(), 200);
    EXPECT_EQ(int2.getValue(), 51966);
    // What counts as changed is measured from the read again, as before the load.
    EXPECT_EQ(int1.getOrigin(), ValueSource::Device);
    EXPECT_TRUE(changes::changedParameters(controller()).empty());
    replay(controller(), Direction::Forward);
    EXPECT_EQ(int1.getValue(), 201);
    EXPECT_EQ(int2.getValue(), 3);
    EXPECT_EQ(int1.getOrigin(), ValueSource::File);
}

TEST_F(EditHistoryTest, TheLastHundredStepsAreKeptAndAReadStartsAnew)
{
    Parameter& int1 = setUp.parameter("INT1");
    for (int value = 1; value <= 105; ++value) leave(controller(), int1, value);
    int undone = 0;
    while (history().nextUndo() != nullptr) {
        replay(controller(), Direction::Back);
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    // The oldest five are gone: the value is the one the sixth step found.
    EXPECT_EQ(int1.getValue(), 5);

    leave(controller(), int1, 77);
    ASSERT_NE(history().nextUndo(), nullptr);
    std::string message;
    ASSERT_TRUE(controller().ReadConfiguration(message, {}, false)) << message;
    EXPECT_EQ(history().nextUndo(), nullptr);
    EXPECT_EQ(history().nextRedo(), nullptr);
    EXPECT_EQ(int1.getValue(), 200);
}

}  // namespace
