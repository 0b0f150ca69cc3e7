// Configuration files: the values of every parameter of the model, with the
// model they belong to and the device's identity, in a small INI layout that the
// user saves and loads, exports as text or CSV, and keeps as a model's default.
//
// What a load leaves behind stays here, for the questions before a write and
// for the report: the values the file did not give as it spells them, and the
// instrument its identity lines name. DataController's file operations are the
// ones callers use; they hand the work to this class.
#pragma once

#include "controller/ConfigurationCheck.h"

#include <optional>
#include <string>

class DataController;

namespace controller {

// The instrument a configuration file names in its identity lines, as the
// file spells them ("" for a line it lacks).
struct RecordedIdentity {
    std::string model;
    std::string typeDesignation;
    std::string version;
    std::string serial;
};

class ConfigurationFiles {
public:
    // The file's values into `controller`'s parameters. A controller without a
    // model first sets up the one the file names. `isDefault` accepts the
    // file's model as it is. `message` gets the text for the user, on success too.
    [[nodiscard]] bool load(DataController& controller, const std::string& path, bool isDefault,
                            std::string& message);
    // The model's default configuration at `path`, written from the defaults
    // first when there is none. It names no instrument and leaves no findings.
    // `chosen`: its values count as loaded from a file, else as the model's defaults.
    [[nodiscard]] bool loadDefault(DataController& controller, const std::string& path, bool chosen);

    // The lines of a configuration file or (`withCaptions`) of a readable
    // export, with `toolVersion` on the "Tool" line. `listNotRead`: the values
    // not read from the device are named in a section of their own. (The
    // device record works its key and version texts out when first asked.)
    static std::string text(DataController& controller, const std::string& toolVersion, char separator,
                            bool listNotRead, bool withCaptions);

    // What the last configuration file loaded did not give as it spells it; a
    // default configuration leaves it empty, and so does a read of the device.
    const configcheck::LoadReport& lastLoad() const { return lastLoad_; }
    // The values the findings speak of were replaced (by a read, the defaults): nothing is left to name.
    void forgetLoadFindings() { lastLoad_ = {}; }
    // The defaults standing for what the file left out became the user's: no write asks about them again.
    void acceptMissingDefaults() { lastLoad_.missing.clear(); }

    // The instrument the last configuration file loaded names; none before
    // such a load, and loading the model's default configuration leaves it as it was.
    const std::optional<RecordedIdentity>& identity() const { return identity_; }

private:
    configcheck::LoadReport lastLoad_;
    std::optional<RecordedIdentity> identity_;
};

}  // namespace controller
