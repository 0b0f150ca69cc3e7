#include "definitions/LibraryLines.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace librarylines {

bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    // A folder "opens" as a stream on Linux; it is no file to read.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string::size_type start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start));
            break;
        }
        auto length = end - start;
        if (length > 0 && content[end - 1] == '\r') --length;
        lines.push_back(content.substr(start, length));
        start = end + 1;
    }
    return true;
}

std::string keyOf(const std::string& line) { return line.substr(0, line.find('=')); }

std::string valueOf(const std::string& line)
{
    const auto equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace librarylines
