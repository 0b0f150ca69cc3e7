// An instrument at an address and speed nobody wrote down, found from the
// window: Port Setup's "Scan for devices…", worked by keys, and "Use and
// connect" taking the found line into Port Setup, the settings file and a
// device session.
#include "DeviceSessionFixture.h"
#include "ScreenReaderNames.h"
#include "portsetup/Modconfig.h"
#include "portsetup/ScanWindow.h"
#include "support/TextHelpers.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

portsetup::ScanWindow* visibleScanWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* scan = qobject_cast<portsetup::ScanWindow*>(top); scan != nullptr && scan->isVisible()) return scan;
    return nullptr;
}

portsetup::ScanWindow* shownScanWindow()
{
    return QTest::qWaitFor([] { return visibleScanWindow() != nullptr; }, 5000) ? visibleScanWindow() : nullptr;
}

std::string shownTexts(const testsupport::ScriptedMessages& messages)
{
    std::string texts;
    for (const platform::Message& message : messages.shown()) texts += message.text + "\n";
    return texts;
}

void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

}  // namespace

TEST(ScanForDevices, UseTakesTheFoundLineIntoPortSetupKeepsItAndConnects)
{
    apptest::DeviceSession session({"--address", "7", "--speed", "19200"});
    ASSERT_TRUE(session.ready()) << session.sim->errors();
    TEConfigForm& window = *session.window;
    testsupport::WindowDriver driver(window);

    // Port Setup by its key, and its "Scan for devices…" button.
    driver.key(Qt::Key_M, Qt::ControlModifier);
    modbus::TModConfigForm* portSetup = window.modbus->ConfigForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return portSetup->isVisible(); }, 3000));
    QTest::mouseClick(portSetup->findChild<QPushButton*>("ScanButton"), Qt::LeftButton);
    portsetup::ScanWindow* scan = shownScanWindow();
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == scan; }, 3000));
    EXPECT_EQ(apptest::misnamedControls(scan), QStringList());

    // Keys only: the range, "other speeds" by its letter, Start by its letter.
    QTest::mouseClick(scan->findChild<QWidget*>("FirstAddressSpin"), Qt::LeftButton);
    keyToFocus(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "6");
    keyToFocus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "LastAddressSpin");
    keyToFocus(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "8");
    keyToFocus(Qt::Key_P, Qt::AltModifier);
    keyToFocus(Qt::Key_S, Qt::AltModifier);
    // A mnemonic presses its button the way a click does, a moment later.
    auto* step = scan->findChild<QLabel*>("StepLabel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return step->text() == "Scan finished."; }, 20000)) << step->text().toStdString();
    EXPECT_TRUE(scan->findChild<QCheckBox*>("OtherSpeedsCheckBox")->isChecked());
    auto* list = scan->findChild<QTreeWidget*>("FoundList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "7");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "0012345");
    EXPECT_EQ(list->topLevelItem(0)->text(4), "19200 8N1 RTU");

    // Enter on the device found: used, the window gone, and the program connects (not reading).
    ASSERT_EQ(QApplication::focusWidget(), list);
    driver.messages.answerWith({platform::MessageAnswer::No});
    keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.session().sessionMode == SessionMode::smDevice; }, 10000))
        << shownTexts(driver.messages);
    EXPECT_EQ(visibleScanWindow(), nullptr);
    EXPECT_EQ(window.modbus->SlaveAddress(), 7);
    EXPECT_EQ(window.modbus->SelectedSpeed(), 5);  // 19200
    EXPECT_NE(window.StatusText(1).find("Current device: 0012345/"), std::string::npos) << window.StatusText(1);
    // Kept for the next start at once, not only when the window closes.
    const std::string settings = testsupport::readFile(window.settingsFileName);
    EXPECT_NE(settings.find("Speed=19200"), std::string::npos) << settings;
    EXPECT_NE(settings.find("SlaveAddress=7"), std::string::npos) << settings;
}
