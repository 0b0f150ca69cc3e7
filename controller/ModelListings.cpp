// What the library folder offers to a user who picks a model without a device:
// the models, their file-name keys and the firmware versions their files serve.
#include "controller/Datacontrollerclass.h"
#include "controller/LibraryModels.h"

#include "definitions/LibraryLines.h"
#include "definitions/Stringhelperclass.h"

#include <algorithm>
#include <functional>

namespace {

// The label folder, hidden entries and nameless ones are no definition files.
bool isSkipped(const std::string& prefix)
{
    return prefix.empty() || prefix == "lbl" || prefix[0] == '.';
}

// The model key of a definition file name: S482-P_030700.cfg -> S482-P.
std::string modelKeyOf(const std::string& entry) { return entry.substr(0, entry.find('_')); }

void forEachDefinitionFile(const std::function<bool(const std::string& entry, const std::string& key)>& visit)
{
    std::string ignored;
    for (const auto& entry : FileManager::listDefinitionFolder(ignored)) {
        const std::string key = modelKeyOf(entry);
        if (isSkipped(key)) continue;
        if (!visit(entry, key)) return;
    }
}

// Descending byte order: the highest version (or name) first.
void sortDescending(std::vector<std::string>& texts)
{
    std::sort(texts.begin(), texts.end());
    std::reverse(texts.begin(), texts.end());
}

// The firmware versions a definition file's VERSION line serves, added to `versions`.
void addVersionsOf(const std::vector<std::string>& lines, std::vector<std::string>& versions)
{
    for (const auto& line : lines) {
        if (line.compare(0, 7, "VERSION") != 0) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string value = line.substr(equals + 1);
        for (auto& version : stringhelper::split(value.substr(0, value.find(';')), ","))
            versions.push_back(std::move(version));
    }
}

// A header line's value ("DESC=Batch controller;" -> "Batch controller"); "" when the file has none.
std::string headerValue(const std::vector<std::string>& lines, const std::string& name)
{
    for (const auto& line : lines) {
        if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != '=') continue;
        const std::string value = line.substr(name.size() + 1);
        return value.substr(0, value.find(';'));
    }
    return {};
}

}  // namespace

std::vector<std::string> DataController::ListModelNames()
{
    std::vector<std::string> names;
    forEachDefinitionFile([&](const std::string& entry, const std::string& key) {
        const std::string id = FileManager::readFileId(entry);
        // A file without an ID names no model; offering an empty entry would lead nowhere.
        if (id.empty()) return true;
        // These files serve instruments sold under another name: the display
        // shows the family before the model's own ID.
        const std::string name = key.compare(0, 5, "RALIZ") == 0 ? key.substr(0, key.find('-')) + " (" + id + ")" : id;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        return true;
    });
    sortDescending(names);
    return names;
}

std::vector<std::string> DataController::ListDefinitionStems()
{
    std::vector<std::string> stems;
    std::string ignored;
    for (const auto& entry : FileManager::listDefinitionFolder(ignored)) {
        const std::string stem = entry.substr(0, entry.find('.'));
        if (isSkipped(stem)) continue;
        if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
    }
    return stems;
}

std::string DataController::FindModelKeyById(const std::string& id)
{
    std::string found;
    if (id.empty()) return found;
    forEachDefinitionFile([&](const std::string& entry, const std::string& key) {
        if (FileManager::readFileId(entry) != id) return true;
        found = key;
        return false;
    });
    return found;
}

std::vector<std::string> DataController::ListFirmwareVersions(const std::string& modelKey)
{
    std::vector<std::string> versions;
    forEachDefinitionFile([&](const std::string& entry, const std::string& key) {
        if (key != modelKey) return true;
        std::vector<std::string> lines;
        if (!librarylines::readLines(FileManager::definitionFolder() + entry, lines)) return true;
        addVersionsOf(lines, versions);
        return true;
    });
    sortDescending(versions);
    return versions;
}

std::vector<LibraryModel> listLibraryModels()
{
    std::vector<LibraryModel> models;
    forEachDefinitionFile([&](const std::string& entry, const std::string& key) {
        std::vector<std::string> lines;
        if (!librarylines::readLines(FileManager::definitionFolder() + entry, lines)) return true;
        const std::string id = headerValue(lines, "ID");
        if (id.empty()) return true;
        auto model = std::find_if(models.begin(), models.end(), [&](const LibraryModel& m) { return m.id == id; });
        if (model == models.end()) model = models.insert(models.end(), LibraryModel{id, key, {}, {}});
        addVersionsOf(lines, model->firmware);
        if (model->description.empty()) model->description = headerValue(lines, "DESC");
        return true;
    });
    for (LibraryModel& model : models) {
        sortDescending(model.firmware);
        model.firmware.erase(std::unique(model.firmware.begin(), model.firmware.end()), model.firmware.end());
    }
    std::sort(models.begin(), models.end(), [](const LibraryModel& a, const LibraryModel& b) { return a.id < b.id; });
    return models;
}
