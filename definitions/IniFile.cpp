/*
 * Keeps the file as its raw lines and rebuilds two maps from them: one from heading to line and
 * one from (section, key) to line, both upper-cased so that lookups ignore case while the text
 * keeps its spelling. load and fromText fill the lines and then call index. The readers find a
 * line through the map and parse that line again. writeString edits or inserts a line. text and
 * save join the lines again with CR LF.
 */
#include "definitions/IniFile.h"

#include "definitions/LibraryLines.h"
#include "definitions/Stringhelperclass.h"
#include "platform/AtomicFile.h"

#include <climits>

namespace {

// Strips only spaces and TABs at both ends. A line that is all blanks gives the empty string,
// which callers treat as a blank line.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The section name of a heading line, or false when the line is none.
bool sectionOf(const std::string& line, std::string& name)
{
    const std::string text = trimmed(line);
    if (text.empty() || text.front() != '[') return false;
    // Text after the first "]" is ignored, so "[Main] ; note" is section "Main". A "[" with no "]"
    // is an ordinary line.
    const auto close = text.find(']');
    if (close == std::string::npos) return false;
    name = trimmed(text.substr(1, close - 1));
    return true;
}

bool keyValueOf(const std::string& line, std::string& key, std::string& value)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = trimmed(line.substr(0, equals));
    value = trimmed(line.substr(equals + 1));
    return !key.empty();
}

}  // namespace

bool IniFile::load(const std::string& path)
{
    lines_.clear();
    // index runs even when reading fails, so a failed load leaves empty maps rather than the maps
    // of an earlier file.
    const bool read = librarylines::readLines(path, lines_);
    index();
    return read;
}

IniFile IniFile::fromText(const std::string& text)
{
    IniFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A CR before the LF is dropped, as in a loaded file. A final LF adds no empty line,
        // because the loop stops at the end of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file.lines_.push_back(std::move(line));
        start = end + 1;
    }
    file.index();
    return file;
}

void IniFile::index()
{
    keys_.clear();
    sections_.clear();
    bool inSection = false;
    std::string section;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string name;
        if (sectionOf(lines_[i], name)) {
            inSection = true;
            section = stringhelper::toUpper(name);
            // emplace keeps an existing entry, so a repeated heading maps to its first line.
            sections_.emplace(section, i);
            continue;
        }
        std::string key;
        std::string value;
        if (inSection && keyValueOf(lines_[i], key, value))
            keys_.emplace(std::make_pair(section, stringhelper::toUpper(key)), i);  // keeps the first
    }
}

bool IniFile::hasSection(const std::string& section) const
{
    return sections_.count(stringhelper::toUpper(section)) != 0;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return keys_.count({stringhelper::toUpper(section), stringhelper::toUpper(key)}) != 0;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const
{
    // The map only gives the line's position. The value is cut again from the current text, so a
    // replacement made in place by writeString shows at once.
    const auto found = keys_.find({stringhelper::toUpper(section), stringhelper::toUpper(key)});
    if (found == keys_.end()) return fallback;
    std::string name;
    std::string value;
    keyValueOf(lines_[found->second], name, value);
    return value;
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key, std::int32_t fallback) const
{
    if (!hasKey(section, key)) return fallback;
    const std::string text = readString(section, key);
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i == text.size()) return fallback;
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return fallback;
        n = n * 10 + (text[i] - '0');
        // The cap is INT_MAX + 1, the size of INT_MIN, so the sum cannot overflow. For example,
        // "-2147483648" passes, while "2147483648" fails the range check below.
        if (n > static_cast<long long>(INT_MAX) + 1) return fallback;
    }
    if (negative) n = -n;
    if (n < INT_MIN || n > INT_MAX) return fallback;
    return static_cast<std::int32_t>(n);
}

float IniFile::readFloat(const std::string& section, const std::string& key, float fallback) const
{
    if (!hasKey(section, key)) return fallback;
    // parseDecimal gives 0 for text it cannot read, not the fallback.
    return stringhelper::parseDecimal(readString(section, key));
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = key + "=" + value;
    const auto found = keys_.find({stringhelper::toUpper(section), stringhelper::toUpper(key)});
    if (found != keys_.end()) {
        // Replacing a line in place keeps every line index valid. The new line uses the caller's
        // spelling of the key.
        lines_[found->second] = line;
        return;  // the index still holds
    }
    const auto heading = sections_.find(stringhelper::toUpper(section));
    if (heading == sections_.end()) {
        // A new section gets one blank line before its heading, unless the file is empty or
        // already ends with a blank line.
        if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
    } else {
        // After the section's last key line, so blank lines before the next heading stay where they are.
        std::size_t insertAt = heading->second + 1;
        for (std::size_t i = heading->second + 1; i < lines_.size(); ++i) {
            std::string name;
            if (sectionOf(lines_[i], name)) break;
            // With the heading at 3, a key at 4, a blank line at 5 and the next heading at 6,
            // insertAt ends at 5.
            if (!trimmed(lines_[i]).empty()) insertAt = i + 1;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    }
    // Inserting shifts the lines below, so both maps are rebuilt.
    index();
}

std::string IniFile::text() const
{
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const std::string& path) const { return platform::writeFileAtomically(path, text()); }
