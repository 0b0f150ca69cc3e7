// The user guide inside the program: F1 in a window opens the one help window
// at that window's section of the built guide, its links and history work from
// the keyboard, and a guide that is not there is said to be missing.
#include "controller/Datacontrollerclass.h"
#include "dialogs/ChangeLogDialog.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/Offlineconfigform.h"
#include "dialogs/Rwprogressform.h"
#include "dialogs/Saveform.h"
#include "modbus/Modthread.h"
#include "monitor/CommunicationMonitor.h"
#include "monitor/TrafficLog.h"
#include "platform/ProgramDirectory.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "portsetup/ScanWindow.h"
#include "portsetup/NetworkPortDialog.h"
#include "support/Screenshot.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using dialogs::HelpWindow;

// A program folder whose guide/ is the one this build wrote.
class ProgramWithGuide {
public:
    // Links guide/ of the build folder into a fresh temporary folder and makes that folder the
    // program directory, so the help code finds the built guide there.
    ProgramWithGuide()
    {
        // A directory symlink rather than a copy, so each test sees the guide exactly as this
        // build wrote it.
        std::filesystem::create_directory_symlink(std::filesystem::path(SETWRIGHT_BINARY_DIR) / "guide",
                                                  std::filesystem::path(folder.path()) / "guide");
        platform::setProgramDirectory(folder.path());
    }
    // Deletes any help window still open and clears the program directory, so the next test starts
    // with no guide window and no folder set.
    ~ProgramWithGuide()
    {
        delete dialogs::openHelpWindow();
        platform::setProgramDirectory("");
    }
    // Members are destroyed after the destructor body, so the program directory is already cleared
    // when this temporary folder goes away.
    testsupport::TempDir folder;
};

// The help window once it shows, within a bound.
HelpWindow* shownHelp()
{
    // The window may only appear after further event processing, so this polls for up to 3 seconds
    // instead of checking once. nullptr means it never became visible.
    const bool shown = QTest::qWaitFor(
        [] { return dialogs::openHelpWindow() != nullptr && dialogs::openHelpWindow()->isVisible(); }, 3000);
    return shown ? dialogs::openHelpWindow() : nullptr;
}

// F1 as a person presses it: to the widget with the focus in the active window.
void pressF1In(QWidget& window)
{
    // Showing and activating first matters: the key goes to the focus widget of the active window,
    // or to the window itself when nothing has focus.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, Qt::Key_F1);
}

// Only the file name of the page the browser shows, without folder or #section, e.g. "pages.html".
QString pageShown(const HelpWindow& help) { return QFileInfo(help.browser()->source().toLocalFile()).fileName(); }

}  // namespace

// A section renamed or dropped in the guide would leave F1 on the contents page.
TEST(HelpWindow, EverySectionTheWindowsOpenIsInTheBuiltGuide)
{
    // Each id in dialogs::help::kAll must resolve to a page. sectionUrl returns an empty URL for a
    // section no page holds, and puts the section name in the fragment of the URL.
    ProgramWithGuide program;
    for (const char* section : dialogs::help::kAll) {
        const QUrl url = HelpWindow::sectionUrl(dialogs::guideFolder(), section);
        EXPECT_FALSE(url.isEmpty()) << section << " is in no page of the guide";
    }
    EXPECT_EQ(HelpWindow::sectionUrl(dialogs::guideFolder(), "page-runtime").fileName(), "pages.html");
    EXPECT_EQ(HelpWindow::sectionUrl(dialogs::guideFolder(), "page-runtime").fragment(), "page-runtime");
    EXPECT_TRUE(HelpWindow::sectionUrl(dialogs::guideFolder(), "no-such-section").isEmpty());
    // Every kind of page lands on a section the guide has.
    for (const char* caption : {"Home", "Runtime", "Device Info", "Other", "Modbus", "Linearization", "Datalogging",
                                "Pulse Output", "Total B"})
        EXPECT_FALSE(HelpWindow::sectionUrl(dialogs::guideFolder(), dialogs::help::sectionOfPage(caption)).isEmpty())
            << caption;
}

TEST(HelpWindow, F1InAWindowOpensTheGuideAtThatWindowsSection)
{
    ProgramWithGuide program;
    // These objects only serve as constructor arguments for the windows under test and must
    // outlive them, so they live outside the loop.
    modbus::TModThread master;
    modbus::TModbus strip;
    monitor::TrafficLog traffic;
    DataController controller;
    std::string modelText, location, company;
    platform::FileRequest request;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* section;
        const char* page;
    };
    // Each case builds its window on demand, so windows are created, tested and destroyed one at a
    // time. Sections can share a page, as scan and port setup both land on port-setup.html.
    const std::vector<Case> cases = {
        {"Port Setup", [&] { return std::make_unique<modbus::TModConfigForm>(nullptr, &master); },
         dialogs::help::kPortSetup, "port-setup.html"},
        {"Add network port", [] { return std::make_unique<modbus::NetworkPortDialog>(nullptr); },
         dialogs::help::kAddNetworkPort, "network-ports.html"},
        {"scan for devices", [&] { return std::make_unique<portsetup::ScanWindow>(nullptr, strip); },
         dialogs::help::kScan, "port-setup.html"},
        {"save or export",
         [&] { return std::make_unique<TSaveExportForm>(nullptr, &location, &company, &request, [] {}); },
         dialogs::help::kSaveExport, "files.html"},
        {"offline configuration",
         [&] { return std::make_unique<TOfflineConfig>(nullptr, &modelText, &controller); },
         dialogs::help::kOfflineConfiguration, "offline-configuration.html"},
        {"progress", [] { return std::make_unique<TRWProgress>(nullptr, 5, true); }, dialogs::help::kProgress,
         "progress.html"},
        {"compare", [] { return std::make_unique<dialogs::CompareDialog>(nullptr); }, dialogs::help::kCompare,
         "compare.html"},
        {"change log", [] { return std::make_unique<dialogs::ChangeLogDialog>(nullptr); },
         dialogs::help::kChangeLog, "compare.html"},
        {"communication monitor", [&] { return std::make_unique<monitor::CommunicationMonitor>(traffic, ""); },
         dialogs::help::kMonitor, "monitor.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window = c.open();
        pressF1In(*window);
        HelpWindow* help = shownHelp();
        ASSERT_NE(help, nullptr) << "F1 opened no guide";
        EXPECT_EQ(help->shownSection(), c.section);
        EXPECT_EQ(pageShown(*help), c.page);
        // The guide may take a moment to become active, hence the wait when it is not active yet.
        EXPECT_TRUE(help->isActiveWindow() || QTest::qWaitForWindowActive(help)) << "the guide is behind";
        // A second F1 in the same run brings the same window, not another.
        pressF1In(*window);
        EXPECT_EQ(shownHelp(), help);
        // Counts help windows among all top-level widgets, so a second copy would be caught even
        // if openHelpWindow still returned the first.
        int helpWindows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow*>(top) != nullptr) ++helpWindows;
        EXPECT_EQ(helpWindows, 1);
        // Closing must clear openHelpWindow within 2 seconds, or the next case would find the old
        // window.
        help->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return dialogs::openHelpWindow() == nullptr; }, 2000))
            << "a closed guide stays";
    }
}

// A modal dialog blocks every window but the newest modal one: the guide opened from it must not be blocked.
TEST(HelpWindow, FromAModalDialogTheGuideTakesTheInput)
{
    ProgramWithGuide program;
    std::string location, company;
    platform::FileRequest request;
    TSaveExportForm save(nullptr, &location, &company, &request, [] {});
    // Application modality blocks every other window, so the guide only gets input if it becomes
    // the active modal widget.
    save.setWindowModality(Qt::ApplicationModal);
    pressF1In(save);
    HelpWindow* help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), help) << "the guide is blocked by the dialog it was opened from";
    help->close();
    save.close();
    // Opened again with no dialog in the way, it leaves the other windows free.
    ASSERT_TRUE(dialogs::showHelp(nullptr, dialogs::help::kContents));
    help = shownHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(HelpWindow, ALinkIsFollowedAndBackAndForwardReturnFromTheKeyboard)
{
    ProgramWithGuide program;
    ASSERT_TRUE(dialogs::showHelp(nullptr, dialogs::help::kContents));
    HelpWindow* help = shownHelp();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTextBrowser* browser = help->browser();
    EXPECT_EQ(pageShown(*help), "index.html");
    // The back button is found by its object name HelpBack. It starts disabled because no page has
    // been left yet.
    auto* back = help->findChild<QToolButton*>("HelpBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), "Back");
    EXPECT_FALSE(back->isEnabled()) << "nothing to go back to yet";

    // Tab walks the links of the page; Enter follows the one on Troubleshooting.
    browser->setFocus();
    bool onLink = false;
    // Each Tab selects the next link. At most 60 presses are tried, so a page without the link
    // fails instead of looping.
    for (int presses = 0; presses < 60 && !onLink; ++presses) {
        QTest::keyClick(browser, Qt::Key_Tab);
        onLink = browser->textCursor().selectedText() == "Troubleshooting";
    }
    ASSERT_TRUE(onLink) << "Tab never reached the link";
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShown(*help) == "troubleshooting.html"; }, 2000))
        << pageShown(*help).toStdString();
    EXPECT_TRUE(help->windowTitle().startsWith("Troubleshooting")) << help->windowTitle().toStdString();
    testsupport::saveScreenshot(help, "help-window-troubleshooting");
    EXPECT_TRUE(back->isEnabled());

    // Alt+Left and Alt+Right step back and forward through the history; Alt+Home further down
    // returns to the contents page.
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShown(*help) == "index.html"; }, 2000));
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShown(*help) == "troubleshooting.html"; }, 2000));

    // A section inside another page, then the contents again.
    ASSERT_TRUE(dialogs::showHelp(nullptr, "permission-denied"));
    EXPECT_EQ(help->shownSection(), "permission-denied");
    QTest::keyClick(browser, Qt::Key_Home, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageShown(*help) == "index.html"; }, 2000));
}

TEST(HelpWindow, AGuideThatIsNotThereIsSaidAndNoWindowOpens)
{
    // An empty program folder has no guide/ subfolder at all.
    testsupport::TempDir empty;
    platform::setProgramDirectory(empty.path());
    // Collects the messages the program shows, so the test can read the one warning.
    testsupport::ScriptedMessages messages;
    dialogs::CompareDialog window(nullptr);
    pressF1In(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown().empty(); }, 2000)) << "nothing was said";
    ASSERT_EQ(messages.shown().size(), 1u);
    const platform::Message said = messages.shown().front();
    EXPECT_EQ(said.title, "User guide");
    // The text names the folder that was searched: the program directory with /guide appended.
    EXPECT_EQ(said.text, "The user guide is not installed: " + empty.path() + "/guide holds no guide.");
    EXPECT_EQ(said.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(dialogs::openHelpWindow(), nullptr);
    // No ProgramWithGuide is used here, so the program directory is cleared by hand.
    platform::setProgramDirectory("");
}
