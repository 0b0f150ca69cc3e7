// How a choice list's item is shown. An item whose second character is "-"
// begins with a two-character prefix that is never shown; "h-", "m-", "v-" and
// "t-" also decide when the item may be chosen (the page applies them), any
// other prefix ("n-", the library's neutral one) is only removed. Of the rest,
// "-" alone is a retired item that keeps its index unseen, and "-text" is shown
// as "text" but cannot be chosen. Libraries in the field rely on these rules.
#pragma once

#include <string>

namespace choicemarkers {

// The item's two-character prefix ("v-"), or "" when it has none.
std::string prefixOf(const std::string& item);
// The item without its prefix.
std::string withoutPrefix(const std::string& item);

struct ShownChoice {
    std::string text;         // what the page shows
    bool visible = true;      // false: a retired item, its place kept
    bool selectable = true;   // false: shown but greyed ("-text"); the prefix may grey it too
};

// The prefix removed, then the "-" rules applied; the prefix's own effect is the page's.
ShownChoice shownChoice(const std::string& item);

}  // namespace choicemarkers
