// The window's configuration-file commands: load, save or export (and the
// as-left report), the model's default configuration, factory defaults, and a
// file named on the command line. Owns what the save or export dialog
// prepares; reads and changes the window's session through its operations.
#pragma once

#include "platform/MessageSeam.h"

#include <string>
#include <vector>

class TEConfigForm;

namespace app {

// What the save or export dialog prepares before the save step runs.
struct SaveChoice {
    // The save-file request; its suffix says which file (kvc, csv, txt or pdf).
    platform::FileRequest SaveDialog1;
    // The header texts of an export or a report.
    std::string exportCompanyName;
    std::string exportDeviceLocation;
    // The export asked for holds captions, shown values and units.
    bool exportWithCaptions = false;
};

class ConfigurationFileCommands {
public:
    explicit ConfigurationFileCommands(TEConfigForm& window);

    // The file dialog, which offers the recent files too.
    void load();
    // A file named without the dialog (the recent files' menu, a file dropped on
    // the window), with the same questions and checks as the dialog's.
    void loadFile(const std::string& file);
    // The save or export dialog, with the header texts remembered from last time.
    void save();
    // The save step the dialog calls once it has prepared the save choice.
    void saveChosen();
    // The report step the same dialog calls: the report on a printer the user chooses.
    void printReport();
    void loadFactoryDefaults();
    void loadDefault();
    void saveAsDefault();
    // Start options: the pass-code switch and a configuration file to open.
    void openFromCommandLine(const std::vector<std::string>& arguments);

    SaveChoice& saveChoice() { return choice_; }

private:
    // `given` empty: the file dialog chooses.
    void loadAsked(const std::string& given);
    // False, with the file named and taken off the recent files, when it cannot be loaded any more.
    bool stillThere(const std::string& file);

    TEConfigForm& window_;
    SaveChoice choice_;
};

}  // namespace app
