// The library operations of FileManager that need no located model.
#include "definitions/Filemanagerclass.h"

#include "definitions/FileNamePart.h"
#include "definitions/LibraryLines.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"

#include <algorithm>
#include <filesystem>

using librarylines::keyOf;
using librarylines::readLines;
using librarylines::valueOf;

// Built from the program's directory on each call, so the library moves with the program.
std::string FileManager::definitionFolder() { return platform::programDirectory() + "/lib/cfg/dev/"; }

std::string FileManager::labelFolder() { return definitionFolder() + "lbl/"; }

std::string FileManager::listsFile() { return platform::programDirectory() + "/lib/cfg/lists.ini"; }

std::vector<std::string> FileManager::listDefinitionFolder(std::string& error)
{
    const std::string folder = definitionFolder();
    std::vector<std::string> names;
    std::error_code failure;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop stops at
    // the first failure.
    std::filesystem::directory_iterator entry(folder, failure);
    for (; !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure))
        names.push_back(entry->path().filename().string());
    // A failure part-way discards the names already gathered, so the caller sees all entries or
    // none.
    if (failure) {
        error = "Error(" + stringhelper::intToText(failure.value()) + ") opening " + folder;
        return {};
    }
    // The platform's listing order is arbitrary; byte order makes the choice among
    // files serving the same version the same on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileManager::readFileId(const std::string& fileName)
{
    // Only a name inside the definition folder.
    if (!filenames::isPlainNamePart(fileName)) return {};
    std::vector<std::string> lines;
    // A missing or unreadable file gives the same empty result as a file without an ID line.
    if (!readLines(definitionFolder() + fileName, lines)) return {};
    for (const auto& line : lines) {
        // The first line starting with "ID" that holds "=" wins: "ID=abc;x" yields "abc", and a
        // line with no ";" yields everything after "=".
        if (!line.starts_with("ID")) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string rest = line.substr(equals + 1);
        return rest.substr(0, rest.find(';'));
    }
    return {};
}

FieldMap FileManager::readLists()
{
    FieldMap lists;
    std::vector<std::string> lines;
    if (!readLines(listsFile(), lines)) return lists;
    for (const auto& line : lines) {
        if (!line.starts_with("LI-")) continue;
        // Drops the "LI-" prefix; keyOf and valueOf then split what remains, and the items are
        // comma-separated.
        const std::string entry = line.substr(3);
        // emplace keeps the first list of a name, so a later line with the same name is ignored.
        lists.emplace(keyOf(entry), stringhelper::split(valueOf(entry), ","));
    }
    return lists;
}
