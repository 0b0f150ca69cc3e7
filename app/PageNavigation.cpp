/*
 * Keeps the navigation tree and the page control in step. Tree nodes carry their page in
 * Qt::UserRole, and refresh relies on pages_[i] being page control index i + 1. Each change of the
 * control's current index runs the page-change callback, except while deleteAll is taking pages
 * out. reset leaves only Home, addPages adds the two groups and the page nodes, follow and select
 * move the shown page, and refresh re-applies values.
 */
#include "app/PageNavigation.h"

#include "pages/Tabviewclass.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <array>
#include <utility>

namespace app {

PageNavigation::PageNavigation(QTreeWidget& tree, QStackedWidget& pageControl, QWidget& homeSheet,
                               std::function<void()> pageChange)
    : tree_(tree), pageControl_(pageControl), homeSheet_(homeSheet)
{
    // previousIndex_ is updated only after the callback, so inside pageChange previousPage() still
    // gives the page shown before this change.
    connect(&pageControl_, &QStackedWidget::currentChanged, this, [this, pageChange = std::move(pageChange)](int) {
        if (!deleting_) pageChange();
        previousIndex_ = pageControl_.currentIndex();
    });
}

TabView* PageNavigation::pageAt(int index) const { return qobject_cast<TabView*>(pageControl_.widget(index)); }

void PageNavigation::reset()
{
    // Every node goes, the groups included, so addPages' guard lets it add them again; pages_ is
    // left as it is.
    tree_.clear();
    auto* home = new QTreeWidgetItem(&tree_, QStringList{"Home"});
    tree_.setCurrentItem(home);
    showHome();
}

void PageNavigation::showHome()
{
    pageControl_.setCurrentWidget(&homeSheet_);
    pageControl_.show();
}

void PageNavigation::follow(QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    const QString text = node->text(0);
    // Only the top-level Home shows the home sheet; a node titled Home inside a group falls
    // through to the page lookup.
    if (text == "Home" && node->parent() == nullptr) {
        showHome();
        return;
    }
    // "Operational" and "Configuration" only group the pages below them.
    if (node->parent() == nullptr && (text == "Operational" || text == "Configuration")) return;
    pageControl_.hide();
    // Each node knows its own page, so a second menu with the same title stays reachable.
    auto* page = qobject_cast<TabView*>(node->data(0, Qt::UserRole).value<QObject*>());
    // A node whose stored page is not in pages_ falls back to the first page whose caption equals
    // the node's text; with neither, the function returns with the control still hidden.
    if (page == nullptr || std::find(pages_.begin(), pages_.end(), page) == pages_.end()) {
        const auto match = std::find_if(pages_.begin(), pages_.end(), [&](const TabView* candidate) {
            return QString::fromLocal8Bit(candidate->caption()) == text;
        });
        page = match != pages_.end() ? *match : nullptr;
    }
    if (page == nullptr) return;
    select(pageControl_.indexOf(page));
}

void PageNavigation::select(int index)
{
    // A negative index, which indexOf gives for a widget not in the control, is ignored.
    if (index < 0) return;
    // The same index fires no currentChanged, so the control is only shown again and the
    // page-change handling does not run.
    if (pageControl_.currentIndex() == index) {
        pageControl_.show();
        return;
    }
    // The change itself runs the page-change handling.
    pageControl_.setCurrentIndex(index);
    highlightNodeOf(pageAt(pageControl_.currentIndex()));
}

// A page chosen by a command (after a read, say) is marked in the tree too.
void PageNavigation::highlightNodeOf(const TabView* page)
{
    if (page == nullptr) return;
    for (QTreeWidgetItemIterator it(&tree_); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<QObject*>() != page) continue;
        // The blocker keeps the tree from emitting its change signals for this selection, so
        // nothing connected to them runs.
        const QSignalBlocker blocker(&tree_);
        tree_.setCurrentItem(*it);
        return;
    }
}

void PageNavigation::selectFirstOperational()
{
    // Top-level index 1 is Operational, as addPages creates it right after Home. This selection is
    // not blocked, so the tree's own signals do run.
    QTreeWidgetItem* operational = tree_.topLevelItemCount() > 1 ? tree_.topLevelItem(1) : nullptr;
    if (operational != nullptr && operational->childCount() > 0) tree_.setCurrentItem(operational->child(0));
}

void PageNavigation::addPages(const std::map<std::int32_t, std::string>& menuTitles, const PageMaker& make)
{
    // More than one top-level node means the groups already exist; a second call adds nothing
    // until reset clears the tree.
    if (tree_.topLevelItemCount() > 1) return;
    auto* operational = new QTreeWidgetItem(&tree_, QStringList{"Operational"});
    auto* configuration = new QTreeWidgetItem(&tree_, QStringList{"Configuration"});
    // The map iterates in ascending menu number. A number that already has a page gets no new page
    // and no new node.
    for (const auto& [number, title] : menuTitles) {
        const auto existing = std::find_if(pages_.begin(), pages_.end(),
                                           [number = number](const TabView* page) { return page->menuNumber() == number; });
        if (existing != pages_.end()) {
            // Pages whose content depends on values of other menus.
            if (title == "Ticket" || title == "Total B" || title == "Flow Rate B") (*existing)->RebuildPage();
            continue;
        }
        const bool deviceInfo = title == "Device Info";
        // `first` is true only for the first page made since pages_ was last emptied.
        TabView* page = make(number, pages_.empty(), deviceInfo);
        pages_.push_back(page);
        // Menu 10 and the Device Info menu go under Operational; every other menu goes under
        // Configuration.
        auto* node = new QTreeWidgetItem(number == 10 || deviceInfo ? operational : configuration,
                                         QStringList{QString::fromLocal8Bit(title)});
        node->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(page));
    }
    operational->setExpanded(true);
    configuration->setExpanded(true);
}

void PageNavigation::refresh(int index)
{
    if (index == -1) {
        for (TabView* page : pages_) {
            page->UpdatePageValues();
            page->UpdatePulseInfo();
        }
    } else if ((index >= 1 && index <= 5) || index == 10) {
        // The pages whose layout follows the first pages' values.
        constexpr std::array<std::size_t, 4> rebuilt = {2, 1, 3, 4};
        for (const std::size_t position : rebuilt)
            if (position < pages_.size()) pages_[position]->RebuildPage();
        for (TabView* page : pages_) page->UpdatePulseInfo();
        // The page being shown is brought up to date too when it was not among the rebuilt ones.
        const auto shown = static_cast<std::size_t>(index - 1);
        if (shown < pages_.size() && std::find(rebuilt.begin(), rebuilt.end(), shown) == rebuilt.end())
            pages_[shown]->UpdatePageValues();
    } else if (index > 0 && static_cast<std::size_t>(index - 1) < pages_.size()) {
        TabView* page = pages_[static_cast<std::size_t>(index - 1)];
        page->UpdatePageValues();
        page->UpdatePulseInfo();
    }
}

void PageNavigation::deleteAll()
{
    // While this is set, the currentChanged that removeWidget may emit skips pageChange, though
    // previousIndex_ is still updated.
    deleting_ = true;
    for (TabView* page : pages_) {
        pageControl_.removeWidget(page);
        page->hide();
        // A page's own handler may be what led here.
        page->deleteLater();
    }
    pages_.clear();
    deleting_ = false;
    // Taken again after the loop so that previousPage() gives what the control shows now, not a
    // removed page.
    previousIndex_ = pageControl_.currentIndex();
}

}  // namespace app
