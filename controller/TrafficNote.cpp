/*
 * A scoped note on a link's traffic queue. The constructor sets the meaning and remembers the
 * previous one and the transaction count. amend relabels the newest transaction only if the count
 * has grown since. The destructor restores the previous meaning, which lets notes nest.
 */
#include "controller/TrafficNote.h"

#include "controller/ConfigurationText.h"
#include "definitions/Parameterclass.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"

namespace controller {

TrafficNote::TrafficNote(const modbus::ModbusLink* link, std::string meaning)
{
    const modbus::TModThread* thread = link != nullptr ? link->ModThread() : nullptr;
    if (thread != nullptr) queue_ = thread->Traffic();
    // With no link, no thread or no queue, every later call does nothing.
    if (!queue_) return;
    previous_ = queue_->setMeaning(std::move(meaning));
    transactionsBefore_ = queue_->transactionCount();
}

TrafficNote::~TrafficNote()
{
    if (queue_) queue_->setMeaning(std::move(previous_));
}

void TrafficNote::amend(const std::string& meaning)
{
    // An unchanged count means the value came from a combined run, so the run's own record keeps
    // its meaning.
    if (queue_ && queue_->transactionCount() != transactionsBefore_) queue_->amendLastMeaning(meaning);
}

std::string parameterMeaning(const Parameter& parameter)
{
    return parameter.getName() + " = " + configtext::parameterValueText(parameter);
}

}  // namespace controller
