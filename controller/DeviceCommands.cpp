// Sending the single commands a connected device takes (their registers and
// texts are the command set's), and the immediate write of one value. Each is
// one register write after the port and device checks; the ones after which
// the device goes quiet wait on the event loop before going on.
#include "controller/Datacontrollerclass.h"

#include "controller/DeviceOperationScope.h"
#include "controller/TrafficNote.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

using controller::DeviceCommandSet;

bool DataController::noPortSelected() const
{
    return modbus == nullptr || modbus->SelectedPort() == 0;
}

bool DataController::sendCommand(const controller::DeviceCommand& command, std::string& message)
{
    const int slave = busAddress();
    if (noPortSelected()) {
        message = command.noPortText;
        return false;
    }
    if (!CheckConnectedDevice(message)) return false;
    {
        const controller::TrafficNote note(modbus, command.name);
        const int tries = modbus->NumberOfTries();
        if (command.singleTry) modbus->SetNumberOfTries(1);
        const int result = writeRegisters(command.value.data(), slave, command.size, command.startRegister);
        if (command.singleTry) modbus->SetNumberOfTries(tries);
        // A refused or lost write ends the command with its own text.
        if (result != modbus::TransactionOk) {
            message = command.failureText;
            return false;
        }
    }
    if (command.settles) commands_.settle();
    return true;
}

bool DataController::SendLineCommand(int value, std::string& message)
{
    DeviceOperationScope running(*this);
    return sendCommand(DeviceCommandSet::lineCommand(value), message);
}

bool DataController::FactoryReset(std::string& message)
{
    DeviceOperationScope running(*this);
    if (!sendCommand(DeviceCommandSet::factoryReset(), message)) return false;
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
    if (!sendCommand(DeviceCommandSet::restart(), message)) return false;
    // The restart went out; whether the device came back reaches the user
    // through the message (the command line checks again, the window shows it).
    static_cast<void>(IdentifyDevice(message));
    return true;
}

bool DataController::EnterShelfMode(std::string& message)
{
    DeviceOperationScope running(*this);
    return sendCommand(DeviceCommandSet::shelfMode(), message);
}

bool DataController::ClearTotal(const std::string& name, std::string& message)
{
    DeviceOperationScope running(*this);
    return sendCommand(DeviceCommandSet::clearTotal(name), message);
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
