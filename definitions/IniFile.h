// The program's one INI reader and writer: the settings file and the
// configuration files both go through it.
//
// Reading rules: a section begins at a line holding its name in square
// brackets; a line with a key, "=" and a value defines a key of the section
// above it. Section names and keys match without regard to letter case;
// spaces and TABs around a key or a value are not part of it. Lines before the
// first section, empty lines and lines without "=" are ignored. When a key
// occurs twice, the first occurrence counts. A missing section or key gives the
// caller's default.
//
// Writing keeps every other line of the file as it was, so a user's notes and
// sections the program does not know survive a save.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
    IniFile() = default;

    // Reads the file; false (and an empty file) when it cannot be opened.
    bool load(const std::string& path);
    static IniFile fromText(const std::string& text);

    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback = {}) const;
    // An optional "-" and decimal digits that fit 32 bits; anything else gives `fallback`.
    std::int32_t readInteger(const std::string& section, const std::string& key, std::int32_t fallback) const;
    // Decimal text with "." or ","; a present but unreadable value gives 0.
    float readFloat(const std::string& section, const std::string& key, float fallback) const;

    // Replaces the key's first occurrence, or adds it at the end of its
    // section, or adds the section at the end of the file.
    void writeString(const std::string& section, const std::string& key, const std::string& value);

    // The whole file with CR LF line ends.
    std::string text() const;
    // Written aside and renamed into place: a failed save leaves the old file whole.
    bool save(const std::string& path) const;

private:
    void index();

    std::vector<std::string> lines_;
    // (upper-case section, upper-case key) -> line of the first occurrence
    std::map<std::pair<std::string, std::string>, std::size_t> keys_;
    // upper-case section -> line of its first heading
    std::map<std::string, std::size_t> sections_;
};
