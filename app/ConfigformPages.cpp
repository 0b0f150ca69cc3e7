// Building, refreshing and deleting the parameter pages of the current model.
#include "app/Configform.h"

#include "app/ChangedMarks.h"
#include "app/NotReadNode.h"

#include "pages/Tabviewclass.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <array>

void TEConfigForm::BuildPages()
{
    if (navigationTree->topLevelItemCount() <= 1) {
        auto* operational = new QTreeWidgetItem(navigationTree, QStringList{"Operational"});
        auto* configuration = new QTreeWidgetItem(navigationTree, QStringList{"Configuration"});
        for (const auto& [number, title] : dataController.device.menuTitles) {
            const auto existing = std::find_if(pages.begin(), pages.end(),
                                               [number = number](const TabView* page) { return page->menuNumber() == number; });
            if (existing != pages.end()) {
                // Pages whose content depends on values of other menus.
                if (title == "Ticket" || title == "Total B" || title == "Flow Rate B") (*existing)->RebuildPage();
                continue;
            }
            const bool deviceInfo = title == "Device Info";
            auto* page = new TabView(pcMainPageControl, pcMainPageControl, &dataController, pages.empty(), deviceInfo,
                                     number, number == 10 ? &runtimeRefreshActive : nullptr);
            pages.push_back(page);
            // Every page's device operations hold the window's busy guard.
            PageHooks hooks = page->hooks();
            hooks.busy = &busy;
            hooks.workAreaEnabler = [this](bool enabled) { setWorkAreaEnabled(enabled); };
            hooks.updateIdentification = [this] { UpdateIdentification(); };
            hooks.unitStatusNote = [this](const std::string& status, const std::string& explanation) {
                lblUnitStatus->setText(QString::fromLocal8Bit(status));
                lblUnitStatus->setToolTip(QString::fromLocal8Bit(explanation));
                lblUnitStatus->setAccessibleDescription(QString::fromLocal8Bit(explanation));
            };
            // A factory reset reads the device anew; the window then is as after a Read, on the same page.
            hooks.readDevice = [this] {
                selectOperationalAfterRead = false;
                readConfigurationShown();
            };
            hooks.changed = &configChanged;
            page->setHooks(std::move(hooks));
            auto* node = new QTreeWidgetItem(number == 10 || deviceInfo ? operational : configuration,
                                             QStringList{QString::fromLocal8Bit(title)});
            node->setData(0, Qt::UserRole, QVariant::fromValue<QObject*>(page));
            connect(page, &TabView::notReadCountChanged, this,
                    [this, page](int count) { app::showNotReadCount(navigationTree, page, count); });
            if (auto* marks = findChild<app::ChangedMarks*>()) marks->watch(page);
        }
        operational->setExpanded(true);
        configuration->setExpanded(true);
    }
    RefreshPages(-1);
}

void TEConfigForm::RefreshPages(int index)
{
    if (index == -1) {
        for (TabView* page : pages) {
            page->UpdatePageValues();
            page->UpdatePulseInfo();
        }
    } else if ((index >= 1 && index <= 5) || index == 10) {
        // The pages whose layout follows the first pages' values.
        constexpr std::array<std::size_t, 4> rebuilt = {2, 1, 3, 4};
        for (const std::size_t position : rebuilt)
            if (position < pages.size()) pages[position]->RebuildPage();
        for (TabView* page : pages) page->UpdatePulseInfo();
        // The page being shown is brought up to date too when it was not among the rebuilt ones.
        const auto shown = static_cast<std::size_t>(index - 1);
        if (shown < pages.size() && std::find(rebuilt.begin(), rebuilt.end(), shown) == rebuilt.end())
            pages[shown]->UpdatePageValues();
    } else if (index > 0 && static_cast<std::size_t>(index - 1) < pages.size()) {
        TabView* page = pages[static_cast<std::size_t>(index - 1)];
        page->UpdatePageValues();
        page->UpdatePulseInfo();
    }
    UpdateIdentification();
}

void TEConfigForm::DeletePages()
{
    deletingPages_ = true;
    for (TabView* page : pages) {
        pcMainPageControl->removeWidget(page);
        page->hide();
        // A page's own handler may be what led here.
        page->deleteLater();
    }
    pages.clear();
    deletingPages_ = false;
    previousPageIndex_ = pcMainPageControl->currentIndex();
}
