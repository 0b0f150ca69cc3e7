// What the configuration read and the configuration write share: their start,
// the name of the operation's error log, the slave address held for the whole
// transfer, and letting the window breathe before the first transaction.
#pragma once

#include "controller/Datacontrollerclass.h"
#include "controller/DeviceOperationScope.h"

#include <optional>
#include <string>

namespace controller {

// "ReadLog" or "WriteLog" plus the start time, in the folder the program writes to.
struct TransferLogName {
    std::string directory;       // ends with a separator
    std::string fileName;
    std::string shownDirectory;  // as the result text names it
    std::string path() const { return directory + fileName; }
};
TransferLogName transferLogName(const std::string& kind);

// Runs the window messages that are waiting, when there is an event loop to run them.
void processPendingEvents();

// Every transaction of a transfer goes to the slave address it found at its
// start (low 8 bits), unless the transfer itself changes the device's address.
class TransferSlave {
public:
    TransferSlave(DataController& controller, int busAddress);
    ~TransferSlave();
    TransferSlave(const TransferSlave&) = delete;
    TransferSlave& operator=(const TransferSlave&) = delete;
    void retake(int busAddress);

private:
    DataController& controller_;
};

// A second transfer started from a handler while one waits would replace the
// progress window and the slave address under it, so begin() refuses then.
// Otherwise the transfer counts as running for as long as this lives, starts
// a fresh error log, drops a cancel request left over from a refused
// operation, holds the slave address and checks the device is still there.
class TransferStart {
public:
    explicit TransferStart(DataController& controller) : controller_(controller) {}
    TransferStart(const TransferStart&) = delete;
    TransferStart& operator=(const TransferStart&) = delete;
    bool begin(std::string& message);

private:
    DataController& controller_;
    std::optional<DeviceOperationScope> running_;
    std::optional<TransferSlave> slave_;
};

}  // namespace controller
