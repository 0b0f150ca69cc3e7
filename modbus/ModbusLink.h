// What the controller, the logbook reader and the command-line tool need of
// the master component: its worker for transactions and the port settings,
// which the rest of the program changes only through here (so the dialog, the
// status strip and the worker never disagree). The window's status strip
// implements it; HeadlessModbus implements it without any window.
#pragma once

#include "modbus/PortSettings.h"

namespace modbus {

class TModThread;

class ModbusLink {
public:
    virtual ~ModbusLink() = default;

    // Null while no worker is attached.
    virtual TModThread* ModThread() const = 0;

    // The settings in use, with the selected port (0 for none).
    virtual PortSettings settings() const = 0;
    // Takes every field of `wanted` that lies within its range (the others keep
    // their value; see WithinRanges); a port other than the selected one is
    // selected and opened. While the settings are locked only the slave
    // address changes.
    virtual void applySettings(const PortSettings& wanted) = 0;
    // Opens the port, also the one already selected (after it was lost); 0 closes it.
    virtual void SelectPort(int portNumber) = 0;

    // One setting at a time, with the same ranges: a value outside its range
    // changes nothing.
    void SelectSpeed(int index);
    void SelectDataBits(int index);
    void SelectParity(int index);
    void SelectStopBits(int index);
    void SelectProtocol(int protocol);
    // 4, the device's "default", is the standard mode.
    void SelectCommMode(int mode);
    void SetNumberOfTries(int tries);
    void SetResponseTimeout(int ms);
    void SetRtuTimeout(int ms);
    void SetSlaveAddress(int address);

    int SelectedPort() const { return settings().port; }
    int SelectedSpeed() const { return settings().speedIndex; }
    int SelectedDataBits() const { return settings().dataBitsIndex; }
    int SelectedParity() const { return settings().parityIndex; }
    int SelectedStopBits() const { return settings().stopBitsIndex; }
    int SelectedProtocol() const { return settings().protocol == ProtocolRtu ? 1 : 0; }
    int SelectedCommMode() const { return settings().commMode; }
    int NumberOfTries() const { return settings().tries; }
    int ResponseTimeout() const { return settings().responseTimeoutMs; }
    int RtuTimeout() const { return settings().rtuTimeoutMs; }
    int SlaveAddress() const { return settings().slaveAddress; }
    // The slave address in use. Setting 0 is ignored.
    int GetBusAddress() const { return SlaveAddress(); }
    void SetBusAddress(int address) { SetSlaveAddress(address); }

private:
    template <typename Change>
    void change(Change&& change);
};

}  // namespace modbus
