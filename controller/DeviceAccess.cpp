// The controller's two ways to reach a device: one read or write transaction
// through the master's worker. Without a master every transaction fails.
// Within a combined transfer a parameter's own transaction may have been made
// by the run that held its registers.
#include "controller/Datacontrollerclass.h"

#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

int DataController::readRegisters(std::uint8_t* destination, int slave, int size, int startRegister)
{
    modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    if (thread == nullptr || size <= 0) return modbus::TransactionFailed;
    // A run of a combined read brought these registers already.
    controller::RegisterWords& runWords = transfer_.runWords();
    if (!runWords.empty() && runWords.takeRead(slave, thread->CommMode(), startRegister, size, destination))
        return modbus::TransactionOk;
    return thread->ReadRegisters(destination, static_cast<std::uint8_t>(slave), size,
                                 static_cast<std::uint16_t>(startRegister));
}

int DataController::writeRegisters(const std::uint8_t* source, int slave, int size, int startRegister)
{
    modbus::TModThread* thread = modbus != nullptr ? modbus->ModThread() : nullptr;
    if (thread == nullptr || size <= 0) return modbus::TransactionFailed;
    // A run of a combined write took exactly these bytes already.
    controller::RegisterWords& runWords = transfer_.runWords();
    if (!runWords.empty() && runWords.takeWritten(slave, thread->CommMode(), startRegister, size, source))
        return modbus::TransactionOk;
    return thread->WriteRegisters(source, static_cast<std::uint8_t>(slave), size,
                                  static_cast<std::uint16_t>(startRegister));
}

int DataController::busAddress() const
{
    if (transfer_.slave() != 0) return transfer_.slave();
    return modbus != nullptr ? modbus->GetBusAddress() : 1;
}

void DataController::ApplyZuMode(std::int64_t zuModeValue)
{
    device.setZuModeActive(zuModeValue != 0);
    if (modbus != nullptr && modbus->ModThread() != nullptr)
        modbus->ModThread()->SetCommMode(device.getZuModeActive() ? modbus::ModeAlternative : modbus::ModeStandard);
}
