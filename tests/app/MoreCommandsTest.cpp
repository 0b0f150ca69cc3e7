// The commands beyond the tool bar, in sight: the "More" drop-down at the bar's end, opened and chosen from by
// keys; each entry named with its key as a screen reader reads it, running what that key runs, greyed when the
// key does nothing; and the list of keyboard shortcuts, made from the keys the window answers.
#include "OfflineSession.h"
#include "WhileShown.h"
#include "GuideWindowSuite.h"
#include "WindowFixture.h"
#include "app/BusyGuard.h"
#include "app/CompareCommands.h"
#include "app/Configform.h"
#include "app/MonitorAccess.h"
#include "app/MoreCommands.h"
#include "app/ShortcutsWindow.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/HelpWindow.h"
#include "monitor/CommunicationMonitor.h"
#include "portsetup/ScanWindow.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class CommandsInSight : public apptest::GuideWindowSuite {
protected:
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible()) top->close();
        apptest::leaveOffline(*window);
    }

    // The drop-down opened as a person does it by keys (Tab to its button, Space); `act` runs while it is open
    // and must close it. False when it never opened.
    static bool withMenuOpen(testsupport::WindowDriver& driver, const std::function<void(QMenu&)>& act)
    {
        QToolButton* button = window->moreCommands()->button();
        driver.activate();
        // On the bar, not in its overflow: the bar is full, and a hidden button is never reached.
        EXPECT_TRUE(button->isVisible());
        if (!driver.tabTo(button)) return false;
        return apptest::whileShown<QMenu>([button] { QTest::keyClick(button, Qt::Key_Space); }, act);
    }

    // Down until `entry` is the active one, then Enter: an entry chosen by keys.
    static void choose(QMenu& menu, QAction* entry)
    {
        for (int presses = 0; presses < 20 && menu.activeAction() != entry; ++presses)
            QTest::keyClick(&menu, Qt::Key_Down);
        ASSERT_EQ(menu.activeAction(), entry) << entry->text().toStdString();
        QTest::keyClick(&menu, Qt::Key_Return);
    }

    // The entry chosen by keys from the drop-down.
    static void chooseFromMenu(testsupport::WindowDriver& driver, QAction* entry)
    {
        EXPECT_TRUE(withMenuOpen(driver, [entry](QMenu& menu) { choose(menu, entry); }));
        testsupport::WindowDriver::settle();
    }

};

TEST_F(CommandsInSight, TheDropDownOpensByKeysAndNamesEachCommandWithItsKey)
{
    testsupport::WindowDriver driver(*window);
    QToolButton* button = window->moreCommands()->button();
    ASSERT_NE(button, nullptr);
    // At the bar's end, spoken with its name and what it holds.
    const QList<QAction*> bar = window->mainMenuToolBar->actions();
    EXPECT_EQ(window->mainMenuToolBar->widgetForAction(bar.last()), button);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->accessibleName(), "More commands");
    EXPECT_FALSE(button->accessibleDescription().isEmpty());
    testsupport::saveScreenshot(window->mainMenuToolBar, "tool-bar-more");

    const struct {
        const char* name;
        const char* keys;
    } expected[] = {
        {"Compare with file...", "Ctrl+Shift+C"},
        {"Compare with device", "Ctrl+Shift+D"},
        {"Change log...", "Ctrl+Shift+L"},
        {"Communication monitor", "Ctrl+T"},
        {"Find a parameter...", "Ctrl+F"},
        {"Scan for devices...", ""},
        {"User guide", "F1"},
        {"Keyboard shortcuts", ""},
    };
    QStringList spoken;
    QStringList keys;
    const bool opened = withMenuOpen(driver, [&](QMenu& menu) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&menu);
        for (int i = 0; list != nullptr && i < list->childCount(); ++i) {
            QAccessibleInterface* entry = list->child(i);
            if (entry->role() == QAccessible::Separator) continue;
            spoken << entry->text(QAccessible::Name);
            keys << entry->text(QAccessible::Accelerator);
        }
        testsupport::saveScreenshot(&menu, "more-commands-menu");
        QTest::keyClick(&menu, Qt::Key_Escape);
    });
    ASSERT_TRUE(opened);
    ASSERT_EQ(spoken.size(), std::size(expected)) << spoken.join(" | ").toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(spoken[i].toStdString(), expected[i].name);
        EXPECT_EQ(keys[i].toStdString(), expected[i].keys) << expected[i].name;
    }
    // Closed by Escape, the focus is back on the button it was opened from.
    EXPECT_EQ(QApplication::focusWidget(), button);
}

TEST_F(CommandsInSight, AnEntryOpensTheWindowItsKeyOpens)
{
    testsupport::WindowDriver driver(*window);
    testsupport::TempDir files;
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    const std::string saved = files.file("saved.kvc");
    ASSERT_TRUE(driver.save(saved));
    app::MoreCommands& more = *window->moreCommands();

    const struct {
        const char* command;
        QAction* entry;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<QWidget*()> opened;
    } cases[] = {
        {"compare with file", window->compareCommands()->compareFileAction(), Qt::Key_C,
         Qt::ControlModifier | Qt::ShiftModifier,
         [] { return static_cast<QWidget*>(window->compareCommands()->shownCompareDialog()); }},
        {"communication monitor", window->monitorAccess()->action(), Qt::Key_T, Qt::ControlModifier,
         [] { return static_cast<QWidget*>(window->monitorAccess()->window()); }},
        {"find", window->findChild<QAction*>("menuFind"), Qt::Key_F, Qt::ControlModifier,
         [] {
             auto* field = window->findChild<QLineEdit*>("findField");
             return field != nullptr && field->hasFocus() ? field->parentWidget() : nullptr;
         }},
        {"user guide", window->findChild<QAction*>("helpOnF1"), Qt::Key_F1, Qt::NoModifier,
         [] { return static_cast<QWidget*>(dialogs::openHelpWindow()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(c.entry, nullptr);
        ASSERT_TRUE(more.menu()->actions().contains(c.entry));

        driver.messages.chooseFiles({saved});
        driver.activate();
        driver.key(c.key, c.modifiers);
        QWidget* byKey = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (byKey = c.opened()) != nullptr && byKey->isVisible(); }, 5000));
        const QString guideSection =
            dialogs::openHelpWindow() != nullptr ? dialogs::openHelpWindow()->shownSection() : QString();
        byKey->hide();

        driver.messages.chooseFiles({saved});
        chooseFromMenu(driver, c.entry);
        QWidget* byEntry = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (byEntry = c.opened()) != nullptr && byEntry->isVisible(); }, 5000));
        EXPECT_EQ(byEntry, byKey);
        if (dialogs::openHelpWindow() != nullptr) {
            EXPECT_EQ(dialogs::openHelpWindow()->shownSection(), guideSection);
        }
        byEntry->hide();
    }
}

TEST_F(CommandsInSight, EntriesAreGreyedWhenTheirKeysDoNothing)
{
    testsupport::WindowDriver driver(*window);
    app::CompareCommands& compare = *window->compareCommands();
    app::MoreCommands& more = *window->moreCommands();
    QAction* compareFile = compare.compareFileAction();
    QAction* compareDevice = compare.compareDeviceAction();
    QAction* changeLog = compare.changeLogAction();
    QAction* monitor = window->monitorAccess()->action();
    QAction* shortcuts = more.shortcutsAction();
    QAction* scan = window->findChild<QAction*>("scanForDevices");
    ASSERT_NE(scan, nullptr);

    // The entries as the open drop-down shows them.
    const auto greyed = [&] {
        QStringList names;
        EXPECT_TRUE(withMenuOpen(driver, [&](QMenu& menu) {
            for (QAction* entry : menu.actions())
                if (!entry->isSeparator() && !entry->isEnabled()) names << entry->text();
            QTest::keyClick(&menu, Qt::Key_Escape);
        }));
        return names;
    };

    // Nothing open: nothing to compare, no instrument's log.
    EXPECT_EQ(greyed(), QStringList({compareFile->text(), compareDevice->text(), changeLog->text()}));

    // A configuration without an instrument: it can be compared; the log is an instrument's; the line is
    // left alone, as Port Setup leaves it.
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    EXPECT_EQ(greyed(), QStringList({changeLog->text(), scan->text()}));

    {
        // While a transfer runs the configuration is not to be compared; the monitor and the lists stay in reach.
        app::BusyGuard transfer(*window);
        EXPECT_EQ(greyed(),
                  QStringList({compareFile->text(), compareDevice->text(), changeLog->text(), scan->text()}));
        EXPECT_TRUE(monitor->isEnabled());
        EXPECT_TRUE(shortcuts->isEnabled());
        // Its key does nothing either: no file is asked for.
        driver.messages.chooseFiles({""});
        driver.activate();
        driver.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(driver.messages.fileRequests().empty());
    }
    // Done, they are back.
    EXPECT_EQ(greyed(), QStringList({changeLog->text(), scan->text()}));
}

TEST_F(CommandsInSight, TheShortcutListHoldsEveryKeyTheWindowAnswers)
{
    testsupport::WindowDriver driver(*window);
    // Keys added to the window later are listed without being written down anywhere else: a command of the
    // window, and a key object of a control in it that says what it does.
    QAction added("Added command", window.get());
    added.setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    window->addAction(&added);
    QShortcut addedKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J), window->navigationTree);
    addedKey.setWhatsThis("Added key");

    chooseFromMenu(driver, window->moreCommands()->shortcutsAction());
    app::ShortcutsWindow* shown = window->moreCommands()->shortcutsWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 3000));
    testsupport::saveScreenshot(shown, "keyboard-shortcuts");

    QMap<QString, QString> listed;  // keys -> command
    QMap<QString, bool> greyed;
    QTreeWidget* list = shown->list();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_FALSE(listed.contains(item->text(0))) << "listed twice: " << item->text(0).toStdString();
        listed[item->text(0)] = item->text(1);
        greyed[item->text(0)] = item->isDisabled();
    }

    // Every key the window carries, by its actions, is there with its command's name.
    int keysOfTheWindow = 0;
    for (const QAction* action : window->actions()) {
        if (action->shortcuts().isEmpty()) continue;
        ++keysOfTheWindow;
        // An action with several keys (Redo: Ctrl+Shift+Z and Ctrl+Y) is one row naming them all.
        QStringList all;
        for (const QKeySequence& sequence : action->shortcuts()) all << sequence.toString(QKeySequence::NativeText);
        const QString keys = all.join(", ");
        ASSERT_TRUE(listed.contains(keys)) << keys.toStdString();
        QString name = action->text();
        while (name.endsWith('.')) name.chop(1);
        EXPECT_EQ(listed[keys], name);
        // A grey row is a key that does nothing now, as its command cannot run.
        EXPECT_EQ(greyed[keys], !action->isEnabled()) << keys.toStdString();
    }
    EXPECT_GE(keysOfTheWindow, 13);
    EXPECT_EQ(listed.value(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K).toString(QKeySequence::NativeText)),
              "Added command");
    EXPECT_EQ(listed.value(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J).toString(QKeySequence::NativeText)),
              "Added key");
    // And the keyboard's own context-menu key, which every window of the program answers.
    EXPECT_EQ(listed.value(QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText)),
              "Context menu of the control with the focus");
    // Nothing else (the keys of the window's dialogs are theirs): a key listed is a key the window answers.
    EXPECT_EQ(listed.size(), keysOfTheWindow + 2);
    window->removeAction(&added);
}

TEST_F(CommandsInSight, TheScanSitsAfterFindAndOpensTheScanWindowWherePortSetupIsOffered)
{
    testsupport::WindowDriver driver(*window);
    app::MoreCommands& more = *window->moreCommands();
    auto* scan = window->findChild<QAction*>("scanForDevices");
    ASSERT_NE(scan, nullptr);

    const QList<QAction*> entries = more.menu()->actions();
    const auto find = entries.indexOf(window->findChild<QAction*>("menuFind"));
    ASSERT_GE(find, 0);
    EXPECT_EQ(entries.indexOf(scan), find + 1);
    EXPECT_EQ(scan->text(), "Scan for devices...");

    // No session: the line is free, as for Port Setup.
    auto* portSetup = window->findChild<QAction*>("menuPortSetup");
    ASSERT_NE(portSetup, nullptr);
    EXPECT_TRUE(portSetup->isEnabled());
    EXPECT_TRUE(scan->isEnabled());
    chooseFromMenu(driver, scan);
    portsetup::ScanWindow* scanWindow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<portsetup::ScanWindow*>(top); w != nullptr && w->isVisible()) scanWindow = w;
        return scanWindow != nullptr;
    }, 5000));
    scanWindow->close();

    // Where Port Setup is greyed, so is the scan: both would take the line.
    portSetup->setEnabled(false);
    EXPECT_FALSE(scan->isEnabled());
    portSetup->setEnabled(true);
    EXPECT_TRUE(scan->isEnabled());
}

}  // namespace
