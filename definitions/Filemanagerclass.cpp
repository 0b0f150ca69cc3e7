#include "definitions/Filemanagerclass.h"

#include "definitions/FileNamePart.h"
#include "definitions/LibraryLines.h"
#include "definitions/ParameterLine.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"

#include <algorithm>
#include <array>
#include <optional>

using librarylines::keyOf;
using librarylines::readLines;
using librarylines::valueOf;

namespace {

// Models whose file stem is the first seven characters of their designation.
const std::array<const char*, 4> qlmDesignations = {"QLM4620", "QLM4620-P", "QLM4620-P-ZP", "QLM4620-P-TP-ZP"};

bool isQlmDesignation(const std::string& text)
{
    return std::find(qlmDesignations.begin(), qlmDesignations.end(), text) != qlmDesignations.end();
}

// A designation up to its first "-" and one character beyond (S482-P-EL -> S482-P).
// A designation without "-" is taken whole: cutting it at a hyphen that is not
// there would leave a one-letter stem that matches unrelated models.
std::string hyphenStem(const std::string& designation)
{
    const auto hyphen = designation.find('-');
    if (hyphen == std::string::npos) return designation;
    return designation.substr(0, hyphen + 2);
}

// The value of a header line: after the first "=", up to the next ";".
// No "=" means the line carries no value at all.
std::optional<std::string> headerValue(const std::string& line)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::string rest = line.substr(equals + 1);
    return rest.substr(0, rest.find(';'));
}

}  // namespace

FileManager::FileManager(const std::string& model, const std::string& type, const std::string& version,
                         std::string& error)
{
    error.clear();
    std::string fileVersion = version;
    const std::string stem = selectStem(model, type, fileVersion);
    // The model texts come from the device: one that could lead a path out of
    // the library (or name the default configuration outside its folder)
    // names no model of ours.
    const bool plain = filenames::isPlainNamePart(model) && filenames::isPlainNamePart(type) &&
                       filenames::isPlainNamePart(stem) && filenames::isPlainNamePart(fileVersion);
    if (!plain || !locate(stem, fileVersion) || !readBody()) {
        // Headers picked up while scanning other models' files say nothing about this one.
        clearHeaders();
        error = deviceFileNotFound;
        return;
    }
    if (!readLabels()) error = labelFileNotFound;
}

void FileManager::clearHeaders()
{
    flags.clear();
    image.clear();
    descriptions.clear();
    id.clear();
    brand.clear();
}

std::string FileManager::selectStem(const std::string& model, const std::string& type, std::string& version)
{
    const auto underscore = model.find('_');
    const std::string modelBase = model.substr(0, underscore);
    // These models carry their firmware version in the model text after "_".
    if (modelBase == "R5800" && version == "000000" && underscore != std::string::npos)
        version = model.substr(underscore + 1, 6);

    if (isQlmDesignation(modelBase)) return model.substr(0, 7);
    if (isQlmDesignation(type)) return type.substr(0, 7);
    if (model.starts_with("RALIX")) return model.substr(0, 9);
    if (type.starts_with("RALIX")) return type.substr(0, 9);
    if (type.empty() || type[0] == '-') {
        // Without a hyphen the version suffix after "_" is no part of the stem.
        if (model.find('-') == std::string::npos) return modelBase;
        return hyphenStem(model);
    }
    return hyphenStem(type);
}

void FileManager::storeHeaderLine(const std::string& line)
{
    const bool isHeader = line.starts_with("ID") || line.starts_with("IMAGE") || line.starts_with("FLAGS") ||
                          line.starts_with("DESC") || line.starts_with("BRAND");
    if (!isHeader) return;
    const auto value = headerValue(line);
    if (!value) return;
    if (line.starts_with("ID")) id = *value;
    else if (line.starts_with("IMAGE")) image = *value;
    else if (line.starts_with("FLAGS")) flags = stringhelper::replaceAll(*value, ',', "-");
    else if (line.starts_with("DESC")) descriptions.emplace(keyOf(line), *value);
    else brand = *value;
}

bool FileManager::locate(const std::string& stem, const std::string& version)
{
    const std::string folder = definitionFolder();
    definitionPath = folder + stem + "_" + version + ".cfg";

    std::vector<std::string> lines;
    if (readLines(definitionPath, lines)) {
        labelPath = labelFolder() + stem + "_" + version + "_lbls.cfg";
        for (const auto& line : lines) storeHeaderLine(line);
        return true;
    }

    // Every file name would begin with an empty stem: scanning would pick any
    // model's file that happens to serve this version.
    if (stem.empty()) return false;

    // A file serving several versions is named after the first of its list.
    std::string ignored;
    std::string found;
    for (const auto& name : listDefinitionFolder(ignored)) {
        if (!found.empty()) break;
        if (!name.starts_with(stem)) continue;
        if (!readLines(folder + name, lines)) continue;
        for (const auto& line : lines) {
            storeHeaderLine(line);
            if (!found.empty() || !line.starts_with("VERSION")) continue;
            const auto versions = stringhelper::split(headerValue(line).value_or(""), ",");
            if (std::find(versions.begin(), versions.end(), version) != versions.end()) found = versions.front();
        }
    }
    if (found.empty()) return false;
    definitionPath = folder + stem + "_" + found + ".cfg";
    labelPath = labelFolder() + stem + "_" + found + "_lbls.cfg";
    return true;
}

bool FileManager::readBody()
{
    std::vector<std::string> lines;
    if (!readLines(definitionPath, lines)) return false;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string& line = lines[number - 1];
        const char first = line.empty() ? '\0' : line[0];
        if (first == ';' || first == '[') continue;
        auto fields = stringhelper::split(valueOf(line), ",");
        if (first == '1' || first == '2' || first == '3')
            menus.emplace(stringhelper::textToLong(keyOf(line)), std::move(fields));
        else if (parameters.emplace(keyOf(line), std::move(fields)).second)
            parameterLineNumbers.emplace(keyOf(line), number);
    }
    return true;
}

std::string FileManager::parameterLinesProblem() const
{
    std::size_t firstLine = 0;
    std::string problem;
    for (const auto& [key, fields] : parameters) {
        const std::string found = parameterLineProblem(fields);
        const auto line = parameterLineNumbers.find(key);
        if (found.empty() || line == parameterLineNumbers.end()) continue;
        if (firstLine != 0 && line->second > firstLine) continue;
        firstLine = line->second;
        problem = definitionPath + " line " + std::to_string(firstLine) + ": " + key + ": " + found + ".";
    }
    return problem;
}

bool FileManager::readLabels()
{
    std::vector<std::string> lines;
    if (!readLines(labelPath, lines)) return false;
    for (const auto& line : lines) {
        if (!line.starts_with("LBL-")) continue;
        const std::string entry = line.substr(4);
        labels.emplace(keyOf(entry), stringhelper::split(valueOf(entry), ","));
    }
    return true;
}
