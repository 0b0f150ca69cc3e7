/*
 * Implements the windowless master. The worker thread holds the line settings, while the port
 * number and slave address are kept here and laid over the worker's settings when they are read
 * back. Changes are handed to the worker field by field, and the lock leaves only the slave
 * address changeable.
 */
#include "modbus/HeadlessModbus.h"

#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

namespace modbus {

HeadlessModbus::HeadlessModbus() : thread_(std::make_unique<TModThread>()) {}

HeadlessModbus::~HeadlessModbus()
{
    // The port is closed while the worker still exists, before thread_ destroys it.
    thread_->ClosePort();
}

PortSettings HeadlessModbus::settings() const
{
    PortSettings s = thread_->Settings();
    s.port = port_;
    s.slaveAddress = slaveAddress_;
    return s;
}

void HeadlessModbus::applySettings(const PortSettings& wanted)
{
    const PortSettings now = settings();
    const PortSettings s = WithinRanges(wanted, now);
    slaveAddress_ = s.slaveAddress;
    if (locked_) return;
    // Only what changed reaches the worker: a line setting given again would re-apply the line.
    if (s.speedIndex != now.speedIndex) thread_->SetSpeedIndex(s.speedIndex);
    if (s.dataBitsIndex != now.dataBitsIndex) thread_->SetDataBitsIndex(s.dataBitsIndex);
    if (s.parityIndex != now.parityIndex) thread_->SetParityIndex(s.parityIndex);
    if (s.stopBitsIndex != now.stopBitsIndex) thread_->SetStopBitsIndex(s.stopBitsIndex);
    if (s.protocol != now.protocol) thread_->SetProtocol(s.protocol);
    if (s.commMode != now.commMode) thread_->SetCommMode(s.commMode);
    if (s.tries != now.tries) thread_->SetNumberOfTries(s.tries);
    if (s.responseTimeoutMs != now.responseTimeoutMs) thread_->SetResponseTimeout(s.responseTimeoutMs);
    if (s.rtuTimeoutMs != now.rtuTimeoutMs) thread_->SetRtuTimeout(s.rtuTimeoutMs);
    if (s.writtenTiming != now.writtenTiming) thread_->SetWrittenTiming(s.writtenTiming);
    if (s.combineRegisters != now.combineRegisters) thread_->SetCombineRegisters(s.combineRegisters);
    if (s.largestRequest != now.largestRequest) thread_->SetLargestRequest(s.largestRequest);
    // The port comes last: SelectPort reopens it with the worker's indices, so it opens with the
    // line settings just set above.
    if (s.port != now.port) SelectPort(s.port);
}

void HeadlessModbus::SelectPort(int portNumber)
{
    if (locked_) return;
    // A rejected number leaves port_ and the open port as they were.
    if (portNumber < 0 || (portNumber > platform::kMaxPortNumber && !platform::isNetworkPort(portNumber))) return;
    port_ = portNumber;
    thread_->OpenPort(port_, thread_->SpeedIndex(), thread_->DataBitsIndex(), thread_->ParityIndex(),
                      thread_->StopBitsIndex());
}

}  // namespace modbus
