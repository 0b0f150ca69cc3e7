/*
 * Groups the given parameters by menu number and hands each group to the route. A menu the window
 * has a page for goes to onPage. Any other menu goes value by value to withoutPage and marks the
 * configuration changed.
 */
#include "app/ValuesThroughPages.h"

#include "app/Configform.h"
#include "pages/Tabviewclass.h"

#include <algorithm>
#include <map>

namespace app {

void putThroughPages(TEConfigForm& window, const std::vector<Parameter*>& parameters, const ValueRoute& route)
{
    // std::map orders the menus by number. An empty list touches nothing, not even the changed
    // flag.
    std::map<int, std::vector<Parameter*>> byMenu;
    for (Parameter* parameter : parameters) byMenu[parameter->getMenu()].push_back(parameter);
    const std::vector<TabView*>& pages = window.pages();
    for (const auto& [menu, ofMenu] : byMenu) {
        const auto page = std::find_if(pages.begin(), pages.end(),
                                       [menu = menu](const TabView* shown) { return shown->menuNumber() == menu; });
        if (page != pages.end()) {
            route.onPage(**page, ofMenu);
            continue;
        }
        for (Parameter* parameter : ofMenu) route.withoutPage(*parameter);
        window.session().configChanged = true;
    }
}

}  // namespace app
