// Every box the program shows after a transfer opens in front of the
// transfer's result window (which stays on top until it is closed) and is
// answered by a mouse click; and a factory reset leaves the window as a Read
// does. Against a simulated instrument whose TAG number is 4711 and which
// refuses writes to it.
#include "app/Configform.h"
#include "dialogs/Rwprogressform.h"
#include "portsetup/Modbus.h"
#include "MouseAnsweredBoxes.h"
#include "SimulatedWindowSuite.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// TAGNUMBER's register.
constexpr const char* kTagRegister = "1650";

using Button = QMessageBox::StandardButton;

// Suite fixture whose simulated instrument and window are started once in SetUpTestSuite, so all
// its tests share one window and one device.
class BoxesInFront : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        // The TAG number starts at 4711 and writes to its register are refused, which is what
        // makes the first test's write end with errors.
        startSuite({"--set", "TAGNUMBER=4711", "--write-protect", kTagRegister, "--reset-silence", "1000"});
        // One try and a 150 ms response timeout make a request that goes unanswered fail quickly
        // instead of being retried.
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(150);
    }

    static void clickTool(QAction* action)
    {
        // The click goes to the toolbar's own button for the action, as a person's would; an
        // ASSERT failure here returns only from this helper, and the calling test carries on.
        QWidget* button = window->mainMenuToolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void clickNode(const QString& text)
    {
        // The caption must match exactly one item anywhere in the tree; its rectangle is in
        // viewport coordinates, so the click is sent to the viewport at that rectangle's centre.
        const QList<QTreeWidgetItem*> found = window->navigationTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QRect place = window->navigationTree->visualItemRect(found.front());
        QTest::mouseClick(window->navigationTree->viewport(), Qt::LeftButton, {}, place.center());
    }

    static TRWProgress* progressWindow()
    {
        // Null when the controller has no progress dialog or the dialog is not a TRWProgress.
        return dynamic_cast<TRWProgress*>(window->dataController.ProgressDialog());
    }

    static void expectInFront(const std::vector<apptest::AnsweredBox>& boxes)
    {
        // Each recorded box must have been the active window, covered by no other window (the
        // covering ones are listed on failure), and answered by the click; SCOPED_TRACE tags
        // failures with the box's title and text.
        for (const apptest::AnsweredBox& box : boxes) {
            SCOPED_TRACE(box.title.toStdString() + ": " + box.text.toStdString());
            EXPECT_TRUE(box.active);
            EXPECT_TRUE(box.coveredBy.isEmpty()) << box.coveredBy.join(", ").toStdString();
            EXPECT_TRUE(box.answered);
        }
    }
};

TEST_F(BoxesInFront, TheErrorBoxAfterAWriteWithErrorsIsInFrontOfTheResultAndTheResultClosesAfterIt)
{
    // A 600000 ms tail keeps the read's result window up, so the write's boxes appear while it is
    // still showing.
    window->setProgressTailMs(600000);
    // Answers go to the boxes in the order they appear: Yes to the write's question, then Ok to
    // the two boxes whose titles are checked below.
    apptest::MouseAnsweredBoxes boxes({Button::Yes, Button::Ok, Button::Ok});
    clickTool(window->menuConnectDevice);
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    TRWProgress* readResult = progressWindow();
    ASSERT_NE(readResult, nullptr);
    EXPECT_TRUE(readResult->isVisible()) << "the read's result stays up while the write question is asked";

    clickTool(window->menuWriteToDevice);
    // All three boxes have been shown and answered by the time the click returns.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[1].title, "Write to device");
    EXPECT_EQ(boxes.boxes()[2].title, "Write Device");
    expectInFront(boxes.boxes());

    TRWProgress* writeResult = progressWindow();
    ASSERT_NE(writeResult, nullptr);
    ASSERT_TRUE(writeResult->isVisible());
    // The refused TAG register is what makes the write report errors.
    EXPECT_TRUE(writeResult->lblTitle->text().startsWith("There were write errors.")) << writeResult->lblTitle->text().toStdString();
    // With the box answered, Close closes the result.
    QTest::mouseClick(writeResult->btnCancelRW, Qt::LeftButton);
    EXPECT_FALSE(writeResult->isVisible());
}

TEST_F(BoxesInFront, AfterAFactoryResetTheWindowIsAsAfterARead)
{
    // The connect's read result stays up over the reset's questions; the reset's own read closes as a Read's does.
    window->setProgressTailMs(600000);
    // Three Yes answers, one for each box the reset raises.
    apptest::MouseAnsweredBoxes boxes({Button::Yes, Button::Yes, Button::Yes});
    clickTool(window->menuConnectDevice);
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    // The TAG number set for the suite, shown zero-padded to seven digits.
    EXPECT_EQ(window->lblTagNo->text(), "0004711");
    // A 1500 ms settling time gives the watch time to sample the window during the reset; the
    // short 300 ms tail lets the reset's read result close by itself, as checked below.
    window->dataController.commands().setSettlingMs(1500);
    window->setProgressTailMs(300);

    clickNode("Device Info");
    auto* reset = window->pcMainPageControl->currentWidget()->findChild<QPushButton*>("btnFactoryReset");
    ASSERT_NE(reset, nullptr);
    // What the window shows while the device settles, before the read's progress window comes.
    bool busyPointerSeen = false;
    QString noteSeen;
    QString noteExplained;
    bool noteFits = false;
    QTimer watch;
    // The timer only fires while the click's handling processes events, as it does while a box is
    // open; every inner check requires the session to be busy, so samples count only while busy
    // with no progress window or a shown one.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window->session().busy || progressWindow() == nullptr || progressWindow()->isVisible()) {
            auto* workArea = window->findChild<QWidget*>("workArea");
            if (window->session().busy && workArea->cursor().shape() == Qt::BusyCursor) busyPointerSeen = true;
            // Only the first status other than Normal is kept, together with its tooltip, whether
            // its text fits the label's width, and a screenshot of that moment.
            if (window->session().busy && noteSeen.isEmpty() && window->lblUnitStatus->text() != "Normal") {
                noteSeen = window->lblUnitStatus->text();
                noteExplained = window->lblUnitStatus->toolTip();
                noteFits = window->lblUnitStatus->fontMetrics().horizontalAdvance(noteSeen) <=
                           window->lblUnitStatus->contentsRect().width();
                testsupport::saveScreenshot(window.get(), "main-window-factory-reset");
            }
        }
    });
    // Samples every 20 ms.
    watch.start(20);
    QTest::mouseClick(reset, Qt::LeftButton);
    watch.stop();

    // On failure, the last box's text shows what was asked.
    ASSERT_EQ(boxes.boxes().size(), 3u) << boxes.boxes().back().text.toStdString();
    expectInFront(boxes.boxes());
    EXPECT_TRUE(busyPointerSeen);
    // The Status field is narrow: a short word there, whole and unclipped, the sentence in its tip.
    EXPECT_EQ(noteSeen, "Resetting...");
    EXPECT_TRUE(noteFits);
    EXPECT_EQ(noteExplained, "Resetting to factory settings, please wait...");
    // Once the reset has ended, the busy pointer is gone again.
    EXPECT_EQ(window->findChild<QWidget*>("workArea")->cursor().shape(), Qt::ArrowCursor);

    // The device's values are shown, the TAG number among them, on the page the reset was started from.
    EXPECT_EQ(window->lblUnitStatus->text(), "Normal");
    EXPECT_TRUE(window->lblUnitStatus->toolTip().isEmpty());
    // The reset's read replaced the TAG number with what the device now holds.
    EXPECT_NE(window->lblTagNo->text(), "0004711");
    EXPECT_EQ(window->navigationTree->currentItem()->text(0), "Device Info");
    EXPECT_FALSE(window->session().configChanged);
    TRWProgress* result = progressWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->lblTitle->text(), "Read all values correctly.\nYou can close this window.");
    // The 300 ms tail closes the result without a click; up to 5000 ms is allowed for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !result->isVisible(); }, 5000)) << "the read's result was never closed";

    // Nothing was left unwritten: releasing asks nothing.
    clickTool(window->menuConnectDevice);
    // The same button releases the device; any box past the three answered above means a question
    // was asked.
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    for (std::size_t i = 3; i < boxes.boxes().size(); ++i)
        ADD_FAILURE() << "asked: " << boxes.boxes()[i].text.toStdString();
}

// Suite in which the connect finds no device; one try and a 100 ms timeout keep each unanswered
// probe short while several addresses and modes are tried.
class SilentDevice : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite()
    {
        startSuite({"--silent-after", "0"});
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(100);
    }
};

TEST_F(SilentDevice, NoDeviceFoundSaysWhichPortAddressesLinesAndModesWereTried)
{
    // With address 5 set, the box must list both address 5 and address 1 among those tried, in
    // Standard and in Alternative (-ZU) mode.
    window->modbus->SetSlaveAddress(5);
    apptest::MouseAnsweredBoxes boxes({Button::Ok});
    boxes.grabAs("box-no-device-found");
    // This fixture has no clickTool helper, so the toolbar button is clicked directly.
    QTest::mouseClick(window->mainMenuToolBar->widgetForAction(window->menuConnectDevice), Qt::LeftButton);
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const apptest::AnsweredBox& box = boxes.boxes().front();
    EXPECT_EQ(box.title, "Connect Device");
    EXPECT_TRUE(box.text.startsWith("No device found.")) << box.text.toStdString();
    for (const char* tried : {"Port: COM9 (", "address 5, 9600 8N1 RTU, Standard mode",
                              "address 1, 9600 8N1 RTU, Standard mode",
                              "address 5, 9600 8N1 RTU, Alternative (-ZU) mode"})
        EXPECT_TRUE(box.text.contains(tried)) << tried << " in " << box.text.toStdString();
    EXPECT_TRUE(box.active);
    EXPECT_TRUE(box.coveredBy.isEmpty());
}

// A ticket printer with the firmware that offers shelf mode.
class ShelfModeBoxes : public BoxesInFront {
protected:
    // Hides BoxesInFront's setup, so this suite's instrument gets none of its TAG setting or write
    // protection; the helpers are still inherited.
    static void SetUpTestSuite()
    {
        startSuite({"--model", "T263-P", "--version", "030900", "--code-letter", "T"});
        window->modbus->SetNumberOfTries(1);
        window->modbus->SetResponseTimeout(150);
    }
};

TEST_F(ShelfModeBoxes, TheShelfModeMessageIsInFrontOfTheWritesResult)
{
    window->setProgressTailMs(600000);
    // Yes, Yes, then Ok for the closing message, whose text is checked below.
    apptest::MouseAnsweredBoxes boxes({Button::Yes, Button::Yes, Button::Ok});
    clickTool(window->menuConnectDevice);
    ASSERT_EQ(window->session().sessionMode, SessionMode::smDevice);
    window->dataController.commands().setSettlingMs(200);
    clickNode("Device Info");
    auto* shelf = window->pcMainPageControl->currentWidget()->findChild<QPushButton*>("btnShelf");
    ASSERT_NE(shelf, nullptr);
    QTest::mouseClick(shelf, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text,
              "Values were successfully written to the device and device has entered Shelf mode.");
    expectInFront(boxes.boxes());
    TRWProgress* result = progressWindow();
    ASSERT_NE(result, nullptr);
    // Without the result window showing, expectInFront would have checked the boxes against
    // nothing.
    EXPECT_TRUE(result->isVisible()) << "the box was checked against a result that was not there";
    QTest::mouseClick(result->btnCancelRW, Qt::LeftButton);
    EXPECT_FALSE(result->isVisible());
}

}  // namespace
