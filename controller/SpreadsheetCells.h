// Cells of the files meant for a spreadsheet (the change log, the exports with
// captions): a text a device or a file gave that a spreadsheet would take for
// a formula is written with a leading apostrophe, so opening the file runs
// nothing; whoever reads such a file for a person takes the apostrophe away.
#pragma once

#include <string>

namespace spreadsheet {

// `text` as a cell: "=1+2", "+A1", "-x" and "@SUM(A1)" get a leading "'";
// numbers ("-5", "+1.5") and every other text stay as they are. A text that
// already starts with "'" before such a start gets one more, so that reading
// it back gives the text exactly.
std::string cell(const std::string& text);

// The text a cell was made from: the apostrophe `cell` added taken away.
std::string text(const std::string& cell);

}  // namespace spreadsheet
