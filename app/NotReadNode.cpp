/*
 * Marks a navigation-tree node, found by the page stored in its Qt::UserRole data, with counts of
 * unread and changed values. Each count is kept in its own data role so that either setter
 * rebuilds one tooltip and one accessible description from both.
 */
#include "app/NotReadNode.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace app {
namespace {

// These sit beside the page pointer in Qt::UserRole, so a call for one count still sees the
// other's last value.
constexpr int kNotReadRole = Qt::UserRole + 1;
constexpr int kChangedRole = Qt::UserRole + 2;

// Depth-first walk over every node: the first whose Qt::UserRole holds `page` wins; null when none
// does, and both setters then change nothing.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QObject* page)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->data(0, Qt::UserRole).value<QObject*>() == page) return *it;
    return nullptr;
}

// Both notes of a node in one tooltip and one spoken description.
void showNotes(QTreeWidgetItem* node)
{
    // For 3 not read and 1 changed: "3 values not read from the device" and "1 value changed since
    // the last read or load"; a count of 0 adds no line, and with both at 0 the tooltip and
    // description are emptied.
    QStringList notes;
    const int notRead = node->data(0, kNotReadRole).toInt();
    const int changed = node->data(0, kChangedRole).toInt();
    if (notRead == 1) notes << QStringLiteral("1 value not read from the device");
    if (notRead > 1) notes << QStringLiteral("%1 values not read from the device").arg(notRead);
    if (changed == 1) notes << QStringLiteral("1 value changed since the last read or load");
    if (changed > 1) notes << QStringLiteral("%1 values changed since the last read or load").arg(changed);
    node->setToolTip(0, notes.join('\n'));
    node->setData(0, Qt::AccessibleDescriptionRole, notes.join(QStringLiteral(". ")));
}

}  // namespace

void showNotReadCount(QTreeWidget* tree, const QObject* page, int count)
{
    QTreeWidgetItem* node = nodeOf(tree, page);
    if (node == nullptr) return;
    node->setIcon(0, count == 0 ? QIcon() : tree->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    node->setData(0, kNotReadRole, count);
    showNotes(node);
}

void showChangedCount(QTreeWidget* tree, const QObject* page, int count)
{
    QTreeWidgetItem* node = nodeOf(tree, page);
    if (node == nullptr) return;
    QFont font = node->font(0);
    font.setBold(count > 0);
    node->setFont(0, font);
    // The caption keeps its words for whoever finds the page by them; the marker is the node's data.
    node->setData(0, kChangedRole, count);
    showNotes(node);
}

}  // namespace app
