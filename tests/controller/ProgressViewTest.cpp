// The progress state every front end draws: counts, bars that never show a
// busy range, result texts, and the cancel flag owned by the view.
#include "controller/Datacontrollerclass.h"
#include "controller/ProgressView.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

using platform::MessageAnswer;

TEST(ProgressView, CountsAndBarsStayInsideTheirRanges)
{
    // Three menus in read mode. The overall bar's maximum is the menu count.
    ProgressView view(3, true);
    EXPECT_EQ(view.OverallBar().maximum, 3);
    EXPECT_EQ(view.MenuBar().maximum, 1);  // no count yet: never a 0..0 range
    view.SetParameterCount(2);
    // Five steps against a count of 2: the done count goes on to 5 while the bar's position stops
    // at its maximum of 2.
    for (int i = 0; i < 5; ++i) view.StepParameter();
    EXPECT_EQ(view.ParametersDone(), 5);
    EXPECT_EQ(view.MenuBar().position, 2);
    // Finishing a menu starts the next one's parameters from zero and adds one to the menus done.
    view.MenuDone();
    EXPECT_EQ(view.ParametersDone(), 0);
    EXPECT_EQ(view.MenuBar().position, 0);
    EXPECT_EQ(view.MenusDone(), 1);
    // Setting zero menus still gives a 1..1 range. Position 1 from the menu already done stays
    // inside it.
    view.SetMenuCount(0);
    EXPECT_EQ(view.OverallBar().maximum, 1);
    EXPECT_EQ(view.OverallBar().position, 1);
}

TEST(ProgressView, ResultTextsByModeAndOutcome)
{
    struct Case {
        bool read;
        const char* result;
        bool success;
        const char* title;
    };
    // Success is judged only by whether the result text is empty. The title then gives the mode's
    // error heading followed by the text itself.
    const Case cases[] = {
        {true, "", true, "Read all values correctly.\r\nYou can close this window."},
        // Any result text is a failure, however short: the one test of success everywhere.
        {true, "E", false, "There were read errors.\r\nE"},
        {true, "Read operation incomplete, canceled by user.", false,
         "There were read errors.\r\nRead operation incomplete, canceled by user."},
        {false, "", true, "All values written correctly.\r\nYou can close this window."},
        {false, "abc", false, "There were write errors.\r\nabc"},
    };
    for (const Case& c : cases) {
        ProgressView view(1, c.read);
        EXPECT_EQ(view.TitleText(), c.read ? "Reading configuration from device" : "Writing configuration to device");
        // `ShowResult` returns true for every result text here, including the empty one.
        EXPECT_TRUE(view.ShowResult(c.result));
        EXPECT_EQ(view.Succeeded(), c.success) << c.result;
        EXPECT_EQ(view.TitleText(), c.title);
        EXPECT_EQ(view.ResultPicture(), c.success ? "img/icons/comm_success.png" : "img/icons/comm_error.png");
        EXPECT_EQ(view.ButtonCaption(), "Close");
    }
}

// The script answers Yes to the first question shown. Only the shown view may consume it, so the
// count of messages tells which click asked.
TEST(ProgressView, CancelIsAskedOnlyWhileTheTransferShows)
{
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    ProgressView hidden(2, true);
    hidden.CancelOrCloseClicked();  // never shown: nothing to ask
    EXPECT_FALSE(hidden.CancelRequested());
    EXPECT_TRUE(messages.shown().empty());

    ProgressView view(2, true);
    view.Show();
    // Yes to the question sets the cancel request, but the view stays up until the transfer
    // reports its result.
    view.CancelOrCloseClicked();
    EXPECT_TRUE(view.CancelRequested());
    EXPECT_TRUE(view.IsShown());
    view.ShowResult("");
    // Once a result is shown the same button closes the view without asking. One message in total
    // means the first click was the only question.
    view.CancelOrCloseClicked();
    EXPECT_FALSE(view.IsShown());
    EXPECT_EQ(messages.shown().size(), 1u);
}

// Without a window the controller has no view until a transfer asks for one. Each
// `CreateProgressDialog` call replaces the current view, as the pointer comparison with the write
// view shows.
TEST(ProgressView, ControllerWithoutWindowSideGetsAPlainViewPerTransfer)
{
    DataController controller;
    EXPECT_EQ(controller.ProgressDialog(), nullptr);
    ProgressView& read = controller.CreateProgressDialog(7, true);
    EXPECT_TRUE(read.IsReadMode());
    EXPECT_EQ(read.MenuCount(), 7);
    EXPECT_EQ(read.CurrentMenuText(), "Currently reading menu: ");
    ProgressView& write = controller.CreateProgressDialog(3, false);
    EXPECT_FALSE(write.IsReadMode());
    EXPECT_EQ(controller.ProgressDialog(), &write);
    EXPECT_FALSE(write.CancelRequested());
}
