// F1 in the main window opens the user guide at what the window shows: the home page, the page of settings in
// view (its kind's section), or the find field while it is open.
#include "OfflineSession.h"
#include "GuideWindowSuite.h"
#include "WindowFixture.h"
#include "app/Configform.h"
#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "pages/Tabviewclass.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class HelpOnF1 : public apptest::GuideWindowSuite {
protected:
    // F1 as a person presses it, to whatever has the focus in the main window; the section the guide opened at.
    static std::string sectionAfterF1()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_F1);
        dialogs::HelpWindow* help = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (help = dialogs::openHelpWindow()) != nullptr && help->isVisible(); },
                                    5000));
        if (help == nullptr) return "";
        const std::string section = help->shownSection().toStdString();
        help->close();
        return section;
    }

};

TEST_F(HelpOnF1, OpensTheSectionOfWhatTheWindowShows)
{
    EXPECT_EQ(sectionAfterF1(), dialogs::help::kHome);

    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    const struct {
        const char* caption;
        const char* section;
    } pages[] = {
        {"Runtime", dialogs::help::kPageRuntime},
        {"Flowmeter", dialogs::help::kPageSettings},
        {"Device Info", dialogs::help::kPageDeviceInfo},
        {"Modbus", dialogs::help::kPageModbus},
    };
    for (const auto& page : pages) {
        // The page chosen in the tree, and the focus on the tree, as a person leaves it after a click.
        const QList<QTreeWidgetItem*> nodes =
            window->navigationTree->findItems(page.caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(nodes.isEmpty()) << page.caption;
        window->navigationTree->setFocus();
        window->navigationTree->setCurrentItem(nodes.front());
        const auto* shown = qobject_cast<const TabView*>(window->pcMainPageControl->currentWidget());
        ASSERT_NE(shown, nullptr) << page.caption;
        ASSERT_EQ(shown->caption(), page.caption);
        EXPECT_EQ(sectionAfterF1(), page.section) << page.caption;
    }

    // The find field open: its own section.
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(sectionAfterF1(), dialogs::help::kFind);
    apptest::leaveOffline(*window);
}

}  // namespace
