/*
 * Derives what a parameter is to the device from its name alone, by exact names and prefixes, into
 * one `ParameterRoles` value. `rolesOfName` fills every name-based field, and `rolesOf` adds the
 * identity-text flag, which needs the register address. The two `keepsPlaceIn` methods combine
 * these fields to decide what stays out of combined reads and writes. `pairedFactorName` maps a
 * frequency name to its factor's name by the part after the prefix.
 */
#include "controller/ParameterRoles.h"

#include "definitions/Parameterclass.h"
#include "modbus/DeviceRegisters.h"

#include <string_view>

namespace controller {
namespace {

constexpr std::string_view kFrequencyPrefix = "FREQ";
constexpr std::string_view kFactorPrefix = "MFACT";

// Longer prefixes first: PRTCOM and ZCOM are not COM settings of the main port.
LinePort lineOf(std::string_view name)
{
    if (name.starts_with("PRTCOM")) return LinePort::Printer;
    if (name.starts_with("ZCOM")) return LinePort::Second;
    if (name.starts_with("COM")) return LinePort::Main;
    return LinePort::None;
}

FollowedSetting followedOf(std::string_view name)
{
    if (name == "COMSPEED") return FollowedSetting::Speed;
    if (name == "COMADDRESS") return FollowedSetting::Address;
    if (name == "COMMODE" || name == "PRTCOMMODE") return FollowedSetting::Protocol;
    if (name == "COMDATABITS" || name == "ZCOMDATABITS") return FollowedSetting::DataBits;
    if (name == "COMPARITY") return FollowedSetting::Parity;
    return FollowedSetting::None;
}

KFactor kFactorOf(std::string_view name)
{
    // KFACTFLOWMTRB is tested before KFACTFLOWMTR, which is also its prefix; otherwise the second
    // factor would be taken for the first.
    if (name.starts_with("KFACTFLOWMTRB")) return KFactor::SecondFlowMeter;
    if (name.starts_with("KFACTFLOWMTR")) return KFactor::FlowMeter;
    if (name.starts_with("KFACTTOTAL")) return KFactor::Total;
    if (name.starts_with("KFACTFLOWR")) return KFactor::FlowRate;
    return KFactor::None;
}

ClockPart clockOf(std::string_view name)
{
    if (name == "LOGTIME" || name == "NZLTIME") return ClockPart::Time;
    if (name == "LOGDATE" || name == "NZLDATE") return ClockPart::Date;
    return ClockPart::None;
}

}  // namespace

bool ParameterRoles::keepsPlaceInRead() const
{
    // Only the communication mode and the linearization frequency are kept out of combined reads.
    return communicationMode || linearization == Linearization::Frequency;
}

bool ParameterRoles::keepsPlaceInWrite() const
{
    // A superset of the read rule: also the K-factor unit, clocks, the derived pulse frequency,
    // both linearization kinds and every port setting.
    return communicationMode || kFactorUnit || runningValue() || linearization != Linearization::None ||
           communicationSetting();
}

ParameterRoles rolesOfName(const std::string& name)
{
    const std::string_view text = name;
    ParameterRoles roles;
    // A name gets at most one linearization kind; FREQ is tested first.
    if (text.starts_with(kFrequencyPrefix)) roles.linearization = Linearization::Frequency;
    else if (text.starts_with(kFactorPrefix)) roles.linearization = Linearization::Factor;
    roles.line = lineOf(text);
    roles.follows = followedOf(text);
    // A prefix match, so COMADDRESS counts, but ZCOM and PRTCOM settings do not.
    roles.busAddress = text.starts_with("COMADD");
    roles.responseDelay = text.starts_with("COMDEL");
    roles.communicationMode = text == "ZUMODE";
    roles.kFactorUnit = text == "FLOWMTRAUTOKUNIT";
    roles.kFactor = kFactorOf(text);
    roles.clock = clockOf(text);
    roles.settableClock = text == "LOGTIME" || text == "LOGDATE";
    roles.derivedOnPage = text == "PULSEFREQ";
    return roles;
}

ParameterRoles rolesOf(const Parameter& parameter)
{
    ParameterRoles roles = rolesOfName(parameter.getName());
    // Text parameters never get this role, even at the model text register.
    roles.identityText = !parameter.isText() && parameter.getAddress() == modbus::reg::ModelText;
    return roles;
}

std::string pairedFactorName(const std::string& frequencyName)
{
    // A name of four characters or fewer gives ""; otherwise the first four characters are
    // replaced: FREQ12 gives MFACT12.
    if (frequencyName.size() <= kFrequencyPrefix.size()) return {};
    return std::string(kFactorPrefix) + frequencyName.substr(kFrequencyPrefix.size());
}

}  // namespace controller
