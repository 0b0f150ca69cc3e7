/*
 * Settles the command line before any window opens: the help or version text to print, a usage
 * error for an unknown option, and whether the data folder can be used. An unusable folder is
 * reported in one error message. An empty optional means the program goes on.
 */
#include "app/WindowStart.h"

#include "platform/MessageSeam.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramVersion.h"

#include <algorithm>

namespace app {
namespace {

const char* const kUsage = R"(usage: setwright [FILE.kvc]
Configures industrial field instruments (flow computers, batch controllers,
totalizers, indicators) over a Modbus serial line, RTU or ASCII, in a window.
F1 in any window opens the user guide.
Access to a serial device needs membership of the dialout group (sudo usermod
-aG dialout $USER, then log in again). setwright-cli does the same from a
shell.

Options:
  FILE.kvc      open this configuration file at start
  --help, -h    this text
  --version     the program's version

Environment:
  SETWRIGHT_PORTS_DIR  the folder of COMn links (default: ports/ beside the
                       program), where setwright-sim --link can put one

Files:
  setwright.ini        the port settings: beside the program when its folder
                       is writable, else in ~/.config/Setwright/, with the
                       error logs, default configurations and change logs

Exit status:
  0             the window was closed
  1             a usage error
  2             the model library is missing or damaged, or the folder the
                program writes to cannot be used
)";

// Only whole arguments match, so "--help=x" or "-hv" do not count.
bool has(const std::vector<std::string>& arguments, const char* word)
{
    return std::find(arguments.begin(), arguments.end(), word) != arguments.end();
}

}  // namespace

std::optional<std::string> commandLineAnswer(const std::vector<std::string>& arguments)
{
    // When both are given, help wins over --version whatever their order.
    if (has(arguments, "--help") || has(arguments, "-h")) return std::string(kUsage);
    if (has(arguments, "--version")) return platform::versionLine("setwright");
    return std::nullopt;
}

std::optional<std::string> usageError(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        const bool option = argument.size() > 1 && argument[0] == '-';
        // An argument ending in .kvc counts as a file even when it starts with "-". So "-old.kvc"
        // passes, while "-x" and "--verbose" are errors. A lone "-" and anything not starting with
        // "-" are never errors here.
        const bool configurationFile = argument.size() >= 4 && argument.compare(argument.size() - 4, 4, ".kvc") == 0;
        if (option && !configurationFile)
            return "setwright: unknown option " + argument + "\n(setwright --help tells the options)\n";
    }
    return std::nullopt;
}

bool dataFolderReady()
{
    std::string problem;
    if (platform::dataDirectoryUsable(problem)) return true;
    // The message shows whatever text dataDirectoryUsable left in problem.
    platform::showMessage({"Setwright", problem, platform::MessageIcon::Error, platform::MessageButtons::Ok});
    return false;
}

}  // namespace app
