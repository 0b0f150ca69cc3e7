// Where the communication monitor goes on the screen: the first time beside
// the main window, never over its tool bar; later where the user left it, as
// long as that is on a screen that still exists.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace monitor {

// The monitor's frame the first time: below the main window `owner` if the screen has room there, else
// right of it, left of it, above it; with no room anywhere, at the bottom of the screen, its top no
// higher than `keepClearTo` (the tool bar's bottom). Never larger than the screen's `area`.
QRect firstMonitorPlace(const QRect& owner, int keepClearTo, const QSize& wanted, const QRect& area);

// True when enough of the frame's top (where it is dragged) lies on one of the screens to take it.
bool placeOnScreens(const QRect& frame, const QList<QRect>& screens);

}  // namespace monitor
