// The models the library holds: what `new --model` takes, their firmware versions and what they are.
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/JsonText.h"
#include "controller/LibraryModels.h"
#include "definitions/Filemanagerclass.h"

#include <cstdio>

namespace cli {

int runModels(const CliOptions& options)
{
    if (!options.arguments.empty()) {
        tell("", "models takes no file or word");
        return ExitUsage;
    }
    const std::vector<LibraryModel> models = listLibraryModels();
    if (models.empty()) {
        tell("", "The model library in " + FileManager::definitionFolder() + " holds no model.");
        return ExitRefused;
    }
    if (options.json) {
        std::vector<JsonObject> objects;
        for (const LibraryModel& model : models)
            objects.push_back(
                JsonObject().text("model", model.id).texts("firmware", model.firmware).text("description", model.description));
        std::fputs(jsonList(objects).c_str(), stdout);
        return ExitSuccess;
    }
    for (const LibraryModel& model : models) {
        std::string firmware;
        for (const std::string& version : model.firmware) firmware += (firmware.empty() ? "" : ",") + version;
        // The library is a folder anyone may have edited: its words are shown, never acted on by the terminal.
        std::printf("%s\t%s\t%s\n", printable(model.id).c_str(), printable(firmware).c_str(),
                    printable(model.description).c_str());
    }
    return ExitSuccess;
}

}  // namespace cli
