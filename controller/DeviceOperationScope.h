// Marks a device operation of the controller as running for as long as the
// scope lives, so the window can keep its other commands and the controller
// reset away from it while transactions and settling waits process events.
#pragma once

#include "controller/Datacontrollerclass.h"

class DeviceOperationScope {
public:
    explicit DeviceOperationScope(DataController& controller) : controller_(controller)
    {
        ++controller_.deviceOperationDepth;
    }
    ~DeviceOperationScope() { --controller_.deviceOperationDepth; }
    DeviceOperationScope(const DeviceOperationScope&) = delete;
    DeviceOperationScope& operator=(const DeviceOperationScope&) = delete;

private:
    DataController& controller_;
};
