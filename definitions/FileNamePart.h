// Texts that the library readers join into file paths: model designations and
// firmware versions reported by a device or read from a file.
#pragma once

#include <string>

namespace filenames {

// True when the text can stand in a file name without leaving the folder it
// is joined to: no path separator ("/" or "\"), no "..", no control character.
bool isPlainNamePart(const std::string& text);

}  // namespace filenames
