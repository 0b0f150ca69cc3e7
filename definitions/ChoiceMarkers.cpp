/*
 * Turns a choice item into its shown text and flags: the two-character prefix is dropped first,
 * then a leading dash decides.
 */
#include "definitions/ChoiceMarkers.h"

namespace choicemarkers {

std::string prefixOf(const std::string& item) { return item.size() >= 2 && item[1] == '-' ? item.substr(0, 2) : ""; }

std::string withoutPrefix(const std::string& item) { return item.substr(prefixOf(item).size()); }

ShownChoice shownChoice(const std::string& item)
{
    ShownChoice shown{withoutPrefix(item)};
    // Checked after the prefix is removed, so "v--" is hidden and "n--x" shows a greyed "x".
    if (shown.text == "-") {
        shown.visible = false;
    } else if (!shown.text.empty() && shown.text[0] == '-') {
        shown.selectable = false;
        shown.text.erase(0, 1);
    }
    return shown;
}

}  // namespace choicemarkers
