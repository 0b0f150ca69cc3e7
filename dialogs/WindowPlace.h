// Where the program's secondary windows go on the screen. A list that leads
// into its owner's window opens beside the owner, so what it points at stays
// in sight; the communication monitor opens the first time near the main
// window without covering its tool bar, and later where the user left it. No
// window is ever put where no screen shows it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>

#include <string>

class QWidget;

namespace dialogs {

// The frame of a window of `size` beside `owner` within `area`: to the right
// when it fits there, else to the left, else on the side with more room and
// moved into the area (overlapping the owner only as much as the area forces).
QRect besideRect(const QRect& owner, const QSize& size, const QRect& area);

// Moves `window` beside `owner` on the screen that shows the owner.
void placeBeside(QWidget& window, const QWidget& owner);

// A window's frame the first time it opens near the main window `owner`: below it if the screen has room
// there, else right of it, left of it, above it; with no room anywhere, at the bottom of the screen, its top
// no higher than `keepClearTo` (the tool bar's bottom). Never larger than the screen's `area`.
QRect firstPlaceNear(const QRect& owner, int keepClearTo, const QSize& wanted, const QRect& area);

// True when enough of the frame's top (where it is dragged) lies on one of the screens to take it.
bool placeOnScreens(const QRect& frame, const QList<QRect>& screens);

// The window's place and size as a settings value (Qt's own geometry record, in base64).
std::string keptPlace(const QWidget& window);

// Puts the window back where `kept` says, when that is on a screen there is now; false leaves it as it was
// (nothing kept, a value that is no place, a place on a screen that is gone). Takes Qt's geometry record and
// the "x,y,width,height" form earlier versions kept.
bool restoreKeptPlace(QWidget& window, const std::string& kept);

}  // namespace dialogs
