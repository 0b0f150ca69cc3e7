// Where a list that leads into its owner's window opens: beside the owner, not
// over it, so what the list points at stays in sight; on the owner's screen,
// and never off every screen.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace dialogs {

// The frame of a window of `size` beside `owner` within `area`: to the right
// when it fits there, else to the left, else on the side with more room and
// moved into the area (overlapping the owner only as much as the area forces).
QRect besideRect(const QRect& owner, const QSize& size, const QRect& area);

// Moves `window` beside `owner` on the screen that shows the owner.
void placeBeside(QWidget& window, const QWidget& owner);

}  // namespace dialogs
