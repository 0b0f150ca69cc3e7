// Fields of a CSV line, both ways: one quoting rule for every file the program
// writes for a spreadsheet or a script (the change log, the exports, the
// traffic file, the site summary) and one reading for the files it reads back
// (the change log, the site plan and its summary). A field that holds the
// separator, a quote or a line end is put in quotes with its quotes doubled;
// everything else is written as it stands, so plain files keep their bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csv {

struct Style {
    char separator = ',';
    // Writing: a field with a space at either end is quoted too, so a
    // spreadsheet that trims cells keeps the spaces.
    bool quoteEdgeSpaces = false;
    // Writing: line ends inside a field become spaces (the field is still
    // quoted), for files read back one line at a time.
    bool lineEndsAsSpaces = false;
    // Reading: spaces and tabs around a field, outside its quotes, are dropped.
    bool trimBlanks = false;
};

// One field as the style writes it.
std::string field(std::string_view text, const Style& style);
// The fields joined by the separator.
std::string joined(const std::vector<std::string>& fields, const Style& style);
// The same with CR LF at the end.
std::string line(const std::vector<std::string>& fields, const Style& style);

// One line read back into its fields: quotes taken away, doubled quotes made
// single, separators inside quotes kept. `quoteOpen` tells a line that ended
// inside quotes (its last field then runs to the end of the line).
struct Fields {
    std::vector<std::string> fields;
    bool quoteOpen = false;
};
Fields fields(std::string_view line, const Style& style);

// A whole text read back into rows: CR LF, LF or CR end a row unless they
// stand inside quotes, where they stay part of the field; empty lines give no row.
std::vector<std::vector<std::string>> rows(std::string_view text, const Style& style);

}  // namespace csv
