// The navigation tree and the page control beside it: the parameter pages of
// the current model, a node for each, which page is shown, and the handling
// that runs around every change of the shown page. The list of pages lives
// here; the pages themselves belong to the page control.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TabView;

namespace app {

class PageNavigation : public QObject {
    Q_OBJECT
public:
    // Makes the page of menu `number`, linked to its window; `first` when it is the first page made.
    using PageMaker = std::function<TabView*(int number, bool first, bool deviceInfo)>;

    // `pageChange` runs after every change of the shown page but those caused by pages leaving the control.
    PageNavigation(QTreeWidget& tree, QStackedWidget& pageControl, QWidget& homeSheet, std::function<void()> pageChange);

    // In the page control's order: page index i + 1 is pages()[i] (index 0 is the home page).
    const std::vector<TabView*>& pages() const { return pages_; }
    // The page at `index` of the page control; null for the home page.
    TabView* pageAt(int index) const;
    // The page the control showed before its latest change.
    TabView* previousPage() const { return pageAt(previousIndex_); }

    // The tree back to its single node "Home", selected, with the home page shown.
    void reset();
    void showHome();
    // The page of a node chosen in the tree, or the home page; the group nodes change nothing.
    void follow(QTreeWidgetItem* node);
    // Makes page control index `index` active; the page-change handling runs when it changes.
    void select(int index);
    // The node of `page` selected without the tree running its own page change again.
    void highlightNodeOf(const TabView* page);
    // The node of the first page under "Operational", when there is one.
    void selectFirstOperational();

    // When the tree holds no more than "Home": the groups, and for each menu without a page a page and its
    // node; the pages whose content depends on values of other menus are rebuilt.
    void addPages(const std::map<std::int32_t, std::string>& menuTitles, const PageMaker& make);
    // Values and rules re-applied: `index` is the active page index, -1 for all pages.
    void refresh(int index);
    // Every page out of the control (deleted once the running handler is over); no page change.
    void deleteAll();

private:
    QTreeWidget& tree_;
    QStackedWidget& pageControl_;
    QWidget& homeSheet_;
    std::vector<TabView*> pages_;
    // The page control has no "changing" event of its own: the index before a change.
    int previousIndex_ = 0;
    // Pages leaving the page control are no page change.
    bool deleting_ = false;
};

}  // namespace app
