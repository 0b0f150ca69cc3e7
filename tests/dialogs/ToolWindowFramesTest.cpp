// The small windows the main window opens for one task (the progress window,
// the offline selection) are tool windows: a title, no minimise or maximise
// button (the window manager offers none for a window of one fixed size whose
// frame names its buttons), and the progress window not even a close button.
#include "controller/Datacontrollerclass.h"
#include "dialogs/Offlineconfigform.h"
#include "dialogs/Rwprogressform.h"
#include "support/ScriptedMessages.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct FrameRow {
    const char* window;
    std::function<std::unique_ptr<QWidget>()> make;
    bool closeButton;
};

TEST(ToolWindowFrames, TaskWindowsHaveATitleButNoMinimiseOrMaximise)
{
    testsupport::ScriptedMessages messages;
    DataController controller;
    std::string modelText;
    const FrameRow rows[] = {
        {"read progress", [] { return std::make_unique<TRWProgress>(nullptr, 3, true); }, false},
        {"write progress", [] { return std::make_unique<TRWProgress>(nullptr, 3, false); }, false},
        {"offline selection",
         [&] { return std::make_unique<TOfflineConfig>(nullptr, &modelText, &controller); }, true},
    };
    for (const FrameRow& row : rows) {
        SCOPED_TRACE(row.window);
        const std::unique_ptr<QWidget> window = row.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const Qt::WindowFlags flags = window->windowHandle()->flags();
        // Without "customise" the window system adds its own buttons to the frame.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), row.closeButton);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        window->hide();
    }
}

}  // namespace
