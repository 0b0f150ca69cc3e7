#include "dialogs/BesideOwner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dialogs {

QRect besideRect(const QRect& owner, const QSize& size, const QRect& area)
{
    QRect placed(QPoint(0, 0), size.boundedTo(area.size()));
    const int roomRight = area.right() - owner.right();
    const int roomLeft = owner.left() - area.left();
    if (roomRight >= placed.width()) placed.moveLeft(owner.right() + 1);
    else if (roomLeft >= placed.width()) placed.moveRight(owner.left() - 1);
    else if (roomRight >= roomLeft) placed.moveRight(area.right());
    else placed.moveLeft(area.left());
    // An owner partly or wholly off the screens does not take the list with it.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(owner.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

void placeBeside(QWidget& window, const QWidget& owner)
{
    const QRect ownerFrame = owner.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(ownerFrame.center());
    if (screen == nullptr) screen = owner.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame's extra (title bar, borders) is the window manager's; the size asked for is the window's own.
    const QSize extra = window.frameGeometry().size() - window.size();
    const QRect frame = besideRect(ownerFrame, window.size() + extra, screen->availableGeometry());
    window.resize(frame.size() - extra);
    window.move(frame.topLeft());
}

}  // namespace dialogs
