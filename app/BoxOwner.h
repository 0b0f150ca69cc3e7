// The window a message box or file dialog of the program opens over.
//
// A transfer's progress window stays on top of every other window, its result
// too, until it is closed. A box owned by the main window would open under it,
// modal, with its buttons covered: to a mouse user the program would look
// frozen. So while such a window is visible, the box is owned by it and stays
// on top as well, which keeps the box in front of it.
#pragma once

class QWidget;

namespace app {

// The visible window of the program that stays on top (the active one when
// there are several), else the active window; may be null.
QWidget* boxOwner();

// Gives `dialog` (a top-level dialog owned by `owner`) the owner's place on top.
void keepAboveOwner(QWidget& dialog, const QWidget* owner);

}  // namespace app
