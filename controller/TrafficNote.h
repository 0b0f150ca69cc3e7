// Tells the communication monitor what the controller's transactions are for
// while the note lives: a parameter's name (and, once read, its value), a
// command's name, "identification". Notes nest: the inner one wins and the
// outer one is back when it ends. Without a master or a monitor it does nothing.
#pragma once

#include "modbus/TrafficQueue.h"

#include <memory>
#include <string>

class Parameter;

namespace modbus {
class ModbusLink;
}

namespace controller {

class TrafficNote {
public:
    TrafficNote(const modbus::ModbusLink* link, std::string meaning);
    ~TrafficNote();
    TrafficNote(const TrafficNote&) = delete;
    TrafficNote& operator=(const TrafficNote&) = delete;

    // The newest transaction's meaning becomes this (a value known only after
    // it), when the note's own work made one: a value served from a combined
    // run leaves the run's record alone.
    void amend(const std::string& meaning);

private:
    std::shared_ptr<modbus::TrafficQueue> queue_;
    std::string previous_;
    std::uint64_t transactionsBefore_ = 0;
};

// "NAME = value" as the configuration files spell the value.
std::string parameterMeaning(const Parameter& parameter);

}  // namespace controller
