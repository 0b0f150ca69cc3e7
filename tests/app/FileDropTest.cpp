// A configuration file dropped on the main window loads as Load does: the
// same question about unsaved values, the same file list afterwards. Drops of
// anything but one .kvc file, and drops while a read runs, are refused and say
// why. The drag and the drop are the events the window system sends, over a
// part of the window, left to the window's own handling.
#include "app/Configform.h"
#include "definitions/IniFile.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "RecentFileHelpers.h"
#include "SimulatedWindowSuite.h"
#include "WhileShown.h"
#include "dialogs/Saveform.h"

#include <QDropEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::MessageAnswer;
using testsupport::WindowDriver;

QList<QUrl> filesAt(const std::vector<std::string>& paths)
{
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    return urls;
}

// A drag over the middle of `target`, then the drop there; true when the window took the drop.
bool dropOn(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // As file managers do: the paths as text as well.
    QStringList paths;
    for (const QUrl& url : urls) paths << url.toLocalFile();
    data.setText(paths.join('\n'));
    const QPoint at = target->rect().center();
    // A file manager offers a move as well: the window must take a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

QString tagShown(TEConfigForm& window)
{
    WindowDriver person(window);
    if (!person.openPage("Device Info")) return "<no page>";
    return person.shows("TAGNUMBER");
}

class DroppedFiles : public apptest::MainWindowSuite {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
        WindowDriver person(*window);
        ASSERT_TRUE(apptest::saveWithTag(person, file, 321));
        apptest::leaveOffline(*window);
        ASSERT_EQ(window->session().sessionMode, SessionMode::smNone);
    }
    void TearDown() override { apptest::leaveOffline(*window); }

    testsupport::TempDir folder;
    const std::string file = folder.file("dropped.kvc");
};

TEST_F(DroppedFiles, AConfigurationDroppedOnTheWindowLoadsWithItsValuesAndJoinsTheList)
{
    WindowDriver person(*window);
    person.messages.answerWith({MessageAnswer::Ok});
    ASSERT_TRUE(dropOn(window->navigationTree->viewport(), filesAt({file})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().sessionMode == SessionMode::smOffline; }, 10000));
    ASSERT_EQ(person.messages.shown().size(), 1u);
    EXPECT_EQ(person.messages.shown()[0].text.rfind("Loaded configuration from " + file, 0), 0u)
        << person.messages.shown()[0].text;
    EXPECT_EQ(tagShown(*window), "0000321");
    EXPECT_EQ(apptest::recentOffered(*window).front(), apptest::canonical(file));
}

// Dropped on the very edit the user was typing into, not yet left, the file
// asks as Load does: Cancel keeps the typed value, OK loads the file's. The
// edit never takes the file's path as its text.
TEST_F(DroppedFiles, ADropAsksBeforeReplacingUnsavedValues)
{
    WindowDriver person(*window);
    person.load(file);
    ASSERT_TRUE(person.openPage("Device Info"));
    person.click(person.control("TAGNUMBER"));
    person.retype("654");
    person.messages.answerWith({MessageAnswer::Cancel});
    const std::size_t before = person.messages.shown().size();
    ASSERT_TRUE(dropOn(person.control("TAGNUMBER"), filesAt({file})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return person.messages.shown().size() > before; }, 10000));
    EXPECT_NE(person.messages.shown()[before].text.find("was not saved"), std::string::npos)
        << person.messages.shown()[before].text;
    EXPECT_EQ(tagShown(*window), "0000654");

    person.messages.answerWith({MessageAnswer::Ok, MessageAnswer::Ok});
    ASSERT_TRUE(dropOn(person.control("TAGNUMBER"), filesAt({file})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return person.messages.shown().size() > before + 2; }, 10000));
    EXPECT_EQ(person.messages.shown()[before + 2].text.rfind("Loaded configuration from", 0), 0u);
    EXPECT_EQ(tagShown(*window), "0000321");
    EXPECT_FALSE(window->session().configChanged);
}

// A file for another model is refused as Load refuses it, and is not listed.
TEST_F(DroppedFiles, AFileForAnotherModelIsRefusedAsLoadRefusesIt)
{
    const std::string other = folder.file("other-model.kvc");
    ASSERT_TRUE(apptest::openOffline(*window, "QLM4620"));
    {
        WindowDriver person(*window);
        ASSERT_TRUE(person.save(other));
    }
    apptest::leaveOffline(*window);
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    const std::vector<std::string> listed = apptest::recentOffered(*window);
    testsupport::ScriptedMessages messages;
    ASSERT_TRUE(dropOn(window->homeSheet, filesAt({other})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().empty(); }, 10000));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Selected file is not valid for this model.");
    EXPECT_NE(window->lblModelNo->text().toStdString().find("S482"), std::string::npos)
        << window->lblModelNo->text().toStdString();
    EXPECT_EQ(apptest::recentOffered(*window), listed);
}

TEST_F(DroppedFiles, AnythingButOneConfigurationFileIsRefusedAndSaysWhy)
{
    const std::string notes = folder.write("notes.txt", "MODEL\r\n");
    const std::string folderNamedLikeAFile = folder.file("archive.kvc");
    std::filesystem::create_directory(folderNamedLikeAFile);
    struct Case {
        const char* what;
        QList<QUrl> urls;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"two files", filesAt({file, file}), "2 files were dropped; drop one configuration file (.kvc) at a time. "
                                             "Nothing was loaded."},
        {"not a .kvc", filesAt({notes}), notes + " is not a configuration file (.kvc); nothing was loaded."},
        {"not on this computer", {QUrl("https://example.com/dropped.kvc")},
         "https://example.com/dropped.kvc is not a file on this computer; nothing was loaded."},
        {"a folder", filesAt({folderNamedLikeAFile}), folderNamedLikeAFile + " is a folder, not a configuration file."},
    };
    const std::vector<std::string> listed = apptest::recentOffered(*window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowDriver person(*window);
        EXPECT_TRUE(dropOn(window->homeSheet, c.urls));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !person.messages.shown().empty(); }, 10000));
        ASSERT_EQ(person.messages.shown().size(), 1u);
        EXPECT_EQ(person.messages.shown()[0].text, c.says);
        EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
        EXPECT_EQ(apptest::recentOffered(*window), listed);
    }
}

// With a dialog open (here Save's), a drop on the window behind it is refused and the dialog stays as it was.
TEST_F(DroppedFiles, ADropWhileADialogIsOpenIsRefused)
{
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    testsupport::ScriptedMessages messages;
    bool taken = false;
    std::string status;
    ASSERT_TRUE(apptest::whileShown<TSaveExportForm>([] { window->btnSaveConfigurationClick(); },
                                                     [&](TSaveExportForm& dialog) {
                                                         taken = dropOn(window->homeSheet, filesAt({file}));
                                                         WindowDriver::settle();
                                                         status = window->StatusText(2);
                                                         dialog.reject();
                                                     }));
    WindowDriver::settle();
    EXPECT_TRUE(taken);
    EXPECT_EQ(status, " Status: the dropped file was not loaded: a dialog is open; close it first.");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_NE(tagShown(*window), "0000321");
}

// While a read runs, a drop is refused, with the status saying so; the read goes on and shows the device's values.
class DropDuringRead : public apptest::SimulatedWindowSuite {
protected:
    static void SetUpTestSuite() { startSuite({"--response-delay", "2"}); }
};

TEST_F(DropDuringRead, ADropWhileReadingIsRefusedWithAStatus)
{
    testsupport::TempDir folder;
    const std::string file = folder.file("while-reading.kvc");
    {
        ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
        WindowDriver person(*window);
        ASSERT_TRUE(apptest::saveWithTag(person, file, 9876));
        apptest::leaveOffline(*window);
    }
    WindowDriver person(*window);
    bool dropped = false;
    bool taken = false;
    std::string status;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dropped || !window->session().busy || window->session().sessionMode != SessionMode::smDevice) return;
        dropped = true;
        taken = dropOn(window->navigationTree->viewport(), filesAt({file}));
        status = window->StatusText(2);
    });
    poll.start(5);
    person.messages.answerWith({MessageAnswer::Yes});
    person.press(window->menuConnectDevice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->session().busy && dropped; }, 60000));
    poll.stop();
    WindowDriver::settle();
    ASSERT_TRUE(dropped) << "the read ended before the drop";
    EXPECT_TRUE(taken);
    EXPECT_EQ(status, " Status: the dropped file was not loaded: a device operation is running.");
    for (const platform::Message& shown : person.messages.shown())
        EXPECT_EQ(shown.text.find("Loaded configuration"), std::string::npos) << shown.text;
    EXPECT_NE(tagShown(*window), "0009876");
}

}  // namespace
