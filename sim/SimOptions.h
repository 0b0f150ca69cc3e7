// Command line of setwright-sim.
#pragma once

#include "sim/LineConfig.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct RegisterRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// A register the device answers late: a request that starts at it is answered
// `delayMs` later than any other (a slow memory behind it).
struct LateRegister {
    std::uint16_t address = 0;
    int delayMs = 0;
};

// Another instrument on the same line, as on an RS-485 bus: its own model,
// serial number and slave address; everything else as the first device.
struct ExtraDevice {
    int address = 2;
    std::string model;
    std::uint32_t serial = 2;
};

struct SimOptions {
    // Identity and model.
    std::string model = "S482-P";
    std::string version;    // six digits; empty: the newest the library has for the model
    std::string type;       // empty: model plus the option text
    std::string modelText;  // what the model text register reports; empty: the model
    std::uint32_t serial = 1;
    std::uint16_t modelCode = 0;
    std::string codeLetter; // empty: first character of the type designation
    std::string options;    // option text such as EL-TA
    bool optionsGiven = false;
    std::string library;    // empty: the lib/ folder beside (or above) the executable
    std::vector<std::pair<std::string, std::string>> presets;  // --set NAME=VALUE

    std::vector<ExtraDevice> extraDevices;  // --extra-device ADDRESS:MODEL[:SERIAL]

    // Line.
    LineConfig line;
    std::string link;
    int tcpPort = -1;  // >= 0: served on this loopback TCP port instead of a pseudo-terminal (0: a free one)
    std::string tcpHost = "127.0.0.1";  // the loopback address served on: 127.0.0.1 or ::1

    // Behaviour and realism.
    std::string logbooksFile;
    bool logbookClearing = true;
    std::vector<RegisterRange> writeProtected;
    std::vector<RegisterRange> writeIgnored;
    bool emulateBaud = false;
    int maxRegisters = 0;  // 0: as many as a frame carries
    int responseDelayMs = 0;
    int resetSilenceMs = 3000;
    int restartSilenceMs = 2000;

    // Faults.
    int dropEvery = 0;
    int corruptEvery = 0;
    int foreignSlaveEvery = 0;
    int idleGarbageMs = 0;
    long silentAfter = -1;
    std::vector<std::uint16_t> silentRegisters;
    std::vector<std::uint16_t> silentCoveredRegisters;
    std::vector<LateRegister> lateRegisters;

    // Observability.
    bool verbose = false;
    std::string dumpFile;

    bool help = false;
    bool showVersion = false;  // a bare --version at the end: the program's version
};

// Fills `options` from the arguments; false with a message for the user on a bad argument.
bool parseOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
std::string usageText();

// The type designation and option text the device reports, filled in from
// each other when only one was given.
std::string effectiveType(const SimOptions& options);
std::string effectiveOptionText(const SimOptions& options);
std::string effectiveCodeLetter(const SimOptions& options);

}  // namespace sim
