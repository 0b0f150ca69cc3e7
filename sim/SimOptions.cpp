/*
 * Parses the simulator's command line into SimOptions, and works out the type, option text and
 * code letter the device reports when they were not given. parseOptions builds a table of setters
 * for options that take a value and a table of flag pointers, and passes both to
 * platform::walkOptions. Any failure, including a setter refusing its value, makes the whole parse
 * fail with `error` set. Setters write straight into the caller's SimOptions, so fields no option
 * names keep the values they held before the call. Also writes a line configuration as text and
 * holds the usage text.
 */
#include "sim/SimOptions.h"

#include "platform/OptionWords.h"

#include <functional>
#include <map>

namespace sim {

std::string LineConfig::text() const
{
    // Speed, then data bits, parity and stop bits run together, then framing and slave address.
    // With parity N this reads e.g. "9600 8N1 rtu address 1".
    return std::to_string(speed) + " " + std::to_string(dataBits) + parity + std::to_string(stopBits) + " " +
           (protocol == Protocol::Rtu ? "rtu" : "ascii") + " address " + std::to_string(address);
}

namespace {

using platform::toInteger;

bool toRange(const std::string& text, RegisterRange& range)
{
    // Takes "A" or "A-B", both in 0..65535 and B not below A. "7" gives 7..7 and "10-5" is
    // refused.
    const auto dash = text.find('-');
    long long first = 0;
    long long last = 0;
    if (dash == std::string::npos) {
        if (!toInteger(text, 0, 65535, first)) return false;
        last = first;
    } else if (!toInteger(text.substr(0, dash), 0, 65535, first) || !toInteger(text.substr(dash + 1), 0, 65535, last) ||
               last < first) {
        return false;
    }
    range.first = static_cast<std::uint16_t>(first);
    range.last = static_cast<std::uint16_t>(last);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error)
{
    using Setter = platform::OptionSetter;
    // Checks the value against low..high before casting it to the field's own type. The setters
    // keep references into `o`, so they are only valid during this call.
    auto number = [](long long low, long long high, auto& field) {
        return Setter([low, high, &field](const std::string& v) {
            long long n = 0;
            if (!toInteger(v, low, high, n)) return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(n);
            return true;
        });
    };
    auto text = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return true;
        });
    };
    // "--version" named the firmware before it named the program's version; both stay.
    const Setter firmware([&o](const std::string& v) {
        // Exactly six decimal digits, so "12345" and "12a456" are refused.
        if (v.size() != 6 || v.find_first_not_of("0123456789") != std::string::npos) return false;
        o.version = v;
        return true;
    });
    // Only a bare "--version" in last place asks for the program's version. It returns at once, so
    // no other argument is checked; anywhere else, "--version" takes a firmware value.
    if (!args.empty() && args.back() == "--version") {
        o.showVersion = true;
        return true;
    }
    const std::map<std::string, Setter> withValue = {
        {"--model", text(o.model)},
        {"--firmware", firmware},
        {"--version", firmware},
        {"--type", text(o.type)},
        {"--model-text", text(o.modelText)},
        {"--serial", number(0, 4294967295LL, o.serial)},
        {"--model-code", number(0, 65535, o.modelCode)},
        {"--code-letter", Setter([&o](const std::string& v) {
             // The code letter must be exactly one character.
             if (v.size() != 1) return false;
             o.codeLetter = v;
             return true;
         })},
        {"--options", Setter([&o](const std::string& v) {
             o.options = v;
             // optionsGiven is recorded so that an explicit empty --options still overrides the
             // cut from --type in effectiveOptionText.
             o.optionsGiven = true;
             return true;
         })},
        {"--library", text(o.library)},
        {"--set", Setter([&o](const std::string& v) {
             const auto eq = v.find('=');
             // Splits at the first '=', so a value may contain '=' itself. An empty name is
             // refused, and repeated names are all kept in order.
             if (eq == std::string::npos || eq == 0) return false;
             o.presets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
             return true;
         })},
        {"--extra-device", Setter([&o](const std::string& v) {
             // ADDRESS:MODEL[:SERIAL]
             const auto first = v.find(':');
             // For example, "5:S482-P:77" gives address 5, model "S482-P" and serial 77. Without a
             // second colon the serial keeps ExtraDevice's own starting value. The address must
             // lie in 1..247 and the model must not be empty.
             if (first == std::string::npos) return false;
             const auto second = v.find(':', first + 1);
             ExtraDevice extra;
             long long n = 0;
             if (!toInteger(v.substr(0, first), 1, 247, n)) return false;
             extra.address = static_cast<int>(n);
             // The model runs between the two colons, or to the end when there is no second colon.
             extra.model = v.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
             if (extra.model.empty()) return false;
             if (second != std::string::npos) {
                 if (!toInteger(v.substr(second + 1), 0, 4294967295LL, n)) return false;
                 extra.serial = static_cast<std::uint32_t>(n);
             }
             o.extraDevices.push_back(extra);
             return true;
         })},
        {"--link", text(o.link)},
        {"--tcp", number(0, 65535, o.tcpPort)},
        {"--tcp-host", Setter([&o](const std::string& v) {
             // The simulator never serves beyond this machine.
             if (v != "127.0.0.1" && v != "::1") return false;
             // Only the two loopback spellings get this far.
             o.tcpHost = v;
             return true;
         })},
        {"--address", number(1, 247, o.line.address)},
        {"--protocol", Setter([&o](const std::string& v) {
             // Any spelling other than the lower-case "rtu" or "ascii" is refused.
             if (v == "rtu") o.line.protocol = Protocol::Rtu;
             else if (v == "ascii") o.line.protocol = Protocol::Ascii;
             else return false;
             return true;
         })},
        {"--speed", number(50, 4000000, o.line.speed)},
        {"--stop-bits", number(1, 2, o.line.stopBits)},
        {"--logbooks", text(o.logbooksFile)},
        {"--write-protect", Setter([&o](const std::string& v) {
             RegisterRange r;
             // Each occurrence adds a range; overlapping ranges are kept as given.
             if (!toRange(v, r)) return false;
             o.writeProtected.push_back(r);
             return true;
         })},
        {"--ignore-write", Setter([&o](const std::string& v) {
             RegisterRange r;
             if (!toRange(v, r)) return false;
             o.writeIgnored.push_back(r);
             return true;
         })},
        {"--response-delay", number(0, 60000, o.responseDelayMs)},
        {"--max-registers", number(1, 125, o.maxRegisters)},
        {"--reset-silence", number(0, 60000, o.resetSilenceMs)},
        {"--restart-silence", number(0, 60000, o.restartSilenceMs)},
        {"--drop-every", number(0, 1000000, o.dropEvery)},
        {"--corrupt-every", number(0, 1000000, o.corruptEvery)},
        {"--foreign-slave-every", number(0, 1000000, o.foreignSlaveEvery)},
        {"--idle-garbage", number(1, 60000, o.idleGarbageMs)},
        {"--silent-after", number(0, 1000000000, o.silentAfter)},
        {"--silent-register", Setter([&o](const std::string& v) {
             RegisterRange r;
             // A single register only: "12" and "12-12" are accepted, "12-13" is not.
             if (!toRange(v, r) || r.first != r.last) return false;
             o.silentRegisters.push_back(r.first);
             return true;
         })},
        {"--silent-covering", Setter([&o](const std::string& v) {
             RegisterRange r;
             if (!toRange(v, r) || r.first != r.last) return false;
             o.silentCoveredRegisters.push_back(r.first);
             return true;
         })},
        {"--late-register", Setter([&o](const std::string& v) {
             // REGISTER:MS
             const auto colon = v.find(':');
             // For example, "4608:250" answers requests starting at register 4608 250 ms late. A
             // delay of 0 is refused, since the range starts at 1.
             long long address = 0;
             long long delay = 0;
             if (colon == std::string::npos || !toInteger(v.substr(0, colon), 0, 65535, address) ||
                 !toInteger(v.substr(colon + 1), 1, 60000, delay))
                 return false;
             o.lateRegisters.push_back({static_cast<std::uint16_t>(address), static_cast<int>(delay)});
             return true;
         })},
        {"--dump", text(o.dumpFile)},
    };
    // Flags take no value; naming one sets its field to true.
    const std::map<std::string, bool*> flags = {
        {"--emulate-baud", &o.emulateBaud},
        {"--verbose", &o.verbose},
        {"--help", &o.help},
        {"-h", &o.help},
    };

    // This flag turns a setting off, so it goes through a local bool and is applied after the
    // walk. Without it, logbookClearing keeps whatever value it had.
    bool noLogbookClearing = false;
    auto allFlags = flags;
    allFlags.emplace("--no-logbook-clearing", &noLogbookClearing);
    if (!platform::walkOptions(args, platform::OptionTable{withValue, allFlags, {}, {}}, error)) return false;
    if (noLogbookClearing) o.logbookClearing = false;
    return true;
}

std::string effectiveOptionText(const SimOptions& o)
{
    // An explicit --options wins, even when empty. Otherwise, type "S482-P-EL-TA" has its first
    // '-' at 4 and gives "EL-TA" from index 7, while "S482-P" and "S482-P-" are too short and give
    // "".
    if (o.optionsGiven || o.type.empty()) return o.options;
    // The same cut the program makes: what follows the model part "X-P-".
    const auto p = o.type.find('-');
    if (p != std::string::npos && p + 3 < o.type.size()) return o.type.substr(p + 3);
    return {};
}

std::string effectiveType(const SimOptions& o)
{
    // Builds from o.options as given, not from effectiveOptionText: model "S482-P" with options
    // "EL-TA" gives "S482-P-EL-TA", and with no options just "S482-P".
    if (!o.type.empty()) return o.type;
    return o.options.empty() ? o.model : o.model + "-" + o.options;
}

std::string effectiveCodeLetter(const SimOptions& o)
{
    if (!o.codeLetter.empty()) return o.codeLetter;
    const std::string type = effectiveType(o);
    // The first character of the effective type, e.g. "S" for "S482-P", or empty when there is no
    // type.
    return type.empty() ? std::string() : type.substr(0, 1);
}

std::string usageText()
{
    // The defaults named here are only text; changing a field's starting value means changing its
    // line here too.
    return R"(usage: setwright-sim [options]
A simulated field instrument serving Modbus RTU/ASCII on a pseudo-terminal.
The first line on stdout is "port: /dev/pts/N".

Identity and model:
  --model NAME          model designation (default S482-P)
  --firmware NNNNNN     firmware version, six digits (default: the newest in
                        the library); --version NNNNNN is the same
  --version             (last, without a value) the program's version
  --type TEXT           type designation with options (default: model-options)
  --model-text TEXT     what the model text register reports (default: model)
  --serial N            serial number (default 1)
  --model-code N        model code at register 160 (default 0)
  --code-letter C       code letter at register 4608 (default: the type's
                        first letter)
  --options TEXT        option text such as EL-TA (default: from --type)
  --library DIR         model library folder holding cfg/ (default: lib/
                        beside or above the program; installed:
                        /usr/share/setwright/lib)
  --set NAME=VALUE      start a parameter at VALUE, not its default
                        (repeatable)
  --extra-device A:MODEL[:SERIAL]
                        another instrument on the same line at slave address
                        A: the newest firmware of MODEL, serial number SERIAL
                        (default 2); repeatable
Line:
  --address N           slave address 1..247 (default 1)
  --protocol rtu|ascii  framing (default rtu)
  --speed N             bit/s (default 9600)
  --stop-bits 1|2       (default 1)
  --link PATH           also make PATH a symbolic link to the port (removed on
                        exit)
  --tcp PORT            serve on 127.0.0.1:PORT instead, the frames unchanged
                        over TCP, one master at a time (0: a free port);
                        "port:" then gives tcp://127.0.0.1:PORT
  --tcp-host 127.0.0.1|::1
                        the loopback address --tcp serves on (default
                        127.0.0.1); with ::1 "port:" gives tcp://[::1]:PORT
Behaviour:
  --logbooks FILE       logbooks from FILE instead of generated ones
  --no-logbook-clearing register 8224 is not held
  --write-protect A[-B] writes to registers A..B answer exception 6
                        (repeatable)
  --ignore-write A[-B]  writes to registers A..B are answered but not kept
                        (repeatable)
  --reset-silence MS    silence after a factory reset (default 3000)
  --restart-silence MS  silence after a restart (default 2000)
  --emulate-baud        a line as slow as the speed: a request counts as heard
                        only its wire time after its first byte; the answer
                        follows after the 3.5-character gap (RTU) and leaves
                        at the speed's pace
  --response-delay MS   the instrument's own delay before each answer
  --max-registers N     a read or write of more than N registers gets
                        exception 3
Faults:
  --drop-every N        leave every Nth answer out
  --corrupt-every N     spoil the checksum of every Nth answer
  --foreign-slave-every N
                        answer every Nth request as another slave
  --idle-garbage MS     send a few random bytes every MS while idle
  --silent-after N      stop answering after N requests
  --silent-register N   never answer a request that starts at register N
                        (repeatable)
  --silent-covering N   never answer a request whose registers include N
                        (repeatable)
  --late-register N:MS  answer a request that starts at register N MS later,
                        still hearing the requests that come meanwhile and
                        answering each in turn (repeatable)
Observability:
  --verbose             one traffic line per request on stderr
  --dump FILE           write "NAME = value" lines on exit and on SIGUSR1
  --help, -h            this text

Environment:
  SETWRIGHT_PORTS_DIR   the folder where setwright and setwright-cli look for
                        COMn links (default: ports/ beside them): after
                        --link DIR/COM9, with SETWRIGHT_PORTS_DIR=DIR they
                        reach this instrument as COM9. Without a ports folder,
                        --tcp 0 prints "port: tcp://127.0.0.1:N": give that to
                        --port, or to "Add network port..." in Port Setup.

Exit status:
  0                     served until stopped (SIGINT, SIGTERM)
  1                     a usage error, or the model, the library or the
                        port could not be set up
)";
}

}  // namespace sim
