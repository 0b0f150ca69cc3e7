/*
 * cell prefixes an apostrophe to a text a spreadsheet would run as a formula, and text removes
 * exactly that apostrophe again. runsAsFormula looks past leading apostrophes, so "'=x" becomes
 * "''=x" and reads back as "'=x".
 */
#include "controller/SpreadsheetCells.h"

#include "controller/ConfigurationText.h"

namespace spreadsheet {
namespace {

bool runsAsFormula(const std::string& text)
{
    if (text.empty()) return false;
    if (text.front() == '\'') return runsAsFormula(text.substr(1));
    // Only a text whose first character is =, +, - or @ can run.
    if (text.find_first_of("=+-@") != 0) return false;
    // A signed number is a value, not a formula.
    return !configtext::parseWhole(text) && !configtext::parseFloat(text);
}

}  // namespace

std::string cell(const std::string& text) { return runsAsFormula(text) ? "'" + text : text; }

std::string text(const std::string& cell)
{
    // The apostrophe is removed only where cell would have added it, so a text that simply starts
    // with "'" stays whole.
    if (cell.size() > 1 && cell.front() == '\'' && runsAsFormula(cell.substr(1))) return cell.substr(1);
    return cell;
}

}  // namespace spreadsheet
