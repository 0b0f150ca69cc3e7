#include "modbus/HeadlessModbus.h"

#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

#include "modbus/TimingTables.h"

namespace modbus {

HeadlessModbus::HeadlessModbus() : thread_(std::make_unique<TModThread>()) {}

HeadlessModbus::~HeadlessModbus()
{
    thread_->ClosePort();
}

void HeadlessModbus::SetBusAddress(int address)
{
    SetSlaveAddress(address);
}

void HeadlessModbus::SelectPort(int portNumber)
{
    if (locked_) return;
    if (portNumber < 0 || (portNumber > platform::kMaxPortNumber && !platform::isNetworkPort(portNumber))) return;
    port_ = portNumber;
    thread_->OpenPort(port_, thread_->SpeedIndex(), thread_->DataBitsIndex(), thread_->ParityIndex(),
                      thread_->StopBitsIndex());
}

void HeadlessModbus::SelectSpeed(int index)
{
    if (locked_) return;
    if (index >= 0 && index < kSpeedCount) thread_->SetSpeedIndex(index);
}

void HeadlessModbus::SelectDataBits(int index)
{
    if (locked_) return;
    if (index >= 0 && index <= 1) thread_->SetDataBitsIndex(index);
}

void HeadlessModbus::SelectParity(int index)
{
    if (locked_) return;
    if (index >= 0 && index <= 2) thread_->SetParityIndex(index);
}

void HeadlessModbus::SelectStopBits(int index)
{
    if (locked_) return;
    if (index >= 0 && index <= 1) thread_->SetStopBitsIndex(index);
}

void HeadlessModbus::SelectProtocol(int protocol)
{
    if (locked_) return;
    thread_->SetProtocol(protocol != 0 ? ProtocolRtu : ProtocolAscii);
}

void HeadlessModbus::SelectCommMode(int mode)
{
    if (locked_) return;
    if (mode < 0 || mode > 4) return;
    thread_->SetCommMode(mode == 4 ? ModeStandard : mode);
}

void HeadlessModbus::SetNumberOfTries(int tries)
{
    if (locked_) return;
    if (tries >= 1 && tries <= 10) thread_->SetNumberOfTries(tries);
}

void HeadlessModbus::SetResponseTimeout(int ms)
{
    if (locked_) return;
    if (ms >= 1 && ms <= 9999) thread_->SetResponseTimeout(ms);
}

void HeadlessModbus::SetRtuTimeout(int ms)
{
    if (locked_) return;
    if (ms >= 0 && ms <= 9999) thread_->SetRtuTimeout(ms);
}

void HeadlessModbus::SetSlaveAddress(int address)
{
    if (address > 0 && address <= 255) slaveAddress_ = address;
}

int HeadlessModbus::SelectedSpeed() const { return thread_->SpeedIndex(); }
int HeadlessModbus::SelectedDataBits() const { return thread_->DataBitsIndex(); }
int HeadlessModbus::SelectedParity() const { return thread_->ParityIndex(); }
int HeadlessModbus::SelectedStopBits() const { return thread_->StopBitsIndex(); }
int HeadlessModbus::SelectedProtocol() const { return thread_->Protocol() == ProtocolRtu ? 1 : 0; }
int HeadlessModbus::SelectedCommMode() const { return thread_->CommMode(); }
int HeadlessModbus::NumberOfTries() const { return thread_->NumberOfTries(); }
int HeadlessModbus::ResponseTimeout() const { return thread_->ResponseTimeout(); }
int HeadlessModbus::RtuTimeout() const { return thread_->RtuTimeout(); }

}  // namespace modbus
