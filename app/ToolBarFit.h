// The main window's width is fixed and its tool bar is full: a button more
// would slip into the bar's overflow and out of sight. The bar's buttons keep
// their pictures and captions but give up a little of the room either side of
// a caption, so every button stays on the bar.
#pragma once

class QToolBar;

namespace app {

// Fits the buttons the bar holds now; call it again after adding one.
void fitToolButtons(QToolBar& bar);

}  // namespace app
