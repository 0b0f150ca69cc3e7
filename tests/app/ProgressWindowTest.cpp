// The main window's reads and writes against a simulated instrument that
// never answers for one parameter: the progress window shows while they run,
// offers Cancel, and ends with the result the user has to see.
#include "app/Configform.h"
#include "dialogs/Rwprogressform.h"
#include "portsetup/Modbus.h"
#include "support/ScriptedMessages.h"
#include "support/SimProcess.h"
#include "SimulatedWindowSuite.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using platform::MessageAnswer;

// TAGNUMBER's register: the instrument stays silent there.
constexpr const char* kSilentRegister = "1650";

// The main window with the progress window drawn where it stands over it.
void saveWindowWithProgress(TEConfigForm& window, TRWProgress& progress, const QString& name)
{
    QPixmap shot = window.grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(progress.geometry().topLeft() - window.geometry().topLeft(), progress.grab());
    }
    const QString folder = QStringLiteral(SETWRIGHT_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
}

// What the progress window showed the first time it was seen running.
struct SeenRunning {
    bool seen = false;
    bool visible = false;
    QString caption;
    QString button;
    QString menuText;
};

class ProgressWindow : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startSuite({"--silent-register", kSilentRegister});
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(150);
        // The result stays up until the test has looked at it.
        window->setProgressTailMs(600000);
    }

    // Runs `command`; `whileRunning` acts once on the progress window as soon as it shows with its Cancel button.
    static SeenRunning runWatching(const std::function<void()>& command,
                                   const std::function<void(TRWProgress&)>& whileRunning = {})
    {
        SeenRunning seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = dynamic_cast<TRWProgress*>(window->dataController.ProgressDialog());
            if (seen.seen || progress == nullptr || !progress->isVisible() || progress->ShowsResult() ||
                progress->pbOverall->value() < 1)
                return;
            seen = {true, progress->isVisible(), progress->windowTitle(), progress->btnCancelRW->text(),
                    progress->lblCurrentMenu->text()};
            if (whileRunning) whileRunning(*progress);
        });
        poll.start(5);
        command();
        return seen;
    }
    static TRWProgress* progressWindow()
    {
        return dynamic_cast<TRWProgress*>(window->dataController.ProgressDialog());
    }
};

TEST_F(ProgressWindow, AReadAfterConnectShowsItsProgressAndTheParameterThatFailed)
{
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    const SeenRunning seen = runWatching([] { window->btnConnectDeviceClick(); }, [](TRWProgress& progress) {
        saveWindowWithProgress(*window, progress, "main-window-reading");
    });
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);

    EXPECT_TRUE(seen.seen) << "no progress window while reading";
    EXPECT_EQ(seen.caption, "Read from device - Progress");
    EXPECT_EQ(seen.button, "Cancel");
    EXPECT_TRUE(seen.menuText.startsWith("Currently reading menu: ")) << seen.menuText.toStdString();

    TRWProgress* progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), window.get());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->lblTitle->isVisible());
    EXPECT_TRUE(progress->lblTitle->text().startsWith("There were read errors.\nPlease check the error log: "))
        << progress->lblTitle->text().toStdString();
    EXPECT_FALSE(progress->imgSuccessFail->pixmap().isNull());
    EXPECT_EQ(progress->btnCancelRW->text(), "Close");
    saveWindowWithProgress(*window, *progress, "main-window-read-result");

    // Close hides it without a question.
    QTest::mouseClick(progress->btnCancelRW, Qt::LeftButton);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(ProgressWindow, CancelStopsTheReadAndTheResultSaysSo)
{
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::No});
        window->btnConnectDeviceClick();
    }
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    window->session().configChanged = false;

    testsupport::ScriptedMessages messages;
    // The cancel question is answered Yes.
    messages.answerWith({MessageAnswer::Yes});
    const SeenRunning seen = runWatching([] { window->btnReadFromDeviceClick(); },
                                         [](TRWProgress& progress) { progress.btnCancelRW->click(); });
    ASSERT_TRUE(seen.seen);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, ProgressView::cancelQuestion);
    TRWProgress* progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->lblTitle->text(), "There were read errors.\nRead operation incomplete, canceled by user.");
    EXPECT_LT(progress->MenusDone(), progress->MenuCount());
    EXPECT_FALSE(window->session().busy);
}

TEST_F(ProgressWindow, AWriteShowsItsProgressAndItsResult)
{
    {
        testsupport::ScriptedMessages messages;
        messages.answerWith({MessageAnswer::No});
        window->btnConnectDeviceClick();
    }
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);

    testsupport::ScriptedMessages messages;
    // Nothing was read: the user chooses the factory defaults, so the write has values to send.
    messages.answerWith({MessageAnswer::Yes, MessageAnswer::Ok, MessageAnswer::Ok});
    window->btnFactoryConfigurationClick();
    const SeenRunning seen = runWatching([] { window->btnWriteToDeviceClick(); });
    EXPECT_TRUE(seen.seen) << "no progress window while writing";
    EXPECT_EQ(seen.caption, "Write to device - Progress");
    EXPECT_EQ(seen.button, "Cancel");
    TRWProgress* progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->lblTitle->text().startsWith("There were write errors.\n"))
        << progress->lblTitle->text().toStdString();
}

}  // namespace
