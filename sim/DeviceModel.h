// The instrument itself: its registers and what it does with a request.
// Knows nothing of the line; it takes a message (address, function, data)
// and says what to answer and what to change once the answer has left.
#pragma once

#include "sim/Linearization.h"
#include "sim/LineConfig.h"
#include "sim/Logbooks.h"
#include "sim/RegisterStore.h"
#include "sim/SimOptions.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct DeviceIdentity {
    std::string model;
    std::string type;
    std::string optionText;
    std::string codeLetter;
    std::uint32_t serial = 1;
    std::uint16_t modelCode = 0;
    int version = 0;  // 30700 for 03:07:00
};

struct DeviceSetup {
    DeviceIdentity identity;
    std::vector<ParameterSpec> parameters;
    std::vector<std::pair<std::string, std::string>> presets;
    std::vector<Logbook> logbooks;
    bool logbookClearing = true;
    std::vector<RegisterRange> writeProtected;
    // Writes the device acknowledges and does not keep, as an instrument that
    // quietly refuses a value it does not like.
    std::vector<RegisterRange> writeIgnored;
    LineConfig line;
    int resetSilenceMs = 3000;
    int restartSilenceMs = 2000;
};

struct Reply {
    bool answer = false;  // false: the device keeps quiet
    Bytes message;        // address, function, data; the framing adds the checksum
    std::string summary;  // one phrase for the traffic line
    // Takes effect after the answer has left the device.
    bool lineChanges = false;
    LineConfig newLine;
    int silenceMs = 0;
    bool entersShelfMode = false;
};

class DeviceModel {
public:
    bool setup(const DeviceSetup& setup, std::string& error);
    Reply handle(const Bytes& message);

    const LineConfig& line() const { return line_; }
    // Applied by the line once the answer is out.
    void setLine(const LineConfig& line);
    void enterShelfMode() { shelfMode_ = true; }
    bool inShelfMode() const { return shelfMode_; }
    // The function codes the device answers to now.
    bool alternativeCodes() const;

    // "NAME = value" lines, sorted: every parameter, then the device's state.
    std::string dumpText() const;

    const RegisterStore& registers() const { return store_; }

private:
    void buildRegisters();
    void writeLineParameters();
    int readRegisters(std::uint16_t start, int count, Bytes& wire);
    int writeRegisters(std::uint16_t start, int count, const Bytes& wire, Reply& reply);
    int runCommand(std::uint16_t address, std::uint16_t value, Reply& reply);
    void clearTotals(std::uint16_t mask);
    void followLineParameters(std::uint16_t start, int count, Reply& reply) const;
    const ParameterSpec* find(const std::string& name) const;
    bool identityRegister(std::uint16_t address) const;

    DeviceSetup setup_;
    RegisterStore store_;
    Linearization linearization_;
    Logbooks logbooks_;
    LineConfig line_;
    bool shelfMode_ = false;
    std::vector<std::uint16_t> lineCommands_;
    std::vector<std::uint16_t> clearedTotals_;
    int factoryResets_ = 0;
    int restarts_ = 0;
    long requests_ = 0;
};

}  // namespace sim
