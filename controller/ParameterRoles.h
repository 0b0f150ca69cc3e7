// What the device makes of a parameter beyond its register: the roles that
// decide how it is read, written, combined, limited and marked. The device
// keys these on the parameter's name (exact or by prefix, byte by byte); this
// is the one place that knows those names, so that two transfers can never
// disagree about a parameter, as a combined write that took a communication
// setting for a plain value would move the line under the master.
#pragma once

#include <string>

class Parameter;

namespace controller {

enum class Linearization {
    None,
    Frequency,  // FREQn: moves as a pair with its factor behind the point number
    Factor,     // MFACTn: has no transfer of its own; travels with FREQn
};

// Which of the device's ports a communication setting configures.
enum class LinePort {
    None,
    Main,     // COM...: the port the program talks over
    Printer,  // PRTCOM...
    Second,   // ZCOM...
};

// The setting of the master's own port that follows a communication setting once the device took it.
enum class FollowedSetting { None, Speed, Address, Protocol, DataBits, Parity };

// The parts of the device's clocks; the device takes the time as hhmmss and the date as yymmdd.
enum class ClockPart { None, Time, Date };

// The K-factors whose writing depends on the automatic unit and the K-factor mode.
enum class KFactor {
    None,
    FlowMeter,        // KFACTFLOWMTR...
    SecondFlowMeter,  // KFACTFLOWMTRB...: the dual K-factor model's second factor
    Total,            // KFACTTOTAL...
    FlowRate,         // KFACTFLOWR...
};

struct ParameterRoles {
    Linearization linearization = Linearization::None;
    LinePort line = LinePort::None;
    FollowedSetting follows = FollowedSetting::None;
    bool busAddress = false;     // COMADD...: an address on the bus
    bool responseDelay = false;  // COMDEL...: the device's answer delay
    // ZUMODE: changes the way the device answers everything after it.
    bool communicationMode = false;
    // FLOWMTRAUTOKUNIT: decides how the device takes the K-factors, so it is written first.
    bool kFactorUnit = false;
    KFactor kFactor = KFactor::None;
    ClockPart clock = ClockPart::None;
    // LOGTIME, LOGDATE: the device's running clock, sent only once the user set it.
    bool settableClock = false;
    // PULSEFREQ: derived on the page from the pulse width; the device has it from that.
    bool derivedOnPage = false;
    // A number at the model text register: shown from the identity the device
    // gave, never transferred itself (known only with the register).
    bool identityText = false;

    bool communicationSetting() const { return line != LinePort::None; }
    // A clock value or the derived pulse frequency: no configuration carries
    // them from one instrument to another, so a write never sends them from a file.
    bool runningValue() const { return clock != ClockPart::None || derivedOnPage; }
    // Kept out of combined reads: the point number is written before the pair
    // moves, and the communication mode changes how the rest answers.
    bool keepsPlaceInRead() const;
    // Kept out of combined writes besides those: what the device takes in an
    // order (the K-factor unit, the clock, the factors) and what moves the line.
    bool keepsPlaceInWrite() const;
    // Read by a transfer of its own (not through a pair, not derived).
    bool readOnItsOwn() const;
};

// The roles the name alone gives (no identity text: that needs the register).
ParameterRoles rolesOfName(const std::string& name);
ParameterRoles rolesOf(const Parameter& parameter);

// The factor that shares a frequency's table point: FREQ12 pairs with MFACT12, not MFACT1 ("" for none).
std::string pairedFactorName(const std::string& frequencyName);

}  // namespace controller
