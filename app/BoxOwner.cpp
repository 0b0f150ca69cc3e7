/*
 * Chooses the window a message box or file dialog opens over: a visible stay-on-top top-level
 * window wins over the plain active one, and keepAboveOwner copies that owner's on-top flag onto
 * the dialog.
 */
#include "app/BoxOwner.h"

#include <QApplication>
#include <QWidget>

namespace app {
namespace {

bool staysOnTop(const QWidget* window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

bool isStayingWindow(const QWidget* widget)
{
    if (!widget->isWindow() || !widget->isVisible() || !staysOnTop(widget)) return false;
    const Qt::WindowType type = widget->windowType();
    // Popups, tool tips and splash screens may stay on top too, but a box is never given one of
    // them as owner.
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

}  // namespace

QWidget* boxOwner()
{
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && isStayingWindow(active)) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (isStayingWindow(widget)) return widget;
    return active;
}

void keepAboveOwner(QWidget& dialog, const QWidget* owner)
{
    if (owner != nullptr && staysOnTop(owner)) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace app
