// The page set of the main window: one page per menu behind the navigation
// tree, page changes through the tree, and a picture of every page of every
// shipped model.
#include "app/Configform.h"
#include "definitions/Parameterclass.h"
#include "pages/Tabviewclass.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "ScreenReaderNames.h"

#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

class Pages : public apptest::MainWindowSuite {
protected:
    void TearDown() override { apptest::leaveOffline(*window); }

    static QTreeWidgetItem* node(const QString& text)
    {
        const auto found = window->navigationTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    static TabView* shownPage() { return qobject_cast<TabView*>(window->pcMainPageControl->currentWidget()); }

    testsupport::ScriptedMessages messages;
};

TEST_F(Pages, OfflineConfigurationBuildsOnePagePerMenuBehindTheTree)
{
    ASSERT_TRUE(apptest::openOffline(*window, "T263-P"));
    const auto& titles = window->dataController.device.menuTitles;
    ASSERT_EQ(window->pages().size(), titles.size());
    std::size_t position = 0;
    for (const auto& [number, title] : titles) {
        const TabView* page = window->pages()[position++];
        EXPECT_EQ(page->menuNumber(), number);
        EXPECT_EQ(page->caption(), title);
        EXPECT_EQ(window->pcMainPageControl->indexOf(const_cast<TabView*>(page)), static_cast<int>(position));
        EXPECT_EQ(page->hooks().changed, &window->session().configChanged);
        // Every page's device operations (clock writes, clear buttons) hold the window's busy guard.
        EXPECT_EQ(page->hooks().busy, &window->session().busy);
        EXPECT_EQ(page->hooks().refresh, number == 10 ? &window->session().runtimeRefreshActive : nullptr);
    }
    // The first page under "Operational" is shown after the set-up.
    EXPECT_EQ(shownPage(), window->pages().front());
    EXPECT_TRUE(window->pcMainPageControl->isVisible());
    // An offline page has no command buttons.
    EXPECT_EQ(window->findChild<QPushButton*>("btnRefresh"), nullptr);
    EXPECT_EQ(window->findChild<QPushButton*>("btnRestartUnit"), nullptr);

    window->navigationTree->setCurrentItem(node("Ticket"));
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->caption(), "Ticket");
    // The group nodes leave the page shown as it is.
    window->navigationTree->setCurrentItem(node("Operational"));
    EXPECT_EQ(shownPage()->caption(), "Ticket");
    EXPECT_TRUE(window->pcMainPageControl->isVisible());
    window->navigationTree->setCurrentItem(node("Home"));
    EXPECT_EQ(window->pcMainPageControl->currentWidget(), window->homeSheet);
    EXPECT_TRUE(messages.shown().empty());

    // Leaving the configuration takes the pages away with the tree.
    apptest::leaveOffline(*window);
    EXPECT_TRUE(window->pages().empty());
    EXPECT_EQ(window->pcMainPageControl->count(), 1);
    EXPECT_EQ(window->navigationTree->topLevelItemCount(), 1);
}

// Index 3 rebuilds the pages at positions 1 to 4 and not the first; index 7 refreshes only its page.
TEST_F(Pages, PageChangesRebuildOrRefreshByIndex)
{
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    ASSERT_GE(window->pages().size(), 8u);
    std::vector<int> before;
    for (const TabView* page : window->pages()) before.push_back(page->buildCount());

    window->SelectPage(3);
    EXPECT_EQ(window->pcMainPageControl->currentIndex(), 3);
    // The tree marks the page a command chose.
    ASSERT_NE(window->navigationTree->currentItem(), nullptr);
    EXPECT_EQ(window->navigationTree->currentItem()->data(0, Qt::UserRole).value<QObject*>(),
              window->pcMainPageControl->widget(3));
    EXPECT_EQ(window->pages()[0]->buildCount(), before[0]);
    for (std::size_t position = 1; position <= 4; ++position)
        EXPECT_EQ(window->pages()[position]->buildCount(), before[position] + 1) << position;
    EXPECT_EQ(window->pages()[5]->buildCount(), before[5]);

    // A value changed behind a page's back shows once the page is selected: page 7 by its own refresh, pages 1 and
    // 10 (the first is no rebuilt page) beside the rebuild of the pages that follow the first pages' values.
    const auto shownText = [](const TabView* page, const Parameter* parameter) -> std::optional<QString> {
        const QString name = QString::fromStdString(parameter->name);
        if (const auto* edit = page->findChild<QLineEdit*>(name)) return edit->text();
        if (const auto* label = page->findChild<QLabel*>(name)) return label->text();
        return std::nullopt;
    };
    std::vector<int> checked;
    for (const int index : {7, 1, 10}) {
        if (static_cast<std::size_t>(index) > window->pages().size()) continue;
        const TabView* page = window->pages()[static_cast<std::size_t>(index - 1)];
        Parameter* parameter = nullptr;
        for (Parameter* candidate : window->dataController.ParametersOfMenu(page->menuNumber()))
            if (!candidate->hasChoices() && !candidate->isText() && shownText(page, candidate)) {
                parameter = candidate;
                break;
            }
        if (parameter == nullptr) continue;
        parameter->setValue(4321);
        parameter->setFloatValue(4321.0f);
        std::vector<int> counts;
        for (const TabView* each : window->pages()) counts.push_back(each->buildCount());
        window->SelectPage(index);
        const bool layoutFollows = index != 7;
        for (std::size_t position = 0; position < window->pages().size(); ++position)
            EXPECT_EQ(window->pages()[position]->buildCount(),
                      counts[position] + (layoutFollows && position >= 1 && position <= 4 ? 1 : 0))
                << "index " << index << ", page " << position;
        // Shown with the parameter's decimals and unit: "43.21 l" is 4321 too.
        const QString shown = shownText(page, parameter).value_or("");
        EXPECT_TRUE(QString(shown).remove(QRegularExpression("[^0-9]")).contains("4321"))
            << "index " << index << ", " << parameter->name << " shows " << shown.toStdString();
        checked.push_back(index);
    }
    EXPECT_EQ(checked, (std::vector<int>{7, 1, 10}));
}

TEST_F(Pages, ACommandAppliesTheLimitsOfTheEditBeingTypedInFirst)
{
    // Tool buttons and shortcuts leave the focus in the edit: its limits must apply before the command reads values.
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    QLineEdit* edit = nullptr;
    for (std::size_t position = 0; position < window->pages().size() && edit == nullptr; ++position)
        if ((edit = window->pages()[position]->findChild<QLineEdit*>("COMADDRESS")) != nullptr)
            window->SelectPage(static_cast<int>(position) + 1);
    ASSERT_NE(edit, nullptr);
    window->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 2000));
    edit->selectAll();
    QTest::keyClicks(edit, "300");
    const Parameter* address = window->dataController.FindParameter("COMADDRESS");
    ASSERT_NE(address, nullptr);
    ASSERT_EQ(address->value, 300);

    ASSERT_TRUE(window->menuSaveDefaultConfig->isEnabled());
    messages.answerWith({platform::MessageAnswer::No});
    window->menuSaveDefaultConfig->trigger();
    EXPECT_LT(address->value, 300);
    EXPECT_EQ(edit->text().toLongLong(), address->value);
}

TEST_F(Pages, TwoMenusWithOneTitleStayReachableEach)
{
    ASSERT_TRUE(apptest::openOffline(*window, "T263-P"));
    // A second menu with the title of the first configuration page, as a definition may have it.
    window->dataController.device.menuTitles[99] = "Total";
    window->DeletePages();
    window->ResetNavigation();
    window->BuildPages();
    const auto nodes = window->navigationTree->findItems("Total", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 2);
    window->navigationTree->setCurrentItem(nodes[0]);
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->menuNumber(), 11);
    window->navigationTree->setCurrentItem(nodes[1]);
    EXPECT_EQ(shownPage()->menuNumber(), 99);
}

// A picture of every page of every shipped model, for a person to look at.
TEST_F(Pages, EveryPageOfEveryShippedModel)
{
    DataController library;
    int pictures = 0;
    for (const std::string& name : library.ListModelNames()) {
        const auto open = name.find('(');
        const std::string id = open == std::string::npos ? name : name.substr(open + 1, name.find(')') - open - 1);
        for (const std::string& version : library.ListFirmwareVersions(library.FindModelKeyById(id))) {
            SCOPED_TRACE(name + " " + version);
            ASSERT_TRUE(apptest::openOffline(*window, name, version));
            ASSERT_EQ(window->session().sessionMode, SessionMode::smOffline);
            ASSERT_FALSE(window->pages().empty());
            for (TabView* page : window->pages()) {
                QTreeWidgetItem* pageNode = nullptr;
                for (QTreeWidgetItemIterator it(window->navigationTree); *it != nullptr; ++it)
                    if ((*it)->data(0, Qt::UserRole).value<QObject*>() == page) pageNode = *it;
                ASSERT_NE(pageNode, nullptr);
                window->navigationTree->setCurrentItem(pageNode);
                ASSERT_EQ(shownPage(), page);
                QApplication::processEvents();
                // Every control of the window has a name a screen reader says; a parameter's edit says what it takes.
                EXPECT_EQ(apptest::unnamedControls(window.get()).join(", ").toStdString(), "") << page->caption();
                EXPECT_EQ(apptest::undescribedParameterControls(page).join(", ").toStdString(), "") << page->caption();
                EXPECT_EQ(apptest::misnamedControls(window.get()).join(", ").toStdString(), "") << page->caption();
                // A page its rules leave empty says what would fill it.
                const auto* emptyNote = page->findChild<QLabel*>("emptyNote");
                ASSERT_NE(emptyNote, nullptr);
                if (page->boxes().empty()) {
                    EXPECT_TRUE(emptyNote->isVisible()) << page->caption();
                    EXPECT_TRUE(emptyNote->text().startsWith("Nothing to set here now: these settings show when "))
                        << page->caption() << ": " << emptyNote->text().toStdString();
                } else {
                    EXPECT_FALSE(emptyNote->isVisible()) << page->caption();
                }
                for (const QLabel* note : page->findChildren<QLabel*>(QRegularExpression("^note"))) {
                    const Parameter* parameter = page->parameterOf(note);
                    EXPECT_FALSE(parameter != nullptr && parameter->isText() && note->isVisibleTo(page))
                        << "a note beside the text " << parameter->name << ": " << note->text().toStdString();
                }
                // Whatever a box holds fits in it, and boxes side by side end where a box across the page
                // ends: the page's right edge is one straight line.
                int left = page->flowPanel()->width();
                for (const QGroupBox* box : page->boxes()) left = std::min(left, box->x());
                for (const QGroupBox* box : page->boxes()) {
                    if (box->layout() != nullptr) {
                        EXPECT_LE(box->layout()->sizeHint().width(), box->width()) << box->objectName().toStdString();
                    }
                    if (box->x() > left) {
                        EXPECT_EQ(box->x() + box->width(), left + TabView::kFullWidth)
                            << page->caption() << " " << box->objectName().toStdString();
                    }
                }
                std::string file = "page-" + name + "-" + version + "-" + std::to_string(page->menuNumber()) + "-" +
                                   page->caption();
                for (char& c : file)
                    if (c == ' ' || c == '/' || c == ':' || c == '(' || c == ')') c = '_';
                EXPECT_FALSE(testsupport::saveScreenshot(window.get(), QString::fromStdString(file)).isEmpty());
                ++pictures;
            }
            apptest::leaveOffline(*window);
        }
    }
    EXPECT_GT(pictures, 100);
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
}

// S618-P's "Total B" holds settings only for a dual K-factor set by hand. Left empty, the page says so
// in the words of the settings that would fill it; set as it says, it fills.
TEST_F(Pages, AnEmptyPageSaysWhatWouldFillItAndFillsWhenThatIsSet)
{
    ASSERT_TRUE(apptest::openOffline(*window, "S618-P"));
    const auto open = [](const char* caption) {
        QTreeWidgetItem* pageNode = node(caption);
        if (pageNode == nullptr) return static_cast<TabView*>(nullptr);
        QTreeWidget* tree = window->navigationTree;
        tree->scrollToItem(pageNode);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(pageNode).center());
        QApplication::processEvents();
        return shownPage();
    };
    TabView* totalB = open("Total B");
    ASSERT_NE(totalB, nullptr);
    ASSERT_EQ(totalB->caption(), "Total B");
    EXPECT_TRUE(totalB->boxes().empty());
    const auto* note = totalB->findChild<QLabel*>("emptyNote");
    ASSERT_TRUE(note != nullptr && note->isVisible());
    EXPECT_EQ(note->text().toStdString(), "Nothing to set here now: these settings show when K-factor mode is Dual and "
                                          "Automatic K-factor unit is Off.");
    testsupport::saveScreenshot(window.get(), "empty-page-total-b");

    // As the note says, on the flowmeter's page: the K-factor mode Dual, the automatic unit Off.
    TabView* flowmeter = open("Flowmeter");
    ASSERT_NE(flowmeter, nullptr);
    const auto choose = [&](const char* parameter, const char* text) {
        for (QRadioButton* button : shownPage()->findChildren<QRadioButton*>())
            if (TabView::hintOf(button) == parameter && button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    messages.answerWith({platform::MessageAnswer::Ok, platform::MessageAnswer::Ok});
    ASSERT_TRUE(choose("FLOWMTRKFACT", "Dual"));
    ASSERT_TRUE(choose("FLOWMTRAUTOKUNIT", "Off"));
    totalB = open("Total B");
    ASSERT_NE(totalB, nullptr);
    EXPECT_FALSE(totalB->boxes().empty());
    EXPECT_FALSE(totalB->findChild<QLabel*>("emptyNote")->isVisible());
}

}  // namespace
