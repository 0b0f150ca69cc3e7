/*
 * Holds each command's help entry and uses it in three ways: the text that help COMMAND prints,
 * the check of which options a command accepts, and the hint after a usage error. The entries live
 * in a function-local static vector built on the first call, so pointers from findCommandHelp stay
 * valid for the rest of the run. The options a command accepts are the entry's own options, plus
 * the conduct options, plus the line options when the entry is marked as talking to a device.
 */
#include "cli/CommandHelp.h"

#include <algorithm>
#include <set>

namespace cli {
namespace {

// Only commands marked as device commands accept these; lineOptionNames hands out a copy.
const char* const kLineOptions[] = {"--port",    "--speed", "--parity",  "--data-bits",       "--stop-bits",
                                    "--protocol", "--address", "--mode", "--timeout", "--tries",
                                    "--combine", "--largest-request", "--settings", "--traffic"};
// Every known command accepts these, so for example "write --help" passes the option check.
const char* const kConductOptions[] = {"--help", "-h", "--yes", "-y", "--quiet", "-q", "--verbose", "-v"};

}  // namespace

const std::vector<CommandHelp>& commandHelps()
{
    // Each entry gives a name, a synopsis, a lower-case summary, whether a line is needed, the
    // command's own options, the body of the help, and one example. "new" lists both --firmware
    // and --version because either one sets the firmware.
    static const std::vector<CommandHelp> commands = {
        {"ports", "ports [--json]", "the serial ports there are: COM number, device, description", false,
         {"--json"},
         "Lists the ports with a device behind them, as the window's Port Setup does:\n"
         "the COM number, the device path and what the device is.\n"
         "  --json                a JSON list of {port, device, description}\n",
         "setwright-cli ports"},
        {"models", "models [--json]", "the models the library holds, their firmware", false, {"--json"},
         "Lists the models the library holds, as new --model takes them, with the\n"
         "firmware versions the library serves (newest first) and a description.\n"
         "  --json                a JSON list of {model, firmware, description}\n",
         "setwright-cli models --json"},
        {"scan", "scan [LINE] [--addresses A-B] [--json]\n"
                 "                         [--other-speeds] [--both-framings]",
         "every slave address that answers, with its identity", true,
         {"--addresses", "--other-speeds", "--both-framings", "--json"},
         "Tries each slave address on the line and lists the instruments that answer:\n"
         "address, model, firmware and serial number.\n"
         "  --addresses A-B       the addresses to try, 1 to 247 (default 1-247)\n"
         "  --other-speeds        then every other speed, 1200 to 115200 bit/s\n"
         "  --both-framings       RTU and ASCII at each speed\n"
         "                        (with either, each instrument's line is printed)\n"
         "  --json                a JSON list of {address, model, type, firmware,\n"
         "                        serial, line}, once the scan is done\n",
         "setwright-cli scan --port COM9 --addresses 1-10 --timeout 200"},
        {"identify", "identify [LINE] [--json]", "the device's identity, as the window's Connect finds it", true,
         {"--json"},
         "Identifies the instrument as the window's Connect does and prints its model,\n"
         "type, firmware, serial number, options and line as \"key: value\" lines.\n"
         "  --json                the same as one JSON object\n",
         "setwright-cli identify --port COM9 --json"},
        {"read", "read [LINE] --out FILE.kvc [--pdf REPORT.pdf] [--menus N,M]",
         "read the whole configuration and save it", true,
         {"--out", "--pdf", "--company", "--location", "--menus"},
         "Identifies the device, reads its configuration and saves it. When some\n"
         "parameters could not be read, an existing FILE is replaced only on yes.\n"
         "  --out FILE.kvc        the configuration file to save\n"
         "  --pdf REPORT.pdf      the as-left report as well (or instead)\n"
         "  --company TEXT        the report's company ...\n"
         "  --location TEXT       ... and location\n"
         "  --menus N,M           only these menus, by their numbers in the model's\n"
         "                        definition (e.g. 13,15 of an S482-P)\n",
         "setwright-cli read --port COM9 --out s482.kvc --pdf s482.pdf"},
        {"write", "write [LINE] FILE.kvc [--menus N,M] [--verify]\n"
                  "                          [--changed-only [--dry-run]]",
         "write a configuration file to the device", true, {"--menus", "--verify", "--changed-only", "--dry-run"},
         "Identifies the device, loads the file with the window's checks and writes it;\n"
         "the device's clock is not set. A value of the file that does not read is\n"
         "never sent: the device keeps its own, and the run ends with 3 naming it.\n"
         "  --menus N,M           only these menus (e.g. 13,15: Flowmeter and Analog\n"
         "                        Output of an S482-P)\n"
         "  --verify              read the written values back; every one the device\n"
         "                        did not keep is named (exit 3)\n"
         "  --changed-only        read the device first and write only the values it\n"
         "                        holds otherwise, with what they bring along\n"
         "  --dry-run             with --changed-only: print that plan as diff does\n"
         "                        and write nothing\n",
         "setwright-cli write --port COM9 s482.kvc --yes --verify"},
        {"logbook", "logbook [LINE] --list | --book B --out FILE.csv | --clear B",
         "list, read or clear the device's logbooks", true,
         {"--list", "--json", "--book", "--clear", "--out", "--chart"},
         "  --list                the device's logbooks, \"INDEX: NAME\"; with --json\n"
         "                        a JSON list of {index, name}\n"
         "  --book NAME|INDEX     read a logbook, as the log data window saves it ...\n"
         "  --out FILE.csv        ... into this file (- for standard output)\n"
         "  --chart FILE.png      ... and/or as the log data window's chart\n"
         "  --clear NAME|INDEX    delete a logbook on the device (asks; --yes)\n",
         "setwright-cli logbook --port COM9 --book Totals --out totals.csv"},
        {"command", "command [LINE] COMMAND [ARGUMENT]", "send a device command", true, {},
         "Sends one of the device's commands after asking (--yes answers):\n"
         "  restart               restart the device\n"
         "  factory-reset         back to the factory settings\n"
         "  shelf                 shelf mode\n"
         "  clear-total NAME      clear the total NAME\n"
         "  line N                the line command N\n"
         "After a restart or a factory reset the device must answer again.\n",
         "setwright-cli command --port COM9 restart --yes"},
        {"new", "new --model M --firmware V [--options O] --out FILE.kvc",
         "a configuration with the model's defaults, no device", false,
         {"--model", "--firmware", "--version", "--options", "--out"},
         "  --model M             the model (as the library names it)\n"
         "  --firmware V          its firmware (--version V is the same)\n"
         "  --options O           the option text, such as EL-TA\n"
         "  --out FILE.kvc        the file to write\n",
         "setwright-cli new --model S482-P --firmware 03:07:00 --out s482.kvc"},
        {"export", "export FILE.kvc --csv OUT | --txt OUT | --pdf OUT", "a configuration as a table or a report",
         false, {"--csv", "--txt", "--pdf", "--company", "--location", "--captions"},
         "Writes a configuration file as a table or as the as-left report; no device.\n"
         "OUT - is standard output.\n"
         "  --csv OUT, --txt OUT  a table separated by ; or by tabs\n"
         "  --pdf OUT             the as-left report\n"
         "  --company TEXT        the header's company ...\n"
         "  --location TEXT       ... and location\n"
         "  --captions            each value followed by its caption, shown value and\n"
         "                        unit (UTF-8 with a byte-order mark)\n",
         "setwright-cli export s482.kvc --csv - | column -s';' -t"},
        {"diff", "diff A.kvc B.kvc | diff [LINE] B.kvc  [--json]", "the settings whose values differ", true,
         {"--json"},
         "Lists the settings whose values differ, as the pages show them, and those\n"
         "only one side's firmware has. With --port the device is read (nothing is\n"
         "written) and compared with the file. Exit 4 when they differ.\n"
         "  --json                the differences as JSON\n",
         "setwright-cli diff plant.kvc s482.kvc"},
        {"changes", "changes --serial N [--model M] [--json]", "the instrument's change log", false,
         {"--serial", "--model", "--json"},
         "Prints every parameter a write sent to the instrument, from the window or\n"
         "this tool, one line each.\n"
         "  --serial N            the instrument's serial number\n"
         "  --model M             its model, when serial numbers of two models meet\n"
         "  --json                a JSON list of the lines, keyed by the log's column\n"
         "                        names (date_and_time, port, ..., result) and log\n",
         "setwright-cli changes --serial 12345"},
        {"site", "site PLAN.csv --out DIR [LINE] [--jobs N] [--resume]", "every instrument of a site plan",
         true, {"--out", "--jobs", "--resume"},
         "Runs every line of the plan (port;address;expected;configuration;action,\n"
         "actions backup, write, write+verify, write-changed, logbooks): one port's\n"
         "lines in turn, up to N ports at once. Files and DIR/summary.csv go into\n"
         "DIR; exit 0 only when every line succeeded. --traffic names a folder here.\n"
         "  --out DIR             the folder of the results\n"
         "  --jobs N              ports at once, 1 to 64 (default 4)\n"
         "  --resume              skip the lines the summary names ok\n",
         "setwright-cli site plan.csv --out done/ --jobs 2"},
        {"help", "help [COMMAND]", "this overview, or a command's help", false, {},
         "Prints the overview, or the help of COMMAND.\n", "setwright-cli help write"},
    };
    // The same vector comes back on every call, so entries can be referred to by address.
    return commands;
}

const CommandHelp* findCommandHelp(const std::string& name)
{
    // Names must match exactly; an empty or unknown name gives nullptr.
    for (const CommandHelp& command : commandHelps())
        if (name == command.name) return &command;
    return nullptr;
}

std::string commandHelpText(const CommandHelp& command)
{
    std::string text = std::string("usage: setwright-cli ") + command.synopsis + "\n";
    // The summary's first letter is upper-cased and a full stop added: "the serial ports there
    // are: COM number, device, description" becomes "The serial ports there are: COM number,
    // device, description.". Every summary shown is non-empty, which the [0] index needs.
    text += std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(command.summary[0])))) +
            (command.summary + 1) + ".\n\n" + command.text;
    // Only device commands get the LINE paragraph, which points to the general help for the line
    // options.
    if (command.device)
        text += "\nLINE: --port P and the other line options (setwright-cli --help lists\n"
                "them); without them the window's saved port settings are used.\n";
    text += "\nExample:\n  " + std::string(command.example) + "\n";
    return text;
}

std::vector<std::string> lineOptionNames() { return {std::begin(kLineOptions), std::end(kLineOptions)}; }

bool checkCommandOptions(const CliOptions& options, std::string& error)
{
    const CommandHelp* command = findCommandHelp(options.command);
    if (command == nullptr) return true;  // no command, or an unknown one: told elsewhere
    // The accepted set is rebuilt on every call from the entry's options, the conduct options and,
    // for device commands, the line options.
    std::set<std::string> taken(command->options.begin(), command->options.end());
    taken.insert(std::begin(kConductOptions), std::end(kConductOptions));
    if (command->device) taken.insert(std::begin(kLineOptions), std::end(kLineOptions));
    // Options are checked in the order they were given, and the first one not accepted ends the
    // check.
    for (const std::string& given : options.given) {
        if (taken.count(given) != 0) continue;
        std::string own;
        for (const char* name : command->options) own += std::string(own.empty() ? "" : " ") + name;
        // The command's own options are joined by spaces. "write --json" gives "write does not
        // take --json (it takes --menus --verify --changed-only --dry-run, the line options)",
        // "models --port" gives "(it takes --json)", and "help --json" gives "(it takes no options
        // of its own)".
        error = options.command + " does not take " + given + " (it takes " +
                (own.empty() ? std::string() : own + (command->device ? ", " : "")) +
                (command->device ? "the line options" : (own.empty() ? "no options of its own" : "")) + ")";
        return false;
    }
    return true;
}

std::string usageHint(const std::string& command)
{
    // A known command points to its own help; anything else points to the general help.
    if (findCommandHelp(command) != nullptr)
        return "(setwright-cli help " + command + " tells its options)";
    return "(setwright-cli --help tells the commands)";
}

}  // namespace cli
