// Finds and reads one model's definition and label files in the library beside
// the program; also lists the library, reads the choice lists and writes the
// communication error logs.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using FieldMap = std::map<std::string, std::vector<std::string>>;

class FileManager {
public:
    static constexpr const char* deviceFileNotFound =
        "Device-File not found. Check our website for the latest Configurator-version.";
    static constexpr const char* labelFileNotFound = "Label-File not found.";

    // An empty manager, for the folder, ID, lists and error-log operations.
    FileManager() = default;
    // Locates and reads the definition file for the model texts and the six-digit
    // firmware version, then its label file. `error` stays empty on success, else
    // it holds deviceFileNotFound or labelFileNotFound.
    FileManager(const std::string& model, const std::string& type, const std::string& version, std::string& error);

    std::map<std::int32_t, std::vector<std::string>> getMenus() const { return menus; }
    FieldMap getParameters() const { return parameters; }
    FieldMap getLabels() const { return labels; }
    std::string getFlags() const { return flags; }
    std::string getImage() const { return image; }
    std::map<std::string, std::string> getDescriptions() const { return descriptions; }
    std::string getId() const { return id; }
    std::string getBrand() const { return brand; }
    // The first parameter line (in file order) whose registers or size cannot
    // be, as "<definition file> line <n>: <parameterLineProblem>"; empty when
    // every line is sound.
    std::string parameterLinesProblem() const;
    // Where construction looked for (or found) the files.
    std::string getDefinitionPath() const { return definitionPath; }
    std::string getLabelPath() const { return labelPath; }

    // The file-name stem for the model texts; `version` may be replaced (models
    // that carry their version in the model text).
    static std::string selectStem(const std::string& model, const std::string& type, std::string& version);

    // Entry names of the definition folder, sorted byte-wise. On failure the list
    // is empty and `error` reads "Error(<errno>) opening <folder>".
    static std::vector<std::string> listDefinitionFolder(std::string& error);
    // The ID header of a file in the definition folder; empty if none.
    static std::string readFileId(const std::string& fileName);
    // The choice lists of the library: list name -> items.
    static FieldMap readLists();

    // The first lines of a new error log, in place of an existing one. False,
    // with errno telling why, when the log could not be written.
    static bool writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                    const std::string& toolVersion);
    static bool writeErrorLogHeader(const std::string& path, const std::string& modelId,
                                    const std::string& toolVersion, const std::tm& now);
    // One "<text>, Value: <value>, Error: <errorText>" line, whole; false with
    // errno when it could not be put in the log.
    static bool appendErrorLogLine(const std::string& path, const std::string& text, std::int32_t value,
                                   const std::string& errorText);

    // The library's folders and files, each ending as the platform spells it.
    static std::string definitionFolder();
    static std::string labelFolder();
    static std::string listsFile();

    std::map<std::int32_t, std::vector<std::string>> menus;
    FieldMap parameters;
    FieldMap labels;
    std::string flags;
    std::string image;
    std::map<std::string, std::string> descriptions;
    std::string id;
    std::string brand;

private:
    bool locate(const std::string& stem, const std::string& version);
    void clearHeaders();
    void storeHeaderLine(const std::string& line);
    bool readBody();
    bool readLabels();

    std::string definitionPath;
    std::string labelPath;
    // Parameter key -> its line in the definition file, counted from 1.
    std::map<std::string, std::size_t> parameterLineNumbers;
};
