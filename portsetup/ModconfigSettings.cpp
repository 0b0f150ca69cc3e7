// The line settings in the Port Setup dialog's controls: the setters the rest
// of the program goes through, what the controls show, and the handlers that
// hand each change to the worker at once.
#include "portsetup/Modconfig.h"

#include "modbus/Modthread.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"
#include "portsetup/ModconfigParts.h"
#include "portsetup/PortComboBox.h"
#include "portsetup/UpDown.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace modbus {

using portsetupparts::portName;

bool TModConfigForm::locked() const { return LockCheckBox->isChecked(); }

// Gives true only when the box really moved to a new item, so the caller runs the matching handler
// and the worker gets the change. It gives false when "Lock settings" is checked, when the index
// is outside 0..count-1, or when the item is already current.
bool TModConfigForm::selectIfShown(QComboBox* box, int index)
{
    if (locked() || index < 0 || index >= box->count() || box->currentIndex() == index) return false;
    box->setCurrentIndex(index);
    return true;
}

// Port 0 stands for the no-port item. Numbers above kMaxPortNumber pass the range check only when
// they are network port numbers.
void TModConfigForm::SelectPort(int portNumber)
{
    if (locked() || portNumber < 0 || (portNumber > platform::kMaxPortNumber && !platform::isNetworkPort(portNumber)))
        return;
    const QString wanted = portNumber == 0 ? QString(kNoPortItem) : portName(portNumber);
    // Already shown: nothing is reopened.
    if (ComPortComboBox->currentText() == wanted) return;
    // A network port not yet remembered is added and the list rebuilt first, so that findText
    // below can find it.
    if (platform::isNetworkPort(portNumber) && !networkPorts_.contains(wanted)) {
        networkPorts_ << wanted;
        RefreshPortList();
    }
    // A port that is not in the list leaves the selection as it is; that port is opened again.
    if (const int index = ComPortComboBox->findText(wanted); index >= 0) ComPortComboBox->setCurrentIndex(index);
    ComPortComboBoxSelect();
}

void TModConfigForm::SelectSpeed(int index)
{
    if (!selectIfShown(ComSpeedComboBox, index)) return;
    ComSpeedComboBoxSelect();
}

void TModConfigForm::SelectDataBits(int index)
{
    if (!selectIfShown(ComDatabitsComboBox, index)) return;
    ComDatabitsComboBoxSelect();
}

void TModConfigForm::SelectParity(int index)
{
    if (!selectIfShown(ComParityComboBox, index)) return;
    ComParityComboBoxSelect();
}

void TModConfigForm::SelectStopBits(int index)
{
    if (!selectIfShown(ComStopbitsComboBox, index)) return;
    ComStopbitsComboBoxSelect();
}

void TModConfigForm::SelectProtocol(int protocol)
{
    // Any nonzero protocol means RTU. ProtocolRadioClick does not update the status line, so this
    // setter does it itself.
    QRadioButton* wanted = protocol != 0 ? ProtocolRTURadio : ProtocolASCIIRadio;
    if (locked() || wanted->isChecked()) return;
    wanted->setChecked(true);
    ProtocolRadioClick();
    UpdateStatus();
}

void TModConfigForm::SelectCommMode(int mode)
{
    // Mode 4 is shown as item 0, and modes 0 to 3 map straight to their items. The lock is checked
    // inside selectIfShown.
    if (mode < 0 || mode > 4) return;
    if (!selectIfShown(ComModeComboBox, mode == 4 ? 0 : mode)) return;
    ComModeComboBoxSelect();
    UpdateStatus();
}

void TModConfigForm::SetNumberOfTries(int tries)
{
    // The number fields check their own range and the lock here. Only after the up-down holds the
    // new value is it read back and sent to the worker.
    if (locked() || tries < 1 || tries > 10 || retries_.upDown->Position() == tries) return;
    retries_.upDown->SetPosition(tries);
    sendNumberToThread(retries_);
}

void TModConfigForm::SetResponseTimeout(int ms)
{
    if (locked() || ms < 1 || ms > 9999 || response_.upDown->Position() == ms) return;
    response_.upDown->SetPosition(ms);
    sendNumberToThread(response_);
}

void TModConfigForm::SetRtuTimeout(int ms)
{
    // Unlike the response time-out, 0 ms is accepted here.
    if (locked() || ms < 0 || ms > 9999 || rtu_.upDown->Position() == ms) return;
    rtu_.upDown->SetPosition(ms);
    sendNumberToThread(rtu_);
}

void TModConfigForm::SetSlaveAddress(int address)
{
    // An address is one byte and 0 is the broadcast, which never answers.
    if (address < 1 || address > 255) return;
    // No lock check and no worker call: the address stays in the control until Settings reads it.
    busAddress_.upDown->SetPosition(address);
}

void TModConfigForm::SetWrittenTiming(bool on)
{
    if (locked() || FullTimingCheckBox->isChecked() == on) return;
    FullTimingCheckBox->setChecked(on);
    if (thread_) thread_->SetWrittenTiming(on);
}

// There is no "already shown" check here; ApplySettings makes that comparison. The request size is
// clamped, so 0 becomes 1 and anything above kLargestRequestDefault becomes that value. The worker
// gets the clamped position read back from the control.
void TModConfigForm::SetCombineRegisters(bool on, int largestRequest)
{
    if (locked()) return;
    CombineCheckBox->setChecked(on);
    largestRequest_.upDown->SetPosition(std::clamp(largestRequest, 1, kLargestRequestDefault));
    if (!thread_) return;
    thread_->SetCombineRegisters(on);
    thread_->SetLargestRequest(largestRequest_.upDown->Position());
}

// Not const, because SelectedPort may reset the list's selection to item 0.
PortSettings TModConfigForm::Settings()
{
    PortSettings s;
    s.port = SelectedPort();
    s.speedIndex = SelectedSpeed();
    s.dataBitsIndex = SelectedDataBits();
    s.parityIndex = SelectedParity();
    s.stopBitsIndex = SelectedStopBits();
    s.protocol = SelectedProtocol() == 1 ? ProtocolRtu : ProtocolAscii;
    s.commMode = SelectedCommMode();
    s.tries = NumberOfTries();
    s.responseTimeoutMs = ResponseTimeout();
    s.rtuTimeoutMs = RtuTimeout();
    s.slaveAddress = SlaveAddress();
    s.writtenTiming = WrittenTiming();
    s.combineRegisters = CombineRegisters();
    s.largestRequest = LargestRequest();
    return s;
}

// The port is compared first, so a port that is already selected is not reopened. SetSlaveAddress
// applies even under the lock, while every other setter here is skipped when the lock is checked.
void TModConfigForm::ApplySettings(const PortSettings& wanted)
{
    // In the order the settings file has always been read: the port first, so
    // each line setting after it reaches the open port.
    if (wanted.port != SelectedPort()) SelectPort(wanted.port);
    SelectProtocol(wanted.protocol == ProtocolRtu ? 1 : 0);
    SelectSpeed(wanted.speedIndex);
    SelectDataBits(wanted.dataBitsIndex);
    SelectParity(wanted.parityIndex);
    SelectStopBits(wanted.stopBitsIndex);
    SetNumberOfTries(wanted.tries);
    SetResponseTimeout(wanted.responseTimeoutMs);
    SetRtuTimeout(wanted.rtuTimeoutMs);
    SetSlaveAddress(wanted.slaveAddress);
    SelectCommMode(wanted.commMode);
    SetWrittenTiming(wanted.writtenTiming);
    // The setter has no change check of its own, so it is called only when one of the two values
    // differs.
    if (wanted.combineRegisters != CombineRegisters() || wanted.largestRequest != LargestRequest())
        SetCombineRegisters(wanted.combineRegisters, wanted.largestRequest);
}

// No current item is treated as the no-port item. Network addresses carry their own numbers. Any
// other text is parsed after its first three characters: "COM12" gives 12, while "<< No port
// selected >>" gives "No port selected >>", which is not a number, so the result is 0 and item 0
// is selected.
int TModConfigForm::SelectedPort()
{
    if (ComPortComboBox->currentIndex() < 0) ComPortComboBox->setCurrentIndex(0);
    const QString text = ComPortComboBox->currentText();
    if (platform::looksLikeNetworkAddress(text.toStdString())) return platform::networkPortNumber(text.toStdString());
    bool isNumber = false;
    const int number = text.mid(3).toInt(&isNumber, 10);
    if (!isNumber || number < 0 || number > platform::kMaxPortNumber) {
        ComPortComboBox->setCurrentIndex(0);
        return 0;
    }
    return number;
}

QString TModConfigForm::SelectedPortText() const { return ComPortComboBox->currentText(); }
int TModConfigForm::SelectedSpeed() const { return ComSpeedComboBox->currentIndex(); }
int TModConfigForm::SelectedDataBits() const { return ComDatabitsComboBox->currentIndex(); }
int TModConfigForm::SelectedParity() const { return ComParityComboBox->currentIndex(); }
int TModConfigForm::SelectedStopBits() const { return ComStopbitsComboBox->currentIndex(); }
int TModConfigForm::SelectedProtocol() const { return ProtocolRTURadio->isChecked() ? 1 : 0; }
int TModConfigForm::SelectedCommMode() const { return ComModeComboBox->currentIndex(); }
int TModConfigForm::NumberOfTries() const { return retries_.upDown->Position(); }
int TModConfigForm::ResponseTimeout() const { return response_.upDown->Position(); }
int TModConfigForm::RtuTimeout() const { return rtu_.upDown->Position(); }
int TModConfigForm::SlaveAddress() const { return busAddress_.upDown->Position(); }
bool TModConfigForm::WrittenTiming() const { return FullTimingCheckBox->isChecked(); }
bool TModConfigForm::CombineRegisters() const { return CombineCheckBox->isChecked(); }
int TModConfigForm::LargestRequest() const { return largestRequest_.upDown->Position(); }

// The line-setting handlers pass the shown index to the worker, then update the status line.
// Without a worker, only the status line changes.
void TModConfigForm::ComSpeedComboBoxSelect()
{
    if (thread_) thread_->SetSpeedIndex(SelectedSpeed());
    UpdateStatus();
}

void TModConfigForm::ComDatabitsComboBoxSelect()
{
    if (thread_) thread_->SetDataBitsIndex(SelectedDataBits());
    UpdateStatus();
}

void TModConfigForm::ComParityComboBoxSelect()
{
    if (thread_) thread_->SetParityIndex(SelectedParity());
    UpdateStatus();
}

void TModConfigForm::ComStopbitsComboBoxSelect()
{
    if (thread_) thread_->SetStopBitsIndex(SelectedStopBits());
    UpdateStatus();
}

// Unlike the handlers above, this one and ComModeComboBoxSelect leave the status line alone.
// SelectProtocol and SelectCommMode call UpdateStatus themselves.
void TModConfigForm::ProtocolRadioClick()
{
    if (thread_) thread_->SetProtocol(ProtocolRTURadio->isChecked() ? ProtocolRtu : ProtocolAscii);
}

void TModConfigForm::ComModeComboBoxSelect()
{
    if (thread_) thread_->SetCommMode(SelectedCommMode());
}

// The text is parsed as a decimal number. Text that is not a number sets the position to itself.
void TModConfigForm::numberFieldEdited(NumberField& field)
{
    bool isNumber = false;
    const int value = field.edit->text().toInt(&isNumber, 10);
    // An emptied field keeps the value in use; leaving the field shows it again.
    field.upDown->SetPositionQuietly(isNumber ? value : field.upDown->Position());
    // Sends the up-down's position, not the typed number, so the worker gets whatever the up-down
    // kept.
    sendNumberToThread(field);
}

// The field is recognised by its address. busAddress_ matches no branch, so the slave address
// never reaches the worker from here.
void TModConfigForm::sendNumberToThread(const NumberField& field)
{
    if (!thread_ || !field.sendsToThread) return;
    const int value = field.upDown->Position();
    if (&field == &response_) thread_->SetResponseTimeout(value);
    else if (&field == &rtu_) thread_->SetRtuTimeout(value);
    else if (&field == &retries_) thread_->SetNumberOfTries(value);
    else if (&field == &largestRequest_) thread_->SetLargestRequest(value);
}

// Maps an edit control back to its field; it gives nullptr for any other object, which eventFilter
// passes on to QDialog.
TModConfigForm::NumberField* TModConfigForm::fieldOf(QObject* edit)
{
    for (NumberField* field : {&response_, &retries_, &rtu_, &busAddress_, &largestRequest_})
        if (field->edit == edit) return field;
    return nullptr;
}

bool TModConfigForm::eventFilter(QObject* watched, QEvent* event)
{
    NumberField* field = fieldOf(watched);
    if (!field) return QDialog::eventFilter(watched, event);
    // Leaving a field rewrites it from the position, so partial or emptied text is replaced by the
    // value in use.
    if (event->type() == QEvent::FocusOut) {
        field->upDown->SetPosition(field->upDown->Position());  // the field shows the value in use again
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down step the value by one and are consumed, so the edit itself never sees them.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            field->upDown->Step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        // CheckKeyPress: digits and the editing keys only.
        const QString text = key->text();
        // A printable non-digit such as "a" or "-" is swallowed. Keys with empty or non-printable
        // text, such as arrows and Backspace, reach the edit.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace modbus
