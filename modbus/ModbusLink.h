// What the controller, the logbook reader and the command-line tool need of
// the master component: its worker for transactions, the slave address, and
// the Port Setup setters, which are the only way the rest of the program
// changes the line settings (so the dialog, the status strip and the worker
// never disagree). The window's status strip implements it; HeadlessModbus
// implements it without any window.
#pragma once

namespace modbus {

class TModThread;

class ModbusLink {
public:
    virtual ~ModbusLink() = default;

    // Null while no worker is attached.
    virtual TModThread* ModThread() const = 0;

    // The slave address in use (1 when there is nowhere to keep one). Setting 0 is ignored.
    virtual int GetBusAddress() const = 0;
    virtual void SetBusAddress(int address) = 0;

    // Setters with the Port Setup dialog's ranges: a value outside its range
    // changes nothing. SelectPort opens the selected port (0 closes it).
    virtual void SelectPort(int portNumber) = 0;
    virtual void SelectSpeed(int index) = 0;
    virtual void SelectDataBits(int index) = 0;
    virtual void SelectParity(int index) = 0;
    virtual void SelectStopBits(int index) = 0;
    virtual void SelectProtocol(int protocol) = 0;
    virtual void SelectCommMode(int mode) = 0;
    virtual void SetNumberOfTries(int tries) = 0;
    virtual void SetResponseTimeout(int ms) = 0;
    virtual void SetRtuTimeout(int ms) = 0;
    virtual void SetSlaveAddress(int address) = 0;

    virtual int SelectedPort() = 0;
    virtual int SelectedSpeed() const = 0;
    virtual int SelectedDataBits() const = 0;
    virtual int SelectedParity() const = 0;
    virtual int SelectedStopBits() const = 0;
    virtual int SelectedProtocol() const = 0;
    virtual int SelectedCommMode() const = 0;
    virtual int NumberOfTries() const = 0;
    virtual int ResponseTimeout() const = 0;
    virtual int RtuTimeout() const = 0;
    virtual int SlaveAddress() const = 0;
};

}  // namespace modbus
