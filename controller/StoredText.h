// Texts as the library files and the device store them (8-bit, older files in
// Latin-1), turned into what a reader, a report or a JSON consumer can take.
#pragma once

#include <string>

namespace storedtext {

// An 8-bit text of the library or the device as UTF-8: kept where it already is
// valid UTF-8, else read as Latin-1 (the older library files' encoding).
std::string utf8Text(const std::string& text);

// The same as one line that reads as it is stored: line breaks and other
// control characters become spaces, and the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069) are left out.
std::string lineText(const std::string& text);

}  // namespace storedtext
