// The master without a window: owns a worker and keeps the port settings
// with the same ranges as the Port Setup dialog. Used by the command-line tool
// and by tests of everything that drives a device.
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
    PortSettings settings() const override;
    void applySettings(const PortSettings& wanted) override;
    void SelectPort(int portNumber) override;

    // Like the Port Setup dialog's "Lock settings": while set, nothing but the
    // slave address changes.
    void SetLockSettings(bool locked) { locked_ = locked; }
    bool LockSettings() const { return locked_; }

private:
    std::unique_ptr<TModThread> thread_;
    int port_ = 0;
    int slaveAddress_ = 1;
    bool locked_ = false;
};

}  // namespace modbus
