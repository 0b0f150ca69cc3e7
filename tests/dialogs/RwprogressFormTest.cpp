// The read/write progress window: what it shows while a transfer runs and at
// its end, the Cancel question, the owner's factory, and pictures of each state.
#include "controller/Datacontrollerclass.h"
#include "dialogs/Rwprogressform.h"
#include "platform/ProgramDirectory.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;

// Points the program directory at the source tree for the life of the object, which is where the
// result pictures are found. The destructor clears it again even when an ASSERT returns early.
class ProgramFolder {
public:
    ProgramFolder() { platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR); }
    ~ProgramFolder() { platform::setProgramDirectory(""); }
};

// grab renders the window into a pixmap, which is saved under the build tree's screenshots folder.
// A failed save ends only this helper.
void savePicture(QWidget& window, const QString& name)
{
    const QString folder = QStringLiteral(SETWRIGHT_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    ASSERT_TRUE(window.grab().save(folder + "/" + name));
}

// A read of five menus, part-way through the third parameter of eight in "Total".
void runPartWay(TRWProgress& dialog)
{
    dialog.Show();
    dialog.SetCurrentMenu("Runtime");
    // The first menu is stepped through all four parameters before MenuDone, which moves the
    // overall bar to 1.
    dialog.SetParameterCount(4);
    for (int i = 0; i < 4; ++i) dialog.StepParameter();
    dialog.MenuDone();
    dialog.SetCurrentMenu("Total");
    dialog.SetParameterCount(8);
    for (int i = 0; i < 3; ++i) dialog.StepParameter();
}

}  // namespace

TEST(RwprogressForm, ShowsTheMenuAndBothBarsWhileReading)
{
    ProgramFolder folder;
    // The arguments are five menus in all and read mode; false gives the write title.
    TRWProgress dialog(nullptr, 5, true);
    EXPECT_EQ(dialog.windowTitle(), "Read from device - Progress");
    EXPECT_EQ(dialog.size(), QSize(370, 148));
    // Nothing is visible until Show is called.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.lblTitle->isVisible());
    EXPECT_EQ(dialog.lblTitle->text(), "Reading configuration from device");
    EXPECT_EQ(dialog.btnCancelRW->text(), "Cancel");
    EXPECT_EQ(dialog.btnCancelRW->toolTip(), "Cancel operation");
    EXPECT_EQ(dialog.lblOverall->text(), "Overall progress");
    // No parameter count yet: an empty bar, not Qt's 0..0 "busy" animation.
    EXPECT_GT(dialog.pbCurrentMenu->maximum(), 0);
    EXPECT_EQ(dialog.pbCurrentMenu->value(), 0);

    runPartWay(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.lblCurrentMenu->text(), "Currently reading menu: Total");
    EXPECT_EQ(dialog.pbCurrentMenu->maximum(), 8);
    EXPECT_EQ(dialog.pbCurrentMenu->value(), 3);
    EXPECT_EQ(dialog.pbOverall->maximum(), 5);
    EXPECT_EQ(dialog.pbOverall->value(), 1);
    savePicture(dialog, "rwprogress-reading.png");

    // A linearization menu steps past its count: a full bar.
    for (int i = 0; i < 10; ++i) dialog.StepParameter();
    EXPECT_EQ(dialog.pbCurrentMenu->value(), 8);
    // A menu count of 0 still gives a maximum of 1, and the value stays 1, so the bar shows full.
    dialog.SetMenuCount(0);
    EXPECT_EQ(dialog.pbOverall->maximum(), 1);
    EXPECT_EQ(dialog.pbOverall->value(), 1);
}

TEST(RwprogressForm, ResultsShowTheirTextAndPictureAndTheButtonCloses)
{
    ProgramFolder folder;
    // result is the text handed to ShowResult. An empty text gives the success heading plus "You
    // can close this window."; otherwise the heading is the error line followed by the text.
    struct Case {
        bool read;
        const char* result;
        const char* title;
        const char* picture;
        const char* file;
    };
    const Case cases[] = {
        {true, "Read operation incomplete, canceled by user.",
         "There were read errors.\nRead operation incomplete, canceled by user.", "comm_error.png",
         "rwprogress-read-errors.png"},
        {false, "", "All values written correctly.\nYou can close this window.", "comm_success.png",
         "rwprogress-write-success.png"},
        {true, "", "Read all values correctly.\nYou can close this window.", "comm_success.png",
         "rwprogress-read-success.png"},
        {false, "Please check the error log: /tmp WriteLog20240309-134507.txt",
         "There were write errors.\nPlease check the error log: /tmp WriteLog20240309-134507.txt", "comm_error.png",
         "rwprogress-write-errors.png"},
    };
    for (const Case& c : cases) {
        testsupport::ScriptedMessages messages;
        TRWProgress dialog(nullptr, 5, c.read);
        runPartWay(dialog);
        EXPECT_TRUE(dialog.ShowResult(c.result));
        EXPECT_EQ(dialog.lblTitle->text(), c.title);
        EXPECT_TRUE(dialog.lblTitle->isVisible());
        // The result view hides both bars and their captions, leaving the heading and picture.
        EXPECT_FALSE(dialog.pbCurrentMenu->isVisible());
        EXPECT_FALSE(dialog.pbOverall->isVisible());
        EXPECT_FALSE(dialog.lblCurrentMenu->isVisible());
        EXPECT_FALSE(dialog.lblOverall->isVisible());
        EXPECT_FALSE(dialog.imgSuccessFail->pixmap().isNull()) << c.picture;
        EXPECT_NE(dialog.ResultPicture().find(c.picture), std::string::npos);
        EXPECT_EQ(dialog.btnCancelRW->text(), "Close");
        EXPECT_EQ(dialog.btnCancelRW->toolTip(), "Close");
        savePicture(dialog, c.file);

        // After a result, the button closes the window without a question, and no cancel is
        // recorded.
        QTest::mouseClick(dialog.btnCancelRW, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_FALSE(dialog.CancelRequested());
    }
}

TEST(RwprogressForm, LongResultTextGrowsTheWindowInsteadOfRunningUnderTheButton)
{
    ProgramFolder folder;
    TRWProgress dialog(nullptr, 5, false);
    runPartWay(dialog);
    dialog.ShowResult("Please check the error log: /home/fieldengineer/Documents/Setwright/installation-site-42 "
                      "WriteLog20240309-134507.txt");
    const QRect title = dialog.lblTitle->geometry();
    // The label gets at least the height its wrapped text needs, and the button sits below it,
    // inside the window.
    EXPECT_GE(title.height(), dialog.lblTitle->heightForWidth(title.width()));
    EXPECT_GE(dialog.btnCancelRW->y(), title.bottom());
    EXPECT_LE(dialog.btnCancelRW->geometry().bottom(), dialog.height());
    savePicture(dialog, "rwprogress-write-errors-long-path.png");
}

TEST(RwprogressForm, MissingPictureLeavesTheImageEmpty)
{
    testsupport::ScriptedMessages messages;
    platform::setProgramDirectory("/nonexistent-setwright-folder");
    TRWProgress dialog(nullptr, 2, false);
    dialog.Show();
    dialog.ShowResult("");
    // Cleared before the checks so that a failed check cannot leave the bad folder set.
    platform::setProgramDirectory("");
    EXPECT_TRUE(dialog.imgSuccessFail->pixmap().isNull());
    EXPECT_EQ(dialog.lblTitle->text(), "All values written correctly.\nYou can close this window.");
}

TEST(RwprogressForm, CancelAsksFirstAndEscapeIsTheSameButton)
{
    testsupport::ScriptedMessages messages;
    // Scripted answers: No to the first question, Yes to the second.
    messages.answerWith({MessageAnswer::No, MessageAnswer::Yes});
    TRWProgress dialog(nullptr, 3, false);
    runPartWay(dialog);

    // Answering No keeps the transfer going and the window open.
    QTest::mouseClick(dialog.btnCancelRW, Qt::LeftButton);
    EXPECT_FALSE(dialog.CancelRequested());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Escape asks the same question. Yes records the cancel, but the window stays open.
    EXPECT_TRUE(dialog.CancelRequested());
    EXPECT_TRUE(dialog.isVisible());

    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "This will cancel the operation, your configuration will be incomplete.\r\n"
                             "Are you sure you want to abort?");
    // The question offers Yes and No and has no icon.
    EXPECT_EQ(shown[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::None);
}

TEST(RwprogressForm, ControllerMakesItsWindowsThroughTheOwnersFactoryAndReplacesThem)
{
    QWidget owner;
    // Installs a factory that parents progress windows to owner and returns the previous factory,
    // which is restored at the end.
    const ProgressViewFactory previous = installTRWProgressFactory(&owner);
    DataController controller;
    ProgressView& first = controller.CreateProgressDialog(4, true);
    auto* firstWindow = dynamic_cast<TRWProgress*>(&first);
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_EQ(firstWindow->parentWidget(), &owner);
    EXPECT_EQ(firstWindow->pbOverall->maximum(), 4);
    // A QPointer turns null once its widget is deleted, so it shows whether the window still
    // exists.
    const QPointer<QWidget> watch(firstWindow);

    ProgressView& second = controller.CreateProgressDialog(2, false);
    // Creating a second window deletes the first.
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(dynamic_cast<TRWProgress*>(&second)->windowTitle(), "Write to device - Progress");

    // A reset leaves no window of the old session behind.
    const QPointer<QWidget> watchSecond(dynamic_cast<TRWProgress*>(&second));
    controller.Reset();
    EXPECT_TRUE(watchSecond.isNull());
    EXPECT_EQ(controller.ProgressDialog(), nullptr);
    installProgressViewFactory(previous);
}
