/*
 * Finds and opens the model library, reads a model's definition file into parameter specs with
 * their default values, and finds the newest version on offer. useLibrary sets the program
 * directory, pointing it at a folder whose lib entry is the library. When the library folder is
 * not itself named lib, a temporary folder is made to hold a link named lib to it, and
 * cleanupLibraryLink removes that folder again.
 */
#include "sim/ModelLibrary.h"

#include "definitions/Filemanagerclass.h"
#include "definitions/LibraryLines.h"
#include "definitions/ParameterLine.h"
#include "definitions/ResetDefaults.h"
#include "definitions/Stringhelperclass.h"
#include "platform/ProgramDirectory.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace sim {

namespace {

// Set by useLibrary only when it makes a temporary folder; empty means cleanupLibraryLink has
// nothing to remove.
std::string privateLibraryFolder;

bool isVersion(const std::string& text)
{
    // Exactly six digits, so plain string comparison orders versions: 030700 > 030600.
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<Parameter> defaultRecords(const FileManager& files)
{
    const FieldMap lists = FileManager::readLists();
    std::vector<Parameter> records;
    for (const auto& [key, fields] : files.getParameters()) {
        if (auto record = parameterFromLine(key, fields, lists)) records.push_back(std::move(*record));
    }
    std::vector<Parameter*> pointers;
    // Pointers are taken only once the vector is complete; taking them while pushing back could
    // leave them dangling after a reallocation.
    for (auto& record : records) pointers.push_back(&record);
    resetToDefaults(pointers);
    return records;
}

ParameterSpec parameterSpec(const Parameter& record)
{
    ParameterSpec p;
    p.name = record.getName();
    p.caption = record.getText();
    p.address = record.getAddress();
    p.size = record.getSize();
    p.menu = record.getMenu();
    p.access = record.getAccess();
    p.isFloat = record.isFloat();
    p.position = record.getPosition();
    p.isText = record.isText() && !record.isFloat();
    p.defaultNumber = record.getValue();
    p.defaultFloat = record.getFloatValue();
    p.defaultText = record.getTextValue();
    return p;
}

std::string resolveLibrary(const std::string& given, const std::string& executablePath)
{
    if (!given.empty()) return given;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    const fs::path beside = exe.parent_path() / "lib";
    // Tried in order: a lib beside the executable that holds cfg, then lib in the installed data
    // directory, then lib one folder above the executable.
    if (fs::is_directory(beside / "cfg", ec)) return beside.string();
    const std::string data = platform::dataDirectoryFor(exe.parent_path().string());
    if (data != exe.parent_path().string()) return data + "/lib";  // installed
    return (exe.parent_path().parent_path() / "lib").string();
}

bool useLibrary(const std::string& library, std::string& error)
{
    std::error_code ec;
    const fs::path lib = fs::absolute(fs::path(library), ec).lexically_normal();
    fs::path folder = lib;
    // A path given with a trailing separator has no file name, so its parent is the folder meant.
    if (!folder.has_filename()) folder = folder.parent_path();
    if (!fs::is_directory(folder / "cfg" / "dev", ec)) {
        error = "no model library at " + library + " (expected cfg/dev inside)";
        return false;
    }
    // A folder already named lib is used where it is: the program directory becomes its parent.
    if (folder.filename() == "lib") {
        platform::setProgramDirectory(folder.parent_path().string());
        return true;
    }
    std::string pattern = (fs::temp_directory_path() / "setwright-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot create a temporary folder";
        return false;
    }
    // Recorded before linking so that cleanupLibraryLink can remove the folder if the link fails.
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
    // The link goes first; removing a symlink leaves its target alone, and the folder can only be
    // removed once it is empty.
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
        // Every file starting with the stem is searched for comma-separated VERSION values; its
        // own name counts only if it ends in six digits.
        if (name.rfind(stem, 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".cfg") continue;
        const std::string own = name.substr(stem.size(), name.size() - stem.size() - 4);
        if (isVersion(own) && own > newest) newest = own;
        std::vector<std::string> lines;
        librarylines::readLines(FileManager::definitionFolder() + name, lines);
        for (const auto& line : lines) {
            if (line.rfind("VERSION", 0) != 0) continue;
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            // Without a ';' the value runs to the end of the line.
            const std::string value = line.substr(eq + 1, line.find(';', eq) - eq - 1);
            for (const auto& v : stringhelper::split(value, ",")) {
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
    // An instrument cannot hold a register beyond 65535, nor a value no transfer carries.
    if (const std::string problem = files.parameterLinesProblem(); !problem.empty()) {
        error = problem;
        return false;
    }
    // Cleared only after both checks, so a failing load leaves the caller's list as it was.
    parameters.clear();
    for (const auto& record : defaultRecords(files)) parameters.push_back(parameterSpec(record));
    return true;
}

}  // namespace sim
