// The single commands a connected device takes: line commands, factory reset,
// restart, shelf mode, clearing totals, and the immediate write of one value.
// Each is one register write after the port and device checks; the ones after
// which the device goes quiet wait on the event loop before going on.
#include "controller/Datacontrollerclass.h"

#include "controller/DeviceOperationScope.h"
#include "controller/TrafficNote.h"
#include "controller/SettlingWait.h"
#include "modbus/DeviceRegisters.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <map>

namespace reg = modbus::reg;

namespace {

constexpr const char* kNoPort = "No com port. Check if device is connected.";
constexpr const char* kNoPortShort = "No com port.";

}  // namespace

bool DataController::noPortSelected() const
{
    return modbus == nullptr || modbus->SelectedPort() == 0;
}

bool DataController::sendCommand(const DeviceCommand& command, std::string& message)
{
    const int slave = busAddress();
    if (noPortSelected()) {
        message = command.noPortText;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    const controller::TrafficNote note(modbus, command.name);
    const int tries = modbus->NumberOfTries();
    if (command.singleTry) modbus->SetNumberOfTries(1);
    const int result = writeRegisters(command.value, slave, command.registers, command.startRegister);
    if (command.singleTry) modbus->SetNumberOfTries(tries);
    // A refused or lost write ends the command with its own text.
    if (result != modbus::TransactionOk) {
        message = command.failureText;
        return false;
    }
    return true;
}

namespace {

// A 16-bit command value as the master takes it: least significant byte first.
struct CommandValue {
    explicit CommandValue(std::uint16_t value) : bytes{static_cast<std::uint8_t>(value & 0xFF),
                                                       static_cast<std::uint8_t>(value >> 8)} {}
    std::uint8_t bytes[2];
};

}  // namespace

bool DataController::SendLineCommand(int value, std::string& message)
{
    DeviceOperationScope running(*this);
    const CommandValue command(static_cast<std::uint16_t>(value));
    // A line command is acted on at once by the device; a second try could start a line twice.
    return sendCommand({.value = command.bytes, .registers = 2, .startRegister = reg::LineCommand,
                        .noPortText = kNoPort,
                        .failureText = "Unable to send command to device. Check if device is connected.",
                        .singleTry = true, .name = "line command " + std::to_string(value)},
                       message);
}

bool DataController::FactoryReset(std::string& message)
{
    DeviceOperationScope running(*this);
    const CommandValue command(reg::CommandFactoryReset);
    if (!sendCommand({.value = command.bytes, .registers = 2, .startRegister = reg::Command,
                      .noPortText = kNoPortShort,
                      .failureText = "Unable to send reset command to device. Check if device is connected.",
                      .name = "factory reset"},
                     message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    // The device now listens with its factory line settings, standard mode included.
    modbus->SelectSpeed(3);
    modbus->SelectDataBits(0);
    modbus->SelectParity(0);
    modbus->SelectStopBits(0);
    modbus->SelectProtocol(modbus::ProtocolRtu);
    modbus->SetSlaveAddress(1);
    ApplyZuMode(0);
    return true;
}

bool DataController::RestartDevice(std::string& message)
{
    DeviceOperationScope running(*this);
    const CommandValue command(reg::CommandRestart);
    if (!sendCommand({.value = command.bytes, .registers = 2, .startRegister = reg::Command,
                      .noPortText = kNoPort,
                      .failureText = "Unable to send restart command to device. Check if device is connected.",
                      .name = "restart"},
                     message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    // Its outcome reaches the user through the message only.
    IdentifyDevice(message);
    return true;
}

bool DataController::EnterShelfMode(std::string& message)
{
    DeviceOperationScope running(*this);
    const std::uint8_t enter[2] = {1, 0};
    if (!sendCommand({.value = enter, .registers = 1, .startRegister = reg::ShelfMode, .noPortText = kNoPort,
                      .failureText = "Unable to enter Shelf Mode. Check if device is connected.", .name = "shelf mode"},
                     message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    return true;
}

bool DataController::ClearTotal(const std::string& name, std::string& message)
{
    // The three totals with a clearing bit of their own, and all of them at
    // once; any other total (TOTAL, TOTALB, ...) is cleared by writing 0.
    static const std::map<std::string, std::uint16_t> masks = {
        {"GRANDTOTAL", 257}, {"TOTALCOMP", 258}, {"TOTALBCOMP", 260}, {"ALLTOTALS", 511}};
    const auto mask = masks.find(name);
    DeviceOperationScope running(*this);
    const CommandValue command(mask == masks.end() ? std::uint16_t{0} : mask->second);
    if (!sendCommand({.value = command.bytes, .registers = 2, .startRegister = reg::ClearTotals,
                      .noPortText = kNoPort,
                      .failureText = "Unable to send clear total command to device. Check if device is connected.",
                      .name = "clear total " + name},
                     message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    return true;
}

int DataController::WriteParameterNow(const Parameter& parameter)
{
    DeviceOperationScope running(*this);
    errorLog_.startOperation();
    const controller::TrafficNote note(modbus, controller::parameterMeaning(parameter));
    // A text's characters are not in the number storage.
    const int result = parameter.isText() ? WriteTextParameter(parameter) : WriteNumericValue(parameter);
    if (parameterSent) parameterSent(parameter, result);
    return result;
}
