/*
 * Single-setting calls become whole-settings updates: change copies the settings in use, alters
 * one field and hands the copy to applySettings, which decides what is taken.
 */
#include "modbus/ModbusLink.h"

namespace modbus {

template <typename Change>
void ModbusLink::change(Change&& change)
{
    // Starting from the current settings means every field but the one changed goes back
    // unchanged.
    PortSettings wanted = settings();
    change(wanted);
    applySettings(wanted);
}

void ModbusLink::SelectSpeed(int index) { change([&](PortSettings& s) { s.speedIndex = index; }); }
void ModbusLink::SelectDataBits(int index) { change([&](PortSettings& s) { s.dataBitsIndex = index; }); }
void ModbusLink::SelectParity(int index) { change([&](PortSettings& s) { s.parityIndex = index; }); }
void ModbusLink::SelectStopBits(int index) { change([&](PortSettings& s) { s.stopBitsIndex = index; }); }

void ModbusLink::SelectProtocol(int protocol)
{
    // Any nonzero value, such as 1 or 7, selects RTU; only 0 selects ASCII.
    change([&](PortSettings& s) { s.protocol = protocol != 0 ? ProtocolRtu : ProtocolAscii; });
}

void ModbusLink::SelectCommMode(int mode)
{
    if (mode < 0 || mode > 4) return;
    // 0 to 3 are stored as given; 4 becomes ModeStandard.
    change([&](PortSettings& s) { s.commMode = mode == 4 ? ModeStandard : mode; });
}

void ModbusLink::SetNumberOfTries(int tries) { change([&](PortSettings& s) { s.tries = tries; }); }
void ModbusLink::SetResponseTimeout(int ms) { change([&](PortSettings& s) { s.responseTimeoutMs = ms; }); }
void ModbusLink::SetRtuTimeout(int ms) { change([&](PortSettings& s) { s.rtuTimeoutMs = ms; }); }
void ModbusLink::SetSlaveAddress(int address) { change([&](PortSettings& s) { s.slaveAddress = address; }); }

}  // namespace modbus
