// What a screen reader would say of a window's controls: the controls it
// would find without a name, and the parameter controls it could say nothing
// more of.
#pragma once

#include "pages/Tabviewclass.h"

#include <QAbstractButton>
#include <QAccessibleInterface>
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


// What a screen reader finds wrong with the controls of a window, walking its accessibility tree as
// the reader does: each control that takes the focus and has no name, or is named by the value it
// shows, as "OBJECT-NAME: fault".
inline void misnamedUnder(QAccessibleInterface* node, QStringList& faults, int depth = 0)
{
    if (node == nullptr || depth > 40) return;
    const QAccessible::State state = node->state();
    if (state.invisible) return;
    if (state.focusable && node->role() != QAccessible::Window && node->role() != QAccessible::Dialog) {
        const QString name = node->text(QAccessible::Name).trimmed();
        const QString value = node->text(QAccessible::Value).trimmed();
        QObject* object = node->object();
        const QString who = object != nullptr && !object->objectName().isEmpty()
                                ? object->objectName()
                                : (object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                                                     : QStringLiteral("role %1").arg(int(node->role())));
        // A list, table or tree gives its name as its value too.
        const bool view = node->role() == QAccessible::List || node->role() == QAccessible::Table ||
                          node->role() == QAccessible::Tree;
        if (name.isEmpty()) faults << who + ": no name";
        else if (!view && !value.isEmpty() && name == value) faults << who + ": named by its value \"" + value + "\"";
    }
    for (int i = 0; i < node->childCount(); ++i) misnamedUnder(node->child(i), faults, depth + 1);
}

inline QStringList misnamedControls(QWidget* window)
{
    QStringList faults;
    misnamedUnder(QAccessible::queryAccessibleInterface(window), faults);
    return faults;
}

}  // namespace apptest
