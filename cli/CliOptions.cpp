/*
 * Turns the setwright-cli command line into CliOptions. optionTable builds an OptionTable from
 * four parts: setters that parse and range-check each valued option into the given CliOptions,
 * boolean flags, a callback that takes the first plain word as the command and later ones as
 * arguments, and a callback that records each option name given. Every setter holds a reference to
 * that CliOptions, so the table must not outlive it. parseCommandLine first checks for a bare
 * trailing --version, then walks the arguments with platform::walkOptions.
 */
#include "cli/CliOptions.h"

#include "modbus/PortSettingsFile.h"
#include "platform/OptionWords.h"

#include <functional>
#include <map>

namespace cli {
namespace {

// Range checking is done by platform::toInteger on a long long; all bounds passed here fit in an
// int, so narrowing keeps the value.
bool toNumber(const std::string& text, long low, long high, int& out)
{
    long long n = 0;
    if (!platform::toInteger(text, low, high, n)) return false;
    out = static_cast<int>(n);
    return true;
}

// A name's position is its mode number, which lets modeName map numbers back to names.
const char* const kModeNames[] = {"standard", "alternative", "kv850", "vseries"};

// Takes a name or its number: "kv850" gives 2, and "3" gives 3 (vseries).
bool toMode(const std::string& text, int& mode)
{
    for (int i = 0; i < 4; ++i) {
        if (text == kModeNames[i]) {
            mode = i;
            return true;
        }
    }
    return toNumber(text, 0, 3, mode);
}

// -1 is the fallback for an unknown item; on it, index is left as it was and the value is refused.
bool toIndex(const QStringList& items, const std::string& text, std::optional<int>& index)
{
    const int found = modbus::SettingItemIndex(items, text, -1);
    if (found < 0) return false;
    index = found;
    return true;
}

// "5" gives 5 to 5; "3-10" gives 3 to 10; "10-3" is refused because first must not exceed last;
// each end must lie in 1 to 247.
bool toAddressRange(const std::string& text, int& first, int& last)
{
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!toNumber(text, 1, 247, first)) return false;
        last = first;
        return true;
    }
    return toNumber(text.substr(0, dash), 1, 247, first) && toNumber(text.substr(dash + 1), 1, 247, last) &&
           first <= last;
}

// Each comma-separated piece must be a number from 0 to 999: "13,15" gives [13, 15]. The list is
// cleared first, so a repeated --menus replaces the earlier one.
bool toMenus(const std::string& text, std::vector<int>& menus)
{
    menus.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        int menu = 0;
        if (!toNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 0, 999,
                      menu))
            return false;
        menus.push_back(menu);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !menus.empty();
}

}  // namespace

// Numbers outside 0 to 3 are printed as digits instead of a name.
std::string modeName(int mode) { return mode >= 0 && mode < 4 ? kModeNames[mode] : std::to_string(mode); }

platform::OptionTable optionTable(CliOptions& o)
{
    using Setter = platform::OptionSetter;
    // Refuses an empty value, such as --port "".
    const auto text = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    // The field is set only when the value is in range, so a refused value leaves an earlier one
    // in place.
    const auto number = [](long low, long high, std::optional<int>& field) {
        return Setter([low, high, &field](const std::string& v) {
            int n = 0;
            if (!toNumber(v, low, high, n)) return false;
            field = n;
            return true;
        });
    };
    const std::map<std::string, Setter> withValue = {
        {"--port", text(o.port)},
        {"--speed", Setter([&o](const std::string& v) { return toIndex(modbus::SpeedItems(), v, o.speedIndex); })},
        {"--parity", Setter([&o](const std::string& v) {
             // Parity is case-insensitive, and short forms are accepted: "E" and "even" both give
             // index 1.
             const std::map<std::string, int> names = {{"none", 0}, {"n", 0}, {"even", 1}, {"e", 1}, {"odd", 2}, {"o", 2}};
             std::string lower;
             for (char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             const auto found = names.find(lower);
             if (found == names.end()) return false;
             o.parityIndex = found->second;
             return true;
         })},
        {"--data-bits", Setter([&o](const std::string& v) {
             if (v != "8" && v != "7") return false;
             // The index follows the item order, where 8 bits is item 0 and 7 bits is item 1; stop
             // bits likewise give 1 as 0 and 2 as 1.
             o.dataBitsIndex = v == "8" ? 0 : 1;
             return true;
         })},
        {"--stop-bits", Setter([&o](const std::string& v) {
             if (v != "1" && v != "2") return false;
             o.stopBitsIndex = v == "1" ? 0 : 1;
             return true;
         })},
        {"--protocol", Setter([&o](const std::string& v) {
             if (v != "rtu" && v != "ascii") return false;
             // RTU is stored as 1 and ASCII as 0, as the protocol field expects.
             o.protocol = v == "rtu" ? 1 : 0;
             return true;
         })},
        {"--address", number(1, 247, o.address)},
        {"--mode", Setter([&o](const std::string& v) {
             int mode = 0;
             if (!toMode(v, mode)) return false;
             o.mode = mode;
             return true;
         })},
        {"--timeout", number(1, 9999, o.timeoutMs)},
        {"--tries", number(1, 10, o.tries)},
        {"--largest-request", number(1, 125, o.largestRequest)},
        {"--settings", text(o.settingsFile)},
        {"--jobs", Setter([&o](const std::string& v) {
             // Jobs are limited to 1 to 64 ports at a time.
             long long n = 0;
             if (!platform::toInteger(v, 1, 64, n)) return false;
             o.jobs = static_cast<int>(n);
             return true;
         })},
        {"--addresses",
         Setter([&o](const std::string& v) { return toAddressRange(v, o.firstAddress, o.lastAddress); })},
        {"--book", text(o.book)},
        {"--clear", text(o.clear)},
        {"--out", text(o.out)},
        {"--csv", text(o.csv)},
        {"--txt", text(o.txt)},
        {"--pdf", text(o.pdf)},
        {"--chart", text(o.chart)},
        {"--company", text(o.company)},
        {"--location", text(o.location)},
        {"--traffic", text(o.traffic)},
        {"--menus", Setter([&o](const std::string& v) { return toMenus(v, o.menus); })},
        {"--model", text(o.model)},
        {"--firmware", text(o.version)},
        {"--version", text(o.version)},  // the firmware's first name, still taken after a command
        {"--serial", Setter([&o](const std::string& v) { return platform::toInteger(v, 0, 2147483647LL, o.serial); })},
        {"--options", Setter([&o](const std::string& v) {
             o.options = v;
             return true;
         })},
    };
    // Short aliases point at the same field as their long forms, so -y and --yes are the same
    // flag.
    const std::map<std::string, bool*> flags = {
        {"--json", &o.json}, {"--captions", &o.captions}, {"--list", &o.list}, {"--verify", &o.verify},
        {"--changed-only", &o.changedOnly}, {"--dry-run", &o.dryRun},
        {"--resume", &o.resume}, {"--yes", &o.yes},   {"-y", &o.yes},
        {"--quiet", &o.quiet}, {"-q", &o.quiet},        {"--verbose", &o.verbose}, {"-v", &o.verbose},
        {"--help", &o.help}, {"-h", &o.help},        {"--combine", &o.combine},
        {"--other-speeds", &o.otherSpeeds}, {"--both-framings", &o.bothFramings},
    };

    // The first plain word becomes the command, and every later one is an argument.
    return platform::OptionTable{withValue, flags,
                                 [&o](const std::string& word) {
                                     if (o.command.empty()) o.command = word;
                                     else o.arguments.push_back(word);
                                 },
                                 [&o](const std::string& name) { o.given.push_back(name); }};
}

bool parseCommandLine(const std::vector<std::string>& args, CliOptions& o, std::string& error)
{
    // A bare --version without a command asks for the program's version.
    if (!args.empty() && args.back() == "--version") {
        // The words before the final --version are parsed into a throwaway CliOptions. If they
        // parse and name no command, as in "--port COM9 --version", the program's version is asked
        // for.
        CliOptions rest;
        std::string ignored;
        if (platform::walkOptions({args.begin(), args.end() - 1}, optionTable(rest), ignored) &&
            rest.command.empty()) {
            o.showVersion = true;
            return true;
        }
    }
    // Any other line, including "identify --version", goes through the ordinary parse into the
    // caller's options.
    return platform::walkOptions(args, optionTable(o), error);
}

}  // namespace cli
