// What a screen reader would say of a window's controls: the controls it
// would find without a name, and the parameter controls it could say nothing
// more of.
#pragma once

#include "pages/Tabviewclass.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

namespace apptest {

inline QString spokenText(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(widget);
    return spoken != nullptr ? spoken->text(kind).trimmed() : QString();
}

// The controls a user can reach or press: buttons, edits, lists, pickers, the tree.
inline bool isControl(const QWidget* widget)
{
    // A spin box's inner edit is spoken as part of its box.
    if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr) return false;
    return qobject_cast<const QAbstractButton*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QTreeWidget*>(widget) != nullptr;
}

// Object names (or class names) of the visible controls under `root` that have no spoken name.
inline QStringList unnamedControls(QWidget* root)
{
    QStringList unnamed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || !isControl(widget)) continue;
        if (spokenText(widget, QAccessible::Name).isEmpty())
            unnamed << (widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName());
    }
    return unnamed;
}

// The visible edits and pickers bound to a parameter that have no spoken description.
inline QStringList undescribedParameterControls(QWidget* root)
{
    QStringList undescribed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || TabView::hintOf(widget).isEmpty()) continue;
        if (qobject_cast<QLineEdit*>(widget) == nullptr && qobject_cast<QAbstractSpinBox*>(widget) == nullptr) continue;
        if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr) continue;
        if (spokenText(widget, QAccessible::Description).isEmpty()) undescribed << widget->objectName();
    }
    return undescribed;
}

}  // namespace apptest
