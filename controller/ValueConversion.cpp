// How a parameter's value storage and the device's holding registers
// correspond: plain numbers, the RUNTIMETEMP sign, the linearization pairs
// behind register 13, and which parameters are moved in a special way.
#include "controller/Datacontrollerclass.h"

#include "controller/ParameterRoles.h"
#include "controller/TrafficNote.h"

#include "modbus/DeviceRegisters.h"
#include "modbus/Modthread.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kMask24 = 0xFFFFFF;
constexpr int kPairStorage = 8;
}  // namespace

int DataController::ReadNumericValue(Parameter& parameter)
{
    // Read aside and store only what arrived: a lost answer must not turn a
    // setting into 0 that the next write would send to the device.
    unsigned char buffer[sizeof(std::int64_t)] = {};
    const int size = static_cast<int>(parameter.transferSize());
    const int result = readRegisters(buffer, busAddress(), size, parameter.getAddress());
    if (result != modbus::TransactionOk) return result;
    if (parameter.isFloat()) {
        std::memcpy(parameter.valueStorage(), buffer, parameter.valueStorageSize());
    } else {
        std::int64_t value = 0;
        std::memcpy(&value, buffer, sizeof value);
        parameter.setValue(value);
    }
    return result;
}

int DataController::WriteNumericValue(const Parameter& parameter)
{
    return writeRegisters(parameter.valueStorage(), busAddress(), static_cast<int>(parameter.transferSize()),
                          parameter.getAddress());
}

void DataController::SignExtendRuntimeTemp(Parameter& parameter)
{
    // The device reports a signed 16-bit temperature; the low 32 bits carry it
    // as a signed number from here on, the high 32 bits stay clear.
    if ((parameter.value & 0x8000) != 0) parameter.value |= 0xFFFF0000LL;
}

std::string DataController::PairedFactorName(const std::string& frequencyName)
{
    return controller::pairedFactorName(frequencyName);
}

DataController::ReadOutcome DataController::ReadLinearizationPair(Parameter& frequency,
                                                                  const std::vector<Parameter*>& factorList)
{
    ReadOutcome outcome;
    outcome.transferred = true;
    const std::uint8_t point = static_cast<std::uint8_t>(frequency.getPosition());
    outcome.result = writeRegisters(&point, busAddress(), 1, modbus::reg::LinearizationPoint);
    outcome.pointSelected = outcome.result == modbus::TransactionOk;
    if (!outcome.pointSelected) return outcome;

    unsigned char buffer[kPairStorage] = {};
    const int size = std::clamp(frequency.getSize(), 0, kPairStorage);
    outcome.result = readRegisters(buffer, busAddress(), size, frequency.getAddress());
    if (outcome.result != modbus::TransactionOk) return outcome;
    std::uint64_t pair = 0;
    std::memcpy(&pair, buffer, sizeof pair);
    frequency.setValue(static_cast<std::int64_t>(pair & kMask24));
    const std::string factorName = PairedFactorName(frequency.getName());
    if (factorName.empty()) return outcome;
    for (Parameter* factor : factorList) {
        if (factor->getName() != factorName) continue;
        factor->setValue(static_cast<std::int64_t>((pair >> 24) & kMask24));
        factor->setOrigin(ValueSource::Device);
        ++outcome.factorsFilled;
    }
    return outcome;
}

int DataController::WriteLinearizationPair(const Parameter& frequency, bool& pointSelected)
{
    const std::uint8_t point = static_cast<std::uint8_t>(frequency.getPosition());
    const int selected = writeRegisters(&point, busAddress(), 1, modbus::reg::LinearizationPoint);
    pointSelected = selected == modbus::TransactionOk;
    if (!pointSelected) return selected;

    std::uint64_t factor = 0;
    const std::string factorName = PairedFactorName(frequency.getName());
    if (!factorName.empty()) {
        for (const Parameter* candidate : ParametersOfMenu(frequency.getMenu()))
            if (candidate->getName() == factorName) factor = static_cast<std::uint64_t>(candidate->getValue());
    }
    // Each half is a 24-bit field: an out-of-range frequency must not spill into the factor.
    const std::uint64_t pair = (static_cast<std::uint64_t>(frequency.getValue()) & kMask24) | ((factor & kMask24) << 24);
    unsigned char buffer[kPairStorage] = {};
    std::memcpy(buffer, &pair, sizeof pair);
    return writeRegisters(buffer, busAddress(), std::clamp(frequency.getSize(), 0, kPairStorage),
                          frequency.getAddress());
}

DataController::ReadOutcome DataController::ReadParameterValue(Parameter& parameter,
                                                               const std::vector<Parameter*>& factorList)
{
    ReadOutcome outcome;
    const std::string& name = parameter.getName();
    const controller::ParameterRoles roles = controller::rolesOf(parameter);
    controller::TrafficNote note(modbus, name);
    if (parameter.isText()) {
        outcome.transferred = true;
        outcome.result = ReadTextParameter(parameter);
        if (outcome.result == modbus::TransactionOk) note.amend(controller::parameterMeaning(parameter));
        return outcome;
    }
    if (roles.linearization == controller::Linearization::Frequency) {
        outcome = ReadLinearizationPair(parameter, factorList);
        if (outcome.result == modbus::TransactionOk) note.amend(controller::parameterMeaning(parameter));
        return outcome;
    }
    if (roles.linearization == controller::Linearization::Factor || roles.derivedOnPage) return outcome;

    if (parameter.getAddress() != 0 && !roles.identityText) {
        outcome.transferred = true;
        outcome.result = ReadNumericValue(parameter);
    }
    // What the value says about the device counts only when the value is the device's.
    if (outcome.transferred && outcome.result != modbus::TransactionOk) return outcome;
    if (name == "RUNTIMETEMP") SignExtendRuntimeTemp(parameter);
    if (outcome.transferred) note.amend(controller::parameterMeaning(parameter));
    if (roles.communicationMode) ApplyZuMode(parameter.getValue());
    if (name == "ERRORS") device.setErrorFlags(static_cast<std::int32_t>(parameter.getValue()));
    return outcome;
}
