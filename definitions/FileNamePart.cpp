/*
 * Checks one text before it is joined into a library path.
 */
#include "definitions/FileNamePart.h"

#include <algorithm>

namespace filenames {

bool isPlainNamePart(const std::string& text)
{
    // Any "..", even inside "a..b", rejects the text.
    if (text.find("..") != std::string::npos) return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace filenames
