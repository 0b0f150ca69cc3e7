/*
 * Simulates a Modbus device: DeviceModel answers request frames from a register store filled from
 * a DeviceSetup, with the linearization table and the logbooks kept apart from the ordinary
 * registers. setup() builds the registers, applies presets and then mirrors the line in the
 * communication parameters, and handle() routes each frame by slave address and function code to
 * readRegisters or writeRegisters. Writes can run commands, clear totals or change communication
 * parameters. A line change is only reported in the Reply; line_ itself changes only through
 * setLine. Counters and the commands received are kept for dumpText, which lists register values
 * and device state as key = value lines.
 */
#include "sim/DeviceModel.h"

#include "modbus/DeviceRegisters.h"

#include <algorithm>

namespace sim {

namespace reg = modbus::reg;

namespace {

// These are the standard codes for reading holding registers and writing multiple registers; the
// alternative pair replaces them when alternativeCodes() holds.
constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kWrite = 0x10;
constexpr std::uint8_t kReadAlternative = 0x6A;
constexpr std::uint8_t kWriteAlternative = 0x6B;
// These are the most registers one request may read or write, as the Modbus protocol limits them.
constexpr int kMaxReadRegisters = 125;
constexpr int kMaxWriteRegisters = 123;

enum Exception : int {
    IllegalFunction = 1,
    IllegalAddress = 2,
    IllegalValue = 3,
    WriteProtected = 6,
};

// Reads a big-endian word at at, the order Modbus uses for register values and frame fields.
std::uint16_t be16(const Bytes& m, std::size_t at) { return static_cast<std::uint16_t>(m[at] << 8 | m[at + 1]); }

bool overlaps(int first, int count, int otherFirst, int otherCount)
{
    // The ranges [first, first+count) meet when each starts before the other ends: 10 x2 and 11 x1
    // overlap, but 10 x2 and 12 x1 do not.
    return first < otherFirst + otherCount && otherFirst < first + count;
}

std::string hexText(std::uint16_t v)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    // Always four digits: 0x6A gives "0x006A".
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
    return s;
}

}  // namespace

bool DeviceModel::setup(const DeviceSetup& setup, std::string& error)
{
    setup_ = setup;
    line_ = setup.line;
    linearization_.configure(setup.parameters);
    logbooks_.setBooks(setup.logbooks);
    logbooks_.setClearingSupported(setup.logbookClearing);
    // Registers are built before the presets so presets overwrite defaults, and the line
    // parameters are written last so they show line_ whatever a preset set them to.
    buildRegisters();
    for (const auto& [name, value] : setup.presets) {
        const ParameterSpec* p = find(name);
        if (!p || p->address <= 0) {
            error = "--set: the model has no parameter " + name + " with a register";
            // Presets before the failing one are already in the store.
            return false;
        }
        store_.setFromText(*p, value);
    }
    writeLineParameters();
    return true;
}

void DeviceModel::buildRegisters()
{
    store_.clear();
    for (const auto& p : setup_.parameters) {
        // Linearization frequencies and factors belong to linearization_, which answers for their
        // addresses, so the store gets no defaults for them.
        if (Linearization::isFrequency(p.name) || Linearization::isFactor(p.name)) continue;
        store_.setDefault(p);
    }
    // These registers are held as one register each, so they exist in the store even where no
    // parameter covers them.
    store_.hold(reg::LinearizationPoint, 1);
    for (const auto command : {reg::Command, reg::ShelfMode, reg::LineCommand, reg::ClearTotals}) {
        store_.hold(command, 1);
    }
    // The identity wins over any parameter laid on the same registers.
    const DeviceIdentity& id = setup_.identity;
    store_.write(reg::ModelCode, numberToWire(id.modelCode, 1));
    store_.write(reg::FirmwareVersion, numberToWire(static_cast<std::uint64_t>(id.version), 2));
    store_.write(reg::SerialNumber, numberToWire(id.serial, 2));
    store_.write(reg::LogbookSerialNumber, numberToWire(id.serial, 2));
    store_.write(reg::PresenceCheck, numberToWire(1, 1));
    if (id.version > reg::LastVersionWithoutTexts) {
        // The code letter register exists only on firmware newer than LastVersionWithoutTexts, and
        // an empty code letter is stored as 0.
        store_.write(reg::CodeLetter, numberToWire(id.codeLetter.empty() ? 0 : static_cast<std::uint8_t>(id.codeLetter[0]), 1));
    }
}

// The communication parameters show the line the device really uses.
void DeviceModel::writeLineParameters()
{
    if (const ParameterSpec* p = find("COMADDRESS")) store_.setNumber(*p, static_cast<std::uint64_t>(line_.address));
    if (const ParameterSpec* p = find("COMSPEED")) {
        // The parameter holds the speed's index in kSpeeds; a speed missing from the table leaves
        // the parameter as it was.
        const auto it = std::find(std::begin(kSpeeds), std::end(kSpeeds), line_.speed);
        if (it != std::end(kSpeeds)) store_.setNumber(*p, static_cast<std::uint64_t>(it - std::begin(kSpeeds)));
    }
    if (const ParameterSpec* p = find("COMMODE")) store_.setNumber(*p, line_.protocol == Protocol::Rtu ? 1 : 2);
    // These are the same codings that followLineParameters reads back: parity N, E and anything
    // else as 0, 1 and 2, and 7 data bits as 1, else 0.
    if (const ParameterSpec* p = find("COMPARITY")) store_.setNumber(*p, line_.parity == 'N' ? 0 : line_.parity == 'E' ? 1 : 2);
    if (const ParameterSpec* p = find("COMDATABITS")) store_.setNumber(*p, line_.dataBits == 7 ? 1 : 0);
}

const ParameterSpec* DeviceModel::find(const std::string& name) const
{
    for (const auto& p : setup_.parameters) {
        // The first parameter with the name wins.
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Sets the line only; the communication parameters' registers keep their values.
void DeviceModel::setLine(const LineConfig& line) { line_ = line; }

bool DeviceModel::alternativeCodes() const
{
    const std::string& options = setup_.identity.optionText;
    bool zu = false;
    // Splits the option text at '-' and looks for a token that is exactly "ZU": "AB-ZU-C" has it,
    // but "ZUX" does not. The loop bound lets a trailing dash yield a last, empty token.
    for (std::size_t start = 0; start <= options.size();) {
        const auto dash = options.find('-', start);
        const std::string token = options.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (token == "ZU") zu = true;
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    const ParameterSpec* zuMode = find("ZUMODE");
    // Both the ZU option and a nonzero ZUMODE are needed, so a model without a ZUMODE parameter
    // always uses the standard codes.
    return zu && zuMode && store_.number(*zuMode) != 0;
}

bool DeviceModel::identityRegister(std::uint16_t address) const
{
    // Two-register values count both of their addresses.
    return address == reg::ModelCode || address == reg::FirmwareVersion || address == reg::FirmwareVersion + 1 ||
           address == reg::SerialNumber || address == reg::SerialNumber + 1 || address == reg::LogbookSerialNumber ||
           address == reg::LogbookSerialNumber + 1 || address == reg::PresenceCheck ||
           address == reg::CodeLetter;
}

Reply DeviceModel::handle(const Bytes& m)
{
    Reply reply;
    if (m.size() < 2) {
        reply.summary = "too short, ignored";
        return reply;
    }
    const std::uint8_t address = m[0];
    const bool broadcast = address == 0;
    // Frames for other slaves are dropped before they are counted, so requests_ counts only frames
    // for this address and broadcasts.
    if (!broadcast && address != line_.address) {
        reply.summary = "for slave " + std::to_string(address) + ", ignored";
        return reply;
    }
    ++requests_;
    const std::uint8_t function = m[1];
    const bool alternative = alternativeCodes();
    const std::uint8_t readCode = alternative ? kReadAlternative : kRead;
    const std::uint8_t writeCode = alternative ? kWriteAlternative : kWrite;
    Bytes data;
    int exception = 0;

    // A broadcast read falls to the last branch as an illegal function, but broadcasts are never
    // answered.
    if (function == readCode && !broadcast) {
        const std::uint16_t start = m.size() >= 6 ? be16(m, 2) : 0;
        const int count = m.size() >= 6 ? be16(m, 4) : 0;
        reply.summary = "read " + std::to_string(start) + " x" + std::to_string(count);
        // A read frame is exactly address, function, start and count: six bytes.
        if (m.size() != 6 || count < 1 || count > kMaxReadRegisters) {
            exception = IllegalValue;
        } else {
            exception = readRegisters(start, count, data);
        }
        if (!exception) {
            // The answer is address, function, byte count and data; at most 125 registers are
            // read, so a byte count of up to 250 fits its byte.
            reply.message = {m[0], function, static_cast<std::uint8_t>(data.size())};
            reply.message.insert(reply.message.end(), data.begin(), data.end());
        }
    } else if (function == writeCode) {
        const std::uint16_t start = m.size() >= 7 ? be16(m, 2) : 0;
        const int count = m.size() >= 7 ? be16(m, 4) : 0;
        const std::size_t byteCount = m.size() >= 7 ? m[6] : 0;
        reply.summary = "write " + std::to_string(start) + " x" + std::to_string(count);
        // For count 2 the byte count must be 4 and the frame 7 + 4 = 11 bytes long.
        if (m.size() < 7 || count < 1 || count > kMaxWriteRegisters || byteCount != static_cast<std::size_t>(2 * count) ||
            m.size() != 7 + byteCount) {
            exception = IllegalValue;
        } else {
            exception = writeRegisters(start, count, Bytes(m.begin() + 7, m.end()), reply);
        }
        // The answer echoes address, function, start and count.
        if (!exception) reply.message.assign(m.begin(), m.begin() + 6);
    } else {
        exception = IllegalFunction;
        // Keeps only the last two hex digits: 0x6A becomes "6A".
        reply.summary = "function " + hexText(function).substr(4);
    }

    if (exception) {
        // The exception answer sets the function's top bit: 0x10 becomes 0x90.
        reply.message = {m[0], static_cast<std::uint8_t>(function | 0x80), static_cast<std::uint8_t>(exception)};
        reply.summary += " -> exception " + std::to_string(exception);
        // A refused request changes nothing.
        reply.lineChanges = false;
        reply.silenceMs = 0;
        reply.entersShelfMode = false;
    }
    // Every request that got this far is answered, exceptions included, except broadcasts.
    reply.answer = !broadcast;
    return reply;
}

int DeviceModel::readRegisters(std::uint16_t start, int count, Bytes& wire)
{
    const bool texts = setup_.identity.version > reg::LastVersionWithoutTexts;
    if (start == reg::TypeDesignation || start == reg::ModelText || start == reg::OptionText) {
        // Text registers are matched by their start address only, for whatever count is asked, and
        // exist only on firmware newer than LastVersionWithoutTexts.
        if (!texts) return IllegalAddress;
        const std::string& text = start == reg::TypeDesignation ? setup_.identity.type
                                  : start == reg::ModelText     ? setup_.identity.model
                                                                : setup_.identity.optionText;
        wire = textToWire(text, count, 0);
        return 0;
    }
    if (Logbooks::covers(start)) return logbooks_.read(start, count, wire);
    if (linearization_.isPairAddress(start)) {
        // The pair read is the point selected by the low byte of LinearizationPoint.
        wire = linearization_.read(store_.word(reg::LinearizationPoint) & 0xFF, count);
        return 0;
    }
    // Every register in the range must be held, or the whole read is refused.
    if (!store_.holds(start, count)) return IllegalAddress;
    wire = store_.read(start, count);
    return 0;
}

int DeviceModel::writeRegisters(std::uint16_t start, int count, const Bytes& wire, Reply& reply)
{
    // Protection is checked first, so a write that touches both a protected and an ignored range
    // is refused.
    for (const auto& range : setup_.writeProtected) {
        if (overlaps(start, count, range.first, range.last - range.first + 1)) return WriteProtected;
    }
    for (const auto& range : setup_.writeIgnored) {
        if (overlaps(start, count, range.first, range.last - range.first + 1)) {
            // The write is acknowledged, but nothing is stored.
            reply.summary += " (not kept)";
            return 0;
        }
    }
    // Only the first register's value matters to the command registers below.
    const std::uint16_t value = be16(wire, 0);
    // A command is recognised by the start address alone and must be a one-register write.
    if (start == reg::Command || start == reg::ShelfMode || start == reg::LineCommand || start == reg::ClearTotals) {
        if (count != 1) return IllegalValue;
        return runCommand(start, value, reply);
    }
    if (Logbooks::covers(start)) return logbooks_.write(start, wire);
    if (linearization_.isPairAddress(start)) {
        linearization_.write(store_.word(reg::LinearizationPoint) & 0xFF, wire);
        reply.summary += " (point " + std::to_string(store_.word(reg::LinearizationPoint) & 0xFF) + ")";
        return 0;
    }
    if (!store_.holds(start, count)) return IllegalAddress;
    for (int i = 0; i < count; ++i) {
        // Any identity register inside the range refuses the whole write before anything is
        // stored.
        if (identityRegister(static_cast<std::uint16_t>(start + i))) return IllegalAddress;
    }
    store_.write(start, wire);
    // This runs only after storing, so the parameters are read back with their new values.
    followLineParameters(start, count, reply);
    return 0;
}

int DeviceModel::runCommand(std::uint16_t address, std::uint16_t value, Reply& reply)
{
    switch (address) {
    case reg::Command:
        if (value == reg::CommandFactoryReset) {
            ++factoryResets_;
            // Settings come back at once; the line follows after the answer.
            buildRegisters();
            linearization_.restoreDefaults();
            {
                // The line registers show the factory line while line_ stays the current one, so
                // this answer still goes out on the old line; the Reply carries the factory line
                // for afterwards.
                const LineConfig current = line_;
                line_ = factoryLine();
                writeLineParameters();
                line_ = current;
            }
            reply.lineChanges = true;
            reply.newLine = factoryLine();
            reply.silenceMs = setup_.resetSilenceMs;
            reply.summary += " factory reset";
            return 0;
        }
        if (value == reg::CommandRestart) {
            ++restarts_;
            // A restart changes no register; it only counts and asks for silence.
            reply.silenceMs = setup_.restartSilenceMs;
            reply.summary += " restart";
            return 0;
        }
        return IllegalValue;
    case reg::ShelfMode:
        if (value > 1) return IllegalValue;
        // Value 0 is accepted and does nothing, and shelfMode_ is not set here; the Reply only
        // reports the request.
        if (value == 1) {
            reply.entersShelfMode = true;
            reply.summary += " shelf mode";
        }
        return 0;
    case reg::LineCommand:
        if (value > 4) return IllegalValue;
        // The value is only recorded, for dumpText.
        lineCommands_.push_back(value);
        reply.summary += " line command " + std::to_string(value);
        return 0;
    case reg::ClearTotals:
        // Accepted values are 0, or 0x01 in the high byte with any selection: 0x0103 clears the
        // grand and compensated totals, and 0x01FF clears all of them. Zero is recorded but clears
        // nothing.
        if (value != 0 && (value & 0xFF00) != 0x0100) return IllegalValue;
        clearTotals(value);
        clearedTotals_.push_back(value);
        reply.summary += " clear totals " + hexText(value);
        return 0;
    default:
        return IllegalAddress;
    }
}

// The low byte selects totals: bit 0 the grand total, bit 1 the compensated
// total, bit 2 the batch compensated total; all bits set clear every total.
// Totals are the read-only counters with TOTAL in their name; the settings
// that carry the word (units, decimals, K-factors) are writable and stay.
void DeviceModel::clearTotals(std::uint16_t mask)
{
    if (mask == 0) return;
    const bool all = (mask & 0xFF) == 0xFF;
    for (const auto& p : setup_.parameters) {
        // Only read-only numeric parameters with a register qualify; with every bit set, that is
        // any such name containing TOTAL, not just the three prefixes.
        if (p.isText || p.address <= 0 || p.access != 0 || p.name.find("TOTAL") == std::string::npos) continue;
        // rfind(x, 0) == 0 is a prefix test: "GRANDTOTAL1" matches but "XGRANDTOTAL" does not, and
        // TOTALBCOMP does not start with TOTALCOMP, so bits 1 and 2 stay apart.
        const bool grand = p.name.rfind("GRANDTOTAL", 0) == 0;
        const bool comp = p.name.rfind("TOTALCOMP", 0) == 0;
        const bool batch = p.name.rfind("TOTALBCOMP", 0) == 0;
        if (all || (grand && (mask & 0x01)) || (comp && (mask & 0x02)) || (batch && (mask & 0x04))) {
            store_.setNumber(p, 0);
        }
    }
}

void DeviceModel::followLineParameters(std::uint16_t start, int count, Reply& reply) const
{
    LineConfig next = line_;
    bool changed = false;
    for (const auto& p : setup_.parameters) {
        // Every parameter whose registers the write touched is considered, and a later one in the
        // list overrides an earlier one on the same field.
        if (p.address <= 0 || !overlaps(start, count, p.address, p.registerCount())) continue;
        const std::uint64_t v = store_.number(p);
        if (p.name == "COMSPEED") {
            // The program also takes 4 for 9600.
            if (v == 4) next.speed = 9600;
            else if (v < kSpeedCount) next.speed = kSpeeds[v];
            else continue;
        } else if (p.name == "COMADDRESS") {
            // An address whose low byte is 0, the broadcast address, is not taken; otherwise only
            // the low byte counts, so 0x0105 gives 5.
            if ((v & 0xFF) == 0) continue;
            next.address = static_cast<int>(v & 0xFF);
        } else if (p.name == "COMMODE" || p.name == "PRTCOMMODE") {
            // Both 1 and 3 mean RTU.
            if (v == 1 || v == 3) next.protocol = Protocol::Rtu;
            else if (v == 2) next.protocol = Protocol::Ascii;
            else continue;
        } else if (p.name == "COMPARITY") {
            if (v > 2) continue;
            // The value indexes "NEO": 0 gives 'N', 1 gives 'E', 2 gives 'O'.
            next.parity = "NEO"[v];
        } else if (p.name == "COMDATABITS" || p.name == "ZCOMDATABITS") {
            if (v > 1) continue;
            next.dataBits = v == 1 ? 7 : 8;
        } else {
            // Parameters that are not communication settings change nothing.
            continue;
        }
        // Only a valid value reaches this line; out-of-range values continue above and mark no
        // change.
        changed = true;
    }
    // line_ is left alone, and a change reaches only the Reply.
    if (changed) {
        reply.lineChanges = true;
        reply.newLine = next;
    }
}

std::string DeviceModel::dumpText() const
{
    // std::map keeps both lists sorted by key, so the dump's order does not depend on the order of
    // the parameter list.
    std::map<std::string, std::string> values;
    for (const auto& p : setup_.parameters) {
        if (Linearization::isFrequency(p.name) || Linearization::isFactor(p.name)) continue;
        if (p.address <= 0) continue;
        values[p.name] = store_.valueText(p);
    }
    linearization_.addValues(values);
    std::map<std::string, std::string> state;
    logbooks_.addValues(state);
    auto list = [](const std::vector<std::uint16_t>& v) {
        std::string s;
        for (const auto x : v) {
            if (!s.empty()) s += ',';
            s += std::to_string(x);
        }
        return s;
    };
    state["device.address"] = std::to_string(line_.address);
    state["device.protocol"] = line_.protocol == Protocol::Rtu ? "rtu" : "ascii";
    state["device.speed"] = std::to_string(line_.speed);
    state["device.stopBits"] = std::to_string(line_.stopBits);
    state["device.parity"] = std::string(1, line_.parity);
    state["device.dataBits"] = std::to_string(line_.dataBits);
    state["device.shelfMode"] = shelfMode_ ? "1" : "0";
    state["device.lineCommands"] = list(lineCommands_);
    state["device.clearedTotals"] = list(clearedTotals_);
    state["device.factoryResets"] = std::to_string(factoryResets_);
    state["device.restarts"] = std::to_string(restarts_);
    state["device.requests"] = std::to_string(requests_);
    state["device.linearizationPoint"] = std::to_string(store_.word(reg::LinearizationPoint) & 0xFF);
    std::string out;
    // Register values come first, then the device state, each as a "key = value" line.
    for (const auto& [k, v] : values) out += k + " = " + v + "\n";
    for (const auto& [k, v] : state) out += k + " = " + v + "\n";
    return out;
}

}  // namespace sim
