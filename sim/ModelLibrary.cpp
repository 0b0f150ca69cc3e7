#include "sim/ModelLibrary.h"

#include "definitions/Filemanagerclass.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sim {

namespace {

std::string privateLibraryFolder;

int fieldNumber(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? stringhelper::textToLong(fields[i]) : 0;
}

bool isVersion(const std::string& text)
{
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<ParameterSpec> parametersFromDefinition(const std::map<std::string, std::vector<std::string>>& lines)
{
    std::vector<ParameterSpec> out;
    for (const auto& [key, f] : lines) {
        if (f.size() < 10) continue;
        ParameterSpec p;
        p.name = key;
        p.caption = f[0];
        p.address = fieldNumber(f, 1);
        p.size = fieldNumber(f, 2);
        p.menu = fieldNumber(f, 3);
        p.defaultText = f[4];
        p.access = fieldNumber(f, 6);
        p.isFloat = fieldNumber(f, 7) != 0;
        p.position = fieldNumber(f, 8);
        p.isText = fieldNumber(f, 10) != 0;
        out.push_back(p);
    }
    return out;
}

std::string resolveLibrary(const std::string& given, const std::string& executablePath)
{
    if (!given.empty()) return given;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    const fs::path beside = exe.parent_path() / "lib";
    if (fs::is_directory(beside / "cfg", ec)) return beside.string();
    return (exe.parent_path().parent_path() / "lib").string();
}

bool useLibrary(const std::string& library, std::string& error)
{
    std::error_code ec;
    const fs::path lib = fs::absolute(fs::path(library), ec).lexically_normal();
    fs::path folder = lib;
    if (!folder.has_filename()) folder = folder.parent_path();
    if (!fs::is_directory(folder / "cfg" / "dev", ec)) {
        error = "no model library at " + library + " (expected cfg/dev inside)";
        return false;
    }
    if (folder.filename() == "lib") {
        platform::setProgramDirectory(folder.parent_path().string());
        return true;
    }
    std::string pattern = (fs::temp_directory_path() / "setwright-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot create a temporary folder";
        return false;
    }
    privateLibraryFolder = pattern;
    fs::create_directory_symlink(folder, fs::path(pattern) / "lib", ec);
    if (ec) {
        error = "cannot link the library: " + ec.message();
        cleanupLibraryLink();
        return false;
    }
    platform::setProgramDirectory(pattern);
    return true;
}

void cleanupLibraryLink()
{
    if (privateLibraryFolder.empty()) return;
    std::error_code ec;
    fs::remove(fs::path(privateLibraryFolder) / "lib", ec);
    fs::remove(privateLibraryFolder, ec);
    privateLibraryFolder.clear();
}

std::string newestVersion(const std::string& model, const std::string& type)
{
    std::string unused = "000000";
    const std::string stem = FileManager::selectStem(model, type, unused) + "_";
    std::string listError;
    std::string newest;
    for (const auto& name : FileManager::listDefinitionFolder(listError)) {
        if (name.rfind(stem, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".cfg") continue;
        const std::string own = name.substr(stem.size(), name.size() - stem.size() - 4);
        if (isVersion(own) && own > newest) newest = own;
        std::ifstream in(FileManager::definitionFolder() + name);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("VERSION", 0) != 0) continue;
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string value = line.substr(eq + 1, line.find(';', eq) - eq - 1);
            for (auto v : stringhelper::split(value, ",")) {
                if (!v.empty() && v.back() == '\r') v.pop_back();
                if (isVersion(v) && v > newest) newest = v;
            }
        }
    }
    return newest;
}

bool loadModel(const std::string& model, const std::string& type, const std::string& version,
               std::vector<ParameterSpec>& parameters, std::string& error)
{
    std::string fileError;
    const FileManager files(model, type, version, fileError);
    // The device needs no label file; only a missing definition is fatal.
    if (fileError == FileManager::deviceFileNotFound) {
        error = "no definition file for " + model + " version " + version + " in " + FileManager::definitionFolder();
        return false;
    }
    parameters = parametersFromDefinition(files.getParameters());
    return true;
}

}  // namespace sim
