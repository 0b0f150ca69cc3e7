// The configurations last loaded or saved, offered from Load's drop-down and
// from Ctrl+L's dialog: newest first, each file once, eight at most, kept in
// the settings file; an entry loads as Load does, and one gone since is named
// and taken off.
#include "app/Configform.h"
#include "app/MessageBoxHandler.h"
#include "definitions/IniFile.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "RecentFileHelpers.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::MessageAnswer;
using testsupport::WindowDriver;

class RecentConfigurations : public apptest::MainWindowSuite {
protected:
    void SetUp() override
    {
        // Each test starts from an empty list.
        IniFile settings;
        settings.load(window->settingsFileName);
        for (int index = 1; index <= 8; ++index) settings.writeString("Recent", "File" + std::to_string(index), "");
        ASSERT_TRUE(settings.save(window->settingsFileName));
    }
    void TearDown() override { apptest::leaveOffline(*window); }

    // Two files saved from an offline configuration, `older` first; the window is left without a session.
    void saveTwo(const std::string& older, int olderTag, const std::string& newer, int newerTag)
    {
        ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
        WindowDriver person(*window);
        ASSERT_TRUE(apptest::saveWithTag(person, older, olderTag));
        ASSERT_TRUE(apptest::saveWithTag(person, newer, newerTag));
        apptest::leaveOffline(*window);
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    }

    static QString tagShown()
    {
        WindowDriver person(*window);
        if (!person.openPage("Device Info")) return "<no page>";
        return person.shows("TAGNUMBER");
    }

    testsupport::TempDir folder;
};

TEST_F(RecentConfigurations, SavesAndLoadsComeFirstOnceEachAndTheListKeepsEight)
{
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    WindowDriver person(*window);
    std::vector<std::string> files;
    for (int index = 0; index < 10; ++index) files.push_back(folder.file("site" + std::to_string(index) + ".kvc"));
    ASSERT_TRUE(person.save(files[0]));
    ASSERT_TRUE(person.save(files[1]));
    EXPECT_EQ(apptest::recentOffered(*window),
              (std::vector<std::string>{apptest::canonical(files[1]), apptest::canonical(files[0])}));

    // Loaded again, the older one comes first; reached through a link, a file is still the one entry.
    person.load(files[0]);
    EXPECT_EQ(apptest::recentOffered(*window),
              (std::vector<std::string>{apptest::canonical(files[0]), apptest::canonical(files[1])}));
    const std::string link = folder.file("link.kvc");
    std::filesystem::create_symlink(files[1], link);
    person.load(link);
    EXPECT_EQ(apptest::recentOffered(*window),
              (std::vector<std::string>{apptest::canonical(files[1]), apptest::canonical(files[0])}));

    for (int index = 2; index < 10; ++index) ASSERT_TRUE(person.save(files[static_cast<std::size_t>(index)]));
    std::vector<std::string> newestEight;
    for (int index = 9; index >= 2; --index) newestEight.push_back(apptest::canonical(files[static_cast<std::size_t>(index)]));
    EXPECT_EQ(apptest::recentOffered(*window), newestEight);

    // The list is the settings file's: a window started anew offers the same.
    apptest::leaveOffline(*window);
    window.reset();
    window = std::make_unique<TEConfigForm>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(apptest::recentOffered(*window), newestEight);

    // The menu shows the name and the folder cut short; the whole path is the tooltip and the status tip.
    apptest::inRecentMenu(*window, [&](QMenu& menu) {
        ASSERT_FALSE(menu.actions().isEmpty());
        QAction* newest = menu.actions().constFirst();
        EXPECT_TRUE(newest->text().startsWith("&1 ")) << newest->text().toStdString();
        EXPECT_TRUE(newest->text().contains("site9.kvc")) << newest->text().toStdString();
        EXPECT_EQ(newest->statusTip().toStdString(), newestEight.front());
    });
}

// Down on the Load button, reached with Tab, opens the list; Down, Down and
// Enter load the second file, with its values shown, as Load would.
TEST_F(RecentConfigurations, AnEntryChosenByKeysLoadsThatFile)
{
    const std::string older = folder.file("north well.kvc");
    const std::string newer = folder.file("south well.kvc");
    saveTwo(older, 111, newer, 222);
    WindowDriver person(*window);
    person.messages.answerWith({MessageAnswer::Ok});
    ASSERT_TRUE(person.tabTo(apptest::loadButton(*window)));
    bool chosen = false;
    ASSERT_TRUE(apptest::inRecentMenu(*window, [&](QMenu& menu) {
        testsupport::saveScreenshot(&menu, "recent-files-menu");
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        chosen = menu.activeAction() != nullptr && menu.activeAction()->toolTip().toStdString() == apptest::canonical(older);
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().sessionMode == SessionMode::smOffline; }, 10000));
    ASSERT_FALSE(person.messages.shown().empty());
    EXPECT_EQ(person.messages.shown().back().text.rfind("Loaded configuration from " + apptest::canonical(older), 0), 0u)
        << person.messages.shown().back().text;
    EXPECT_EQ(tagShown(), "0000111");
    EXPECT_EQ(apptest::recentOffered(*window).front(), apptest::canonical(older));
}

// An entry asks about unsaved values as Load does; Cancel keeps the configuration as it is.
TEST_F(RecentConfigurations, AnEntryAsksBeforeReplacingUnsavedValues)
{
    const std::string older = folder.file("a.kvc");
    const std::string newer = folder.file("b.kvc");
    saveTwo(older, 111, newer, 222);
    WindowDriver person(*window);
    person.load(newer);
    ASSERT_EQ(tagShown(), "0000222");
    ASSERT_TRUE(person.openPage("Device Info"));
    person.click(person.control("TAGNUMBER"));
    person.retype("333");
    person.tab();
    ASSERT_TRUE(window->session().configChanged);
    const std::size_t before = person.messages.shown().size();
    person.messages.answerWith({MessageAnswer::Cancel});
    ASSERT_TRUE(apptest::inRecentMenu(*window, [](QMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return person.messages.shown().size() > before; }, 10000));
    EXPECT_EQ(person.messages.shown()[before].title, "Load configuration");
    EXPECT_NE(person.messages.shown()[before].text.find("was not saved"), std::string::npos);
    EXPECT_EQ(person.messages.shown().size(), before + 1) << "nothing loaded, nothing more said";
    EXPECT_EQ(tagShown(), "0000333");
}

// Ctrl+L's dialog lists the recent files under its own: Alt+R reaches the
// list, Down and Enter load the second file.
TEST_F(RecentConfigurations, CtrlLsDialogOffersTheListToTheKeyboard)
{
    const std::string older = folder.file("older.kvc");
    const std::string newer = folder.file("newer.kvc");
    saveTwo(older, 444, newer, 555);
    // The dialog itself, not a scripted choice: the driver's own answers step aside.
    WindowDriver person(*window);
    app::MessageBoxHandler real;
    platform::MessageHandler* previous = platform::installMessageHandler(&real);
    QStringList listed;
    QString loadedText;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && !listed.isEmpty()) {
            // Still open after the keys: what they should have done did not happen.
            dialog->reject();
        } else if (dialog != nullptr) {
            auto* list = dialog->findChild<QListWidget*>("recentFilesList");
            if (list == nullptr) {
                listed << "<no list>";
                dialog->reject();
                return;
            }
            for (int row = 0; row < list->count(); ++row) listed << list->item(row)->toolTip();
            // In front, as the desktop puts a new dialog.
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            static_cast<void>(QTest::qWaitForWindowActive(dialog, 2000));
            testsupport::saveScreenshot(dialog, "load-dialog-recent-files");
            QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            loadedText = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        } else if (++tries > 2000) {
            poll.stop();
        }
    });
    poll.start(10);
    person.key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !loadedText.isEmpty(); }, 5000));
    poll.stop();
    platform::installMessageHandler(previous);
    EXPECT_EQ(listed, (QStringList{QString::fromStdString(apptest::canonical(newer)),
                                  QString::fromStdString(apptest::canonical(older))}));
    EXPECT_TRUE(loadedText.startsWith("Loaded configuration from " + QString::fromStdString(apptest::canonical(older))))
        << loadedText.toStdString();
    EXPECT_EQ(tagShown(), "0000444");
}

// A file the window was started with (a .kvc opened from the file manager) is
// a file loaded: it joins the list. One that did not open does not.
TEST_F(RecentConfigurations, AFileNamedAtStartJoinsTheListWhenItOpens)
{
    const std::string opened = folder.file("opened.kvc");
    const std::string other = folder.file("other.kvc");
    saveTwo(opened, 5, other, 6);
    const std::vector<std::string> before = {apptest::canonical(other), apptest::canonical(opened)};
    const std::string started = folder.file("started.kvc");
    {
        testsupport::ScriptedMessages messages;
        window->ProcessCommandLine({"setwright", started});
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
        EXPECT_EQ(apptest::recentOffered(*window), before);
    }
    std::filesystem::copy_file(opened, started);
    window->ProcessCommandLine({"setwright", started});
    ASSERT_EQ(window->session().sessionMode, SessionMode::smOffline);
    EXPECT_EQ(tagShown(), "0000005");
    EXPECT_EQ(apptest::recentOffered(*window),
              (std::vector<std::string>{apptest::canonical(started), before[0], before[1]}));
}

// A file deleted since is named, taken off the list, and nothing is asked or loaded.
TEST_F(RecentConfigurations, AFileGoneSinceIsNamedAndTakenOff)
{
    const std::string kept = folder.file("kept.kvc");
    const std::string gone = folder.file("gone.kvc");
    saveTwo(kept, 1, gone, 2);
    const std::string goneListed = apptest::canonical(gone);
    std::filesystem::remove(gone);
    WindowDriver person(*window);
    ASSERT_TRUE(apptest::inRecentMenu(*window, [](QMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !person.messages.shown().empty(); }, 10000));
    ASSERT_EQ(person.messages.shown().size(), 1u);
    EXPECT_EQ(person.messages.shown()[0].text, "The configuration file " + goneListed +
                                                   " is no longer there.\r\nIt was taken off the list of recent "
                                                   "configurations.");
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    EXPECT_EQ(apptest::recentOffered(*window), std::vector<std::string>{apptest::canonical(kept)});
}

// A settings file edited by hand: an empty entry, a relative name, a line far
// longer than any path and a repeated one are not offered; a folder is, and
// says what it is when chosen. The files around them still load.
TEST_F(RecentConfigurations, JunkInAHandEditedListDoesNoHarm)
{
    const std::string file = folder.file("real.kvc");
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    {
        WindowDriver person(*window);
        ASSERT_TRUE(apptest::saveWithTag(person, file, 777));
    }
    apptest::leaveOffline(*window);
    const std::string real = apptest::canonical(file);
    const std::string folderPath = apptest::canonical(folder.path());
    IniFile settings;
    settings.load(window->settingsFileName);
    const std::vector<std::string> junk = {"", "relative.kvc", "/" + std::string(200000, 'x') + ".kvc", folderPath,
                                           real, real, "   "};
    for (std::size_t index = 0; index < junk.size(); ++index)
        settings.writeString("Recent", "File" + std::to_string(index + 1), junk[index]);
    ASSERT_TRUE(settings.save(window->settingsFileName));

    EXPECT_EQ(apptest::recentOffered(*window), (std::vector<std::string>{folderPath, real}));
    WindowDriver person(*window);
    ASSERT_TRUE(apptest::inRecentMenu(*window, [](QMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !person.messages.shown().empty(); }, 10000));
    EXPECT_EQ(person.messages.shown()[0].text,
              folderPath + " is a folder, not a configuration file.\r\nIt was taken off the list of recent configurations.");
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);

    person.messages.answerWith({MessageAnswer::Ok});
    ASSERT_TRUE(apptest::inRecentMenu(*window, [](QMenu& menu) {
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().sessionMode == SessionMode::smOffline; }, 10000));
    EXPECT_EQ(tagShown(), "0000777");
    // Written anew, the list holds only what it offers.
    EXPECT_EQ(testsupport::readFile(window->settingsFileName).find(std::string(1000, 'x')), std::string::npos);
}

}  // namespace
