#include "app/MenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace app {
namespace {

bool isShiftF10(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    return QKeySequence(static_cast<const QKeyEvent*>(event)->keyCombination()) == MenuKey::keys();
}

// Where the menu opens: at the text cursor of an edit, else in the middle of the control.
QPoint menuPosition(QWidget* target)
{
    const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (cursor.isValid() && target->rect().contains(cursor.center())) return cursor.bottomLeft();
    return target->rect().center();
}

}  // namespace

MenuKey::MenuKey(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }

MenuKey::~MenuKey() { qApp->removeEventFilter(this); }

bool MenuKey::eventFilter(QObject* watched, QEvent* event)
{
    if (!isShiftF10(event) || !watched->isWidgetType()) return false;
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = static_cast<QWidget*>(watched);
    const QPoint at = menuPosition(target);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), Qt::ShiftModifier);
    // Sent through the application, so a control that offers no menu passes the request to the one it sits in.
    QCoreApplication::sendEvent(target, &request);
    return true;
}

}  // namespace app
