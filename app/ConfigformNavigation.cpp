// The navigation tree and the page changes it causes.
#include "app/Configform.h"

#include "pages/Tabviewclass.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

TabView* pageAt(QStackedWidget* control, int index) { return qobject_cast<TabView*>(control->widget(index)); }

}  // namespace

void TEConfigForm::ResetNavigation()
{
    navigationTree->clear();
    auto* home = new QTreeWidgetItem(navigationTree, QStringList{"Home"});
    navigationTree->setCurrentItem(home);
    ShowHomePage();
}

void TEConfigForm::ShowHomePage()
{
    pcMainPageControl->setCurrentWidget(homeSheet);
    pcMainPageControl->show();
}

void TEConfigForm::navigationTreeChange(QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    const QString text = node->text(0);
    if (text == "Home" && node->parent() == nullptr) {
        ShowHomePage();
        return;
    }
    // "Operational" and "Configuration" only group the pages below them.
    if (node->parent() == nullptr && (text == "Operational" || text == "Configuration")) return;
    pcMainPageControl->hide();
    // Each node knows its own page, so a second menu with the same title stays reachable.
    auto* page = qobject_cast<TabView*>(node->data(0, Qt::UserRole).value<QObject*>());
    if (page == nullptr || std::find(pages.begin(), pages.end(), page) == pages.end()) {
        const auto match = std::find_if(pages.begin(), pages.end(), [&](const TabView* candidate) {
            return QString::fromLocal8Bit(candidate->caption()) == text;
        });
        page = match != pages.end() ? *match : nullptr;
    }
    if (page == nullptr) return;
    SelectPage(pcMainPageControl->indexOf(page));
}

void TEConfigForm::SelectPage(int index)
{
    if (index < 0) return;
    if (pcMainPageControl->currentIndex() == index) {
        pcMainPageControl->show();
        return;
    }
    // The change itself runs the page-change handling (pageControlChanged).
    pcMainPageControl->setCurrentIndex(index);
    highlightNodeOf(pageAt(pcMainPageControl, pcMainPageControl->currentIndex()));
}

// A page chosen by a command (after a read, say) is marked in the tree too,
// without the tree running its own page change again.
void TEConfigForm::highlightNodeOf(const TabView* page)
{
    if (page == nullptr) return;
    for (QTreeWidgetItemIterator it(navigationTree); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).value<QObject*>() != page) continue;
        const QSignalBlocker blocker(navigationTree);
        navigationTree->setCurrentItem(*it);
        return;
    }
}

void TEConfigForm::pcMainPageControlChanging()
{
    pcMainPageControl->hide();
    const TabView* leaving = pageAt(pcMainPageControl, previousPageIndex_);
    if (leaving != nullptr && leaving->caption() == "Flowmeter") BuildPages();
}

void TEConfigForm::pcMainPageControlChange()
{
    const TabView* page = pageAt(pcMainPageControl, pcMainPageControl->currentIndex());
    if (page != nullptr && page->caption() == "Flowmeter")
        BuildPages();
    else if (page == nullptr || page->caption() != "Device Info")
        RefreshPages(pcMainPageControl->currentIndex());
    pcMainPageControl->show();
}

void TEConfigForm::connectPageChanges()
{
    connect(pcMainPageControl, &QStackedWidget::currentChanged, this, [this](int index) {
        if (!deletingPages_) {
            pcMainPageControlChanging();
            pcMainPageControlChange();
        }
        previousPageIndex_ = pcMainPageControl->currentIndex();
        (void)index;
    });
}
