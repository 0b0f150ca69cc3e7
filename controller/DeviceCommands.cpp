// The single commands a connected device takes: line commands, factory reset,
// restart, shelf mode, clearing totals, and the immediate write of one value.
// Each is one register write after the port and device checks; the ones after
// which the device goes quiet wait on the event loop before going on.
#include "controller/Datacontrollerclass.h"

#include "controller/DeviceOperationScope.h"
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

// Step 5 of every command: a refused or lost write ends it with the command's own text.
bool DataController::finishCommand(bool accepted, const std::string& failureText, std::string& message)
{
    if (!accepted) message = failureText;
    return accepted;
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
    const int slave = busAddress();
    if (noPortSelected()) {
        message = kNoPort;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    // A line command is acted on at once by the device; a second try could start a line twice.
    const int tries = modbus->NumberOfTries();
    modbus->SetNumberOfTries(1);
    const CommandValue command(static_cast<std::uint16_t>(value));
    const int result = writeRegisters(command.bytes, slave, 2, reg::LineCommand);
    modbus->SetNumberOfTries(tries);
    return finishCommand(result == modbus::TransactionOk,
                         "Unable to send command to device. Check if device is connected.", message);
}

bool DataController::FactoryReset(std::string& message)
{
    DeviceOperationScope running(*this);
    const int slave = busAddress();
    if (noPortSelected()) {
        message = kNoPortShort;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    const CommandValue command(reg::CommandFactoryReset);
    if (!finishCommand(writeRegisters(command.bytes, slave, 2, reg::Command) == modbus::TransactionOk,
                       "Unable to send reset command to device. Check if device is connected.", message))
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
    const int slave = busAddress();
    if (noPortSelected()) {
        message = kNoPort;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    const CommandValue command(reg::CommandRestart);
    if (!finishCommand(writeRegisters(command.bytes, slave, 2, reg::Command) == modbus::TransactionOk,
                       "Unable to send restart command to device. Check if device is connected.", message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    // Its outcome reaches the user through the message only.
    IdentifyDevice(message);
    return true;
}

bool DataController::EnterShelfMode(std::string& message)
{
    DeviceOperationScope running(*this);
    const int slave = busAddress();
    if (noPortSelected()) {
        message = kNoPort;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    const std::uint8_t enter[2] = {1, 0};
    if (!finishCommand(writeRegisters(enter, slave, 1, reg::ShelfMode) == modbus::TransactionOk,
                       "Unable to enter Shelf Mode. Check if device is connected.", message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    return true;
}

bool DataController::ClearTotal(const std::string& name, std::string& message)
{
    static const std::map<std::string, std::uint16_t> masks = {
        {"GRANDTOTAL", 257}, {"TOTALCOMP", 258}, {"TOTALBCOMP", 260}, {"ALLTOTALS", 511}};
    const auto mask = masks.find(name);
    if (mask == masks.end()) {
        // Sending "clear nothing" and reporting success would tell the user a total was cleared.
        message = "Unable to clear total: unknown total " + name + ".";
        return false;
    }
    DeviceOperationScope running(*this);
    const int slave = busAddress();
    if (noPortSelected()) {
        message = kNoPort;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    const CommandValue command(mask->second);
    if (!finishCommand(writeRegisters(command.bytes, slave, 2, reg::ClearTotals) == modbus::TransactionOk,
                       "Unable to send clear total command to device. Check if device is connected.", message))
        return false;
    controller::waitKeepingEventsAlive(settlingMs);
    return true;
}

int DataController::WriteParameterNow(const Parameter& parameter)
{
    DeviceOperationScope running(*this);
    errorLogStarted = false;
    // A text's characters are not in the number storage.
    if (parameter.isText()) return WriteTextParameter(parameter);
    return WriteNumericValue(parameter);
}
