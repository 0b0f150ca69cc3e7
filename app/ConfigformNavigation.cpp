// The navigation tree and the page control.
#include "app/Configform.h"

#include <QTabWidget>
#include <QTreeWidget>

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
    if (text == "Home") {
        ShowHomePage();
        return;
    }
    // "Operational" and "Configuration" only group the pages below them.
    if (text == "Operational" || text == "Configuration") return;
    pcMainPageControl->hide();
    for (int index = 1; index < pcMainPageControl->count(); ++index) {
        if (pcMainPageControl->tabText(index) == text) {
            pcMainPageControl->setCurrentIndex(index);
            pcMainPageControl->show();
            return;
        }
    }
}

void TEConfigForm::BuildPages()
{
    if (navigationTree->topLevelItemCount() > 1) return;
    auto* operational = new QTreeWidgetItem(navigationTree, QStringList{"Operational"});
    auto* configuration = new QTreeWidgetItem(navigationTree, QStringList{"Configuration"});
    // One node per menu the model keeps; the parameter pages take their places behind the nodes.
    for (const auto& [number, title] : dataController.device.menuTitles) {
        const QString text = QString::fromLocal8Bit(title);
        new QTreeWidgetItem(number == 10 || title == "Device Info" ? operational : configuration, QStringList{text});
    }
    operational->setExpanded(true);
    configuration->setExpanded(true);
}
