/*
 * Escapes every text of each difference with printableStored, working on a copy so the caller's
 * differences keep their stored bytes, and leaves the table layout to configdiff::tableText.
 */
#include "cli/DifferenceTable.h"

#include "cli/ConsoleMessages.h"

namespace cli {

std::string terminalTable(const std::vector<configdiff::Difference>& differences, const std::string& thisLabel,
                          const std::string& otherLabel, const std::string& thisHead, const std::string& otherHead)
{
    std::vector<configdiff::Difference> shown = differences;
    for (configdiff::Difference& d : shown)
        for (std::string* text : {&d.menu, &d.caption, &d.name, &d.thisValue, &d.otherValue}) *text = printableStored(*text);
    return configdiff::tableText(shown, thisLabel, otherLabel, thisHead, otherHead);
}

}  // namespace cli
