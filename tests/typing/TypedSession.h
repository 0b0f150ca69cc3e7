// A main window with a configuration open, offline or read from a simulated
// instrument, driven as a person, and the check that follows every edit: what
// a control shows is the stored value, is what the instrument holds after
// Write, is what the saved file holds, and is what a fresh window shows after
// loading that file.
#pragma once

#include "app/Configform.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/WindowDriver.h"
#include "WindowFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace typingtest {

// How the person leaves the control they typed into.
enum class Leave { Tab, OtherPage, Write, Save };
const char* nameOf(Leave how);

class TypedSession {
public:
    // With `device`, a simulated `model` with the option text `options` is connected and read; else
    // the model is opened offline.
    TypedSession(const std::string& model, bool device, const std::string& options = "");
    ~TypedSession();
    TypedSession(const TypedSession&) = delete;
    TypedSession& operator=(const TypedSession&) = delete;

    bool ready() const { return ready_; }
    bool device() const { return sim_ != nullptr; }
    TEConfigForm& window() { return *window_; }
    testsupport::WindowDriver& person() { return *person_; }
    Parameter* parameter(const std::string& name) { return window_->dataController.FindParameter(name); }

    // Opens the parameter's page when another is shown and gives its control the
    // focus by a click; false when no page shows the parameter.
    bool focus(const std::string& name);
    // Leaves the focused control the way a person does.
    void leave(Leave how);

    // The parameter's control against its stored value, then, for a device,
    // Write and the instrument's registers, Save and the file, and the file
    // loaded in a fresh window. The mismatches found, one a line; "" when none.
    // `left` is how the control was left: a Write or a Save done then is not repeated.
    std::string mismatches(const std::vector<std::string>& names, Leave left = Leave::Tab);
    // Only the control against its stored value (quick enough for every step of a walk).
    std::string shownAgainstStored(const std::string& name);

    std::string file(const std::string& name) const { return program_->folder.file(name); }

private:
    std::string shownAgainstFile(const std::string& name, const std::string& kvc);
    std::string shownAgainstDevice(const std::string& name);
    std::string shownAfterLoading(const std::vector<std::string>& names, const std::string& kvc);

    std::unique_ptr<apptest::SourceProgramFolder> program_;
    std::unique_ptr<simtest::SimProcess> sim_;
    std::unique_ptr<TEConfigForm> window_;
    std::unique_ptr<testsupport::WindowDriver> person_;
    std::unique_ptr<TEConfigForm> reader_;
    std::string dumpPath_;
    int saves_ = 0;
    bool ready_ = false;
};

}  // namespace typingtest
