// Values the program puts into the configuration for the user (kept after a
// failed write, taken over from a comparison, undone or redone) go in menu by
// menu through the page that shows them, so that its editing rules follow as
// they follow an edit; a menu without a page has no rules, and its records
// take the values as they are.
#pragma once

#include <functional>
#include <vector>

class Parameter;
class TabView;
class TEConfigForm;

namespace app {

struct ValueRoute {
    // The values of one menu, given to its page.
    std::function<void(TabView& page, const std::vector<Parameter*>& parameters)> onPage;
    // One value of a menu without a page.
    std::function<void(Parameter& parameter)> withoutPage;
};

// Marks the configuration changed where values went in without a page.
void putThroughPages(TEConfigForm& window, const std::vector<Parameter*>& parameters, const ValueRoute& route);

}  // namespace app
