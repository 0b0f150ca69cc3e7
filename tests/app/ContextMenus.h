// Context menus as a person uses them: asked for by the mouse or the menu
// key, an entry chosen by its text with a click.
#pragma once

#include "support/WindowDriver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

namespace apptest {

// Chooses the entry of the context menu that came up; false when no menu came up or the entry
// was not offered or not enabled.
inline bool chooseFromOpenMenu(const QString& entry)
{
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3000))
        return false;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == entry) chosen = action;
    if (chosen == nullptr || !chosen->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    testsupport::WindowDriver::settle();
    return true;
}

// Asks the widget for its context menu, by the mouse at `at` or by the keyboard, and chooses the
// entry of the menu that comes up; false when it was not offered or not enabled. The offscreen
// platform turns neither a right click nor the menu key into the event a desktop sends, so that
// event is sent here as the desktop would.
inline bool chooseFromContextMenu(QWidget* widget, const QPoint& at, const QString& entry,
                                  QContextMenuEvent::Reason by = QContextMenuEvent::Mouse)
{
    QContextMenuEvent asked(by, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &asked);
    return chooseFromOpenMenu(entry);
}

}  // namespace apptest
