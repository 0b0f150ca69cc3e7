// Taking the user to a parameter: its page shown, its control scrolled into
// view and given the focus, as a list of parameters (compare) asks for it.
#pragma once

#include <string>

class QWidget;
class TabView;
class TEConfigForm;

namespace app {

// The control the user edits the parameter with on `page`: its edit or picker,
// or the checked button of its choices (the first usable one when none is checked).
QWidget* controlOf(const TabView& page, const std::string& name);

// Shows the page that holds the parameter and focuses its control; the
// control, or null when no page of the window's configuration shows it.
QWidget* showParameter(TEConfigForm& window, const std::string& name);

}  // namespace app
