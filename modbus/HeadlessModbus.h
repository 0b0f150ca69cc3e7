// The master without a window: owns a worker and keeps the line settings with
// the same ranges as the Port Setup dialog. Used by the command-line tool and
// by tests of everything that drives a device.
#pragma once

#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

#include <memory>

namespace modbus {

class HeadlessModbus : public ModbusLink {
public:
    HeadlessModbus();
    ~HeadlessModbus() override;

    TModThread* ModThread() const override { return thread_.get(); }
    int GetBusAddress() const override { return slaveAddress_; }
    void SetBusAddress(int address) override;

    void SelectPort(int portNumber) override;
    void SelectSpeed(int index) override;
    void SelectDataBits(int index) override;
    void SelectParity(int index) override;
    void SelectStopBits(int index) override;
    void SelectProtocol(int protocol) override;
    void SelectCommMode(int mode) override;
    void SetNumberOfTries(int tries) override;
    void SetResponseTimeout(int ms) override;
    void SetRtuTimeout(int ms) override;
    void SetSlaveAddress(int address) override;

    int SelectedPort() override { return port_; }
    int SelectedSpeed() const override;
    int SelectedDataBits() const override;
    int SelectedParity() const override;
    int SelectedStopBits() const override;
    int SelectedProtocol() const override;
    int SelectedCommMode() const override;
    int NumberOfTries() const override;
    int ResponseTimeout() const override;
    int RtuTimeout() const override;
    int SlaveAddress() const override { return slaveAddress_; }

    // Like the Port Setup dialog's "Lock settings": while set, every setter
    // but the slave address changes nothing.
    void SetLockSettings(bool locked) { locked_ = locked; }
    bool LockSettings() const { return locked_; }

private:
    std::unique_ptr<TModThread> thread_;
    int port_ = 0;
    int slaveAddress_ = 1;
    bool locked_ = false;
};

}  // namespace modbus
