#include "app/NotReadNode.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace app {

void showNotReadCount(QTreeWidget* tree, const QObject* page, int count)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, Qt::UserRole).value<QObject*>() != page) continue;
        if (count == 0) {
            node->setIcon(0, QIcon());
            node->setToolTip(0, QString());
        } else {
            node->setIcon(0, tree->style()->standardIcon(QStyle::SP_MessageBoxWarning));
            node->setToolTip(0, count == 1 ? QStringLiteral("1 value not read from the device")
                                           : QStringLiteral("%1 values not read from the device").arg(count));
        }
        node->setData(0, Qt::UserRole + 1, count);
        return;
    }
}

}  // namespace app
