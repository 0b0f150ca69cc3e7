#include "portsetup/Modconfig.h"

#include "dialogs/ControlNames.h"
#include "modbus/Modthread.h"
#include "portsetup/NetworkPortDialog.h"
#include "portsetup/PortComboBox.h"
#include "modbus/PortSettingsFile.h"
#include "portsetup/UpDown.h"
#include "platform/MessageSeam.h"
#include "platform/PortAccess.h"
#include "platform/NetworkPorts.h"
#include "platform/PortDiscovery.h"
#include "platform/PortNames.h"
#include "platform/PortWatcher.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace modbus {
namespace {


const QColor kPortFoundColour(0xC0, 0xDC, 0xC0);
// The classic active-border grey: a port that went away is news, not an alarm.
const QColor kPortRemovedColour(0xB4, 0xB4, 0xB4);

QComboBox* listBox(QWidget* parent, const char* name, const QStringList& items, int selected)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(selected);
    return box;
}

void setBackground(QLineEdit* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

// A label standing before its control, which is named after it.
QLabel* labelFor(const char* text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    dialogs::nameAfter(label, control);
    return label;
}

QString portName(int number) { return QString::fromStdString(platform::portDisplayName(number)); }

}  // namespace

const QStringList& TModConfigForm::SpeedItems() { return modbus::SpeedItems(); }
const QStringList& TModConfigForm::DataBitsItems() { return modbus::DataBitsItems(); }
const QStringList& TModConfigForm::ParityItems() { return modbus::ParityItems(); }
const QStringList& TModConfigForm::StopBitsItems() { return modbus::StopBitsItems(); }

TModConfigForm::TModConfigForm(QWidget* owner, TModThread* thread) : QDialog(owner)
{
    setObjectName("ModConfigForm");
    setWindowTitle(QApplication::applicationName() + " - Port Setup");
    dialogs::speakControlsByName();
    buildControls();
    watcher_ = new platform::PortWatcher(this);
    connect(watcher_, &platform::PortWatcher::portsChanged, this, &TModConfigForm::DeviceChange);
    RefreshPortList();
    SetThread(thread);
    ComportChanged->clear();
    setBackground(ComportChanged, palette().color(QPalette::Button));
}

TModConfigForm::~TModConfigForm() = default;

QWidget* TModConfigForm::numberField(NumberField& field, const char* editName, const char* upDownName, int minimum,
                                     int maximum, int position, int maxLength)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    field.edit = new QLineEdit(row);
    field.edit->setObjectName(editName);
    field.edit->setMaxLength(maxLength);
    field.edit->setFixedWidth(56);
    field.edit->setAlignment(Qt::AlignRight);
    field.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field.edit));
    field.edit->installEventFilter(this);
    field.upDown = new TUpDown(minimum, maximum, position, row);
    field.upDown->setObjectName(upDownName);
    field.upDown->SetBuddy(field.edit);
    layout->addWidget(field.edit);
    layout->addWidget(field.upDown);
    layout->addStretch();
    connect(field.edit, &QLineEdit::textEdited, this, [this, &field] { numberFieldEdited(field); });
    connect(field.upDown, &TUpDown::clicked, this, [this, &field] { sendNumberToThread(field); });
    return row;
}

void TModConfigForm::buildControls()
{
    // Communication setup: the port and its line.
    auto* communication = new QGroupBox(" Communication setup ", this);
    communication->setObjectName("CommunicationBox");
    auto* commGrid = new QGridLayout(communication);
    ComPortComboBox = new PortComboBox(communication);
    ComPortComboBox->setObjectName("ComPortComboBox");
    ComPortComboBox->setMinimumContentsLength(8);
    ComPortDescription = new QLabel(communication);
    ComPortDescription->setObjectName("ComPortDescription");
    ComPortDescription->setMinimumWidth(10);
    ComPortDescription->setMaximumWidth(260);
    QFont small = ComPortDescription->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    ComPortDescription->setFont(small);
    ComSpeedComboBox = listBox(communication, "ComSpeedComboBox", SpeedItems(), 3);
    ComDatabitsComboBox = listBox(communication, "ComDatabitsComboBox", DataBitsItems(), 0);
    ComParityComboBox = listBox(communication, "ComParityComboBox", ParityItems(), 0);
    ComStopbitsComboBox = listBox(communication, "ComStopbitsComboBox", StopBitsItems(), 0);
    int row = 0;
    commGrid->addWidget(labelFor("COM-port:", ComPortComboBox, communication), row, 0);
    commGrid->addWidget(ComPortComboBox, row++, 1);
    commGrid->addWidget(ComPortDescription, row++, 0, 1, 2);
    commGrid->addWidget(labelFor("Bits per second:", ComSpeedComboBox, communication), row, 0);
    commGrid->addWidget(ComSpeedComboBox, row++, 1);
    commGrid->addWidget(labelFor("Data bits:", ComDatabitsComboBox, communication), row, 0);
    commGrid->addWidget(ComDatabitsComboBox, row++, 1);
    commGrid->addWidget(labelFor("Parity:", ComParityComboBox, communication), row, 0);
    commGrid->addWidget(ComParityComboBox, row++, 1);
    commGrid->addWidget(labelFor("Stop bits:", ComStopbitsComboBox, communication), row, 0);
    commGrid->addWidget(ComStopbitsComboBox, row++, 1);
    ConnectButton = new QPushButton("Connect", communication);
    ConnectButton->setObjectName("ConnectButton");
    ReleaseButton = new QPushButton("Release", communication);
    ReleaseButton->setObjectName("ReleaseButton");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ConnectButton);
    buttons->addWidget(ReleaseButton);
    commGrid->addLayout(buttons, row++, 0, 1, 2);
    AddNetworkPortButton = new QPushButton("Add network port…", communication);
    AddNetworkPortButton->setObjectName("AddNetworkPortButton");
    AddNetworkPortButton->setToolTip("A serial device server on the network: raw TCP or RFC 2217");
    RemoveNetworkPortButton = new QPushButton("Remove network port", communication);
    RemoveNetworkPortButton->setObjectName("RemoveNetworkPortButton");
    RemoveNetworkPortButton->setAccessibleName("Remove network port");
    RemoveNetworkPortButton->setToolTip("Forget the selected network port; COM ports come and go with their devices");
    RemoveNetworkPortButton->setEnabled(false);
    auto* networkButtons = new QHBoxLayout;
    networkButtons->addWidget(AddNetworkPortButton);
    networkButtons->addWidget(RemoveNetworkPortButton);
    commGrid->addLayout(networkButtons, row++, 0, 1, 2);
    ComportChanged = new QLineEdit(communication);
    commGrid->addWidget(labelFor("Port list changed:", ComportChanged, communication), row, 0);
    ComportChanged->setObjectName("ComportChanged");
    ComportChanged->setReadOnly(true);
    ComportChanged->setFocusPolicy(Qt::NoFocus);
    commGrid->addWidget(ComportChanged, row++, 1);
    // The column is as high as the one beside it; the room left goes below the controls.
    commGrid->setRowStretch(row, 1);

    // Modbus setup: protocol, time-outs, tries, slave address.
    auto* modbusBox = new QGroupBox(" Modbus setup ", this);
    modbusBox->setObjectName("ModbusBox");
    auto* modbusGrid = new QGridLayout(modbusBox);
    row = 0;
    ResponseLabel = new QLabel("No response timeout (msec)", modbusBox);
    ResponseLabel->setObjectName("ResponseLabel");
    modbusGrid->addWidget(ResponseLabel, row, 0);
    modbusGrid->addWidget(numberField(response_, "ResponseEdit", "ResponseUpDown", 1, 9999, 500, 4), row++, 1);
    QWidget* retriesRow = numberField(retries_, "RetriesEdit", "RetriesUpDown", 1, 10, 3, 2);
    modbusGrid->addWidget(labelFor("Number of tries", retries_.edit, modbusBox), row, 0);
    modbusGrid->addWidget(retriesRow, row++, 1);
    retries_.edit->setReadOnly(true);
    auto* protocolBox = new QGroupBox("Protocol", modbusBox);
    protocolBox->setObjectName("ProtocolBox");
    auto* protocolLayout = new QHBoxLayout(protocolBox);
    ProtocolASCIIRadio = new QRadioButton("ASCII", protocolBox);
    ProtocolASCIIRadio->setObjectName("ProtocolASCIIRadio");
    ProtocolASCIIRadio->setToolTip("ASCII (Character terminated)");
    ProtocolRTURadio = new QRadioButton("RTU", protocolBox);
    ProtocolRTURadio->setObjectName("ProtocolRTURadio");
    ProtocolRTURadio->setToolTip("RTU (Time-out terminated)");
    ProtocolRTURadio->setChecked(true);
    protocolLayout->addWidget(ProtocolASCIIRadio);
    protocolLayout->addWidget(ProtocolRTURadio);
    modbusGrid->addWidget(protocolBox, row++, 0, 1, 2);
    QWidget* rtuRow = numberField(rtu_, "RTUEdit", "RTUUpDown", 0, 9999, 0, 4);
    modbusGrid->addWidget(labelFor("RTU time-out (msec, 0 for default)", rtu_.edit, modbusBox), row, 0);
    modbusGrid->addWidget(rtuRow, row++, 1);
    BusAddressLabel = new QLabel("Slave address", modbusBox);
    BusAddressLabel->setObjectName("BusAddressLabel");
    modbusGrid->addWidget(BusAddressLabel, row, 0);
    busAddressRow_ = numberField(busAddress_, "BusAddressEdit", "BusAddressUpDown", 1, 255, 1, 3);
    busAddress_.sendsToThread = false;  // read from the field whenever a transaction needs it
    dialogs::nameAfter(BusAddressLabel, busAddress_.edit);
    modbusGrid->addWidget(busAddressRow_, row++, 1);
    modbusGrid->setRowStretch(row, 1);
    dialogs::nameAfter(ResponseLabel, response_.edit);

    // Miscellaneous: shown on request.
    MiscellaneousBox = new QGroupBox(" Miscellaneous ", this);
    MiscellaneousBox->setObjectName("MiscellaneousBox");
    auto* miscGrid = new QGridLayout(MiscellaneousBox);
    ComModeComboBox = listBox(MiscellaneousBox, "ComModeComboBox", CommModeItems(), 0);
    miscGrid->addWidget(labelFor("Communication mode:", ComModeComboBox, MiscellaneousBox), 0, 0);
    miscGrid->addWidget(ComModeComboBox, 0, 1);
    LockCheckBox = new QCheckBox("&Lock settings", MiscellaneousBox);
    LockCheckBox->setObjectName("LockCheckBox");
    OnTopCheckBox = new QCheckBox("&Always on top", MiscellaneousBox);
    OnTopCheckBox->setObjectName("OnTopCheckBox");
    miscGrid->addWidget(LockCheckBox, 1, 0);
    miscGrid->addWidget(OnTopCheckBox, 1, 1);

    // Requests: how the configuration travels. Always shown, as every user may need them for a device.
    RequestsBox = new QGroupBox(" Requests ", this);
    RequestsBox->setObjectName("RequestsBox");
    auto* requestsGrid = new QGridLayout(RequestsBox);
    FullTimingCheckBox = new QCheckBox("&Wait the full turnaround and silence", RequestsBox);
    FullTimingCheckBox->setObjectName("FullTimingCheckBox");
    FullTimingCheckBox->setToolTip(
        "Off: an answer is taken the moment it is complete.\n"
        "On: after sending, wait the full turnaround, and end an answer only after the line has been "
        "silent for the frame gap, for a device that needs the slower timing.");
    requestsGrid->addWidget(FullTimingCheckBox, 0, 0, 1, 2);
    CombineCheckBox = new QCheckBox("Com&bine neighbouring registers", RequestsBox);
    CombineCheckBox->setObjectName("CombineCheckBox");
    CombineCheckBox->setToolTip(
        "Off: every parameter is read and written with a request of its own.\n"
        "On: parameters whose registers neighbour travel together, in fewer and longer requests; "
        "a request the device refuses is done again one parameter at a time.");
    requestsGrid->addWidget(CombineCheckBox, 1, 0, 1, 2);
    auto* largestLabel = new QLabel("Lar&gest request (registers)", RequestsBox);
    requestsGrid->addWidget(largestLabel, 2, 0);
    requestsGrid->addWidget(numberField(largestRequest_, "LargestRequestEdit", "LargestRequestUpDown", 1,
                                        kLargestRequestDefault, kLargestRequestDefault, 3),
                            2, 1);
    dialogs::nameAfter(largestLabel, largestRequest_.edit);
    largestRequest_.edit->setToolTip("Registers in one combined request, 1 to 125");
    MiscellaneousBox->setVisible(false);

    PortAdviceLabel = new QLabel(this);
    PortAdviceLabel->setObjectName("PortAdviceLabel");
    PortAdviceLabel->setWordWrap(true);
    PortAdviceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PortAdviceLabel->setStyleSheet("QLabel { color: #8b0000; }");
    PortAdviceLabel->setVisible(false);

    ComportStatusBar = new QStatusBar(this);
    ComportStatusBar->setObjectName("ComportStatusBar");
    ComportStatusBar->setSizeGripEnabled(false);
    StatusLabel = new QLabel(ComportStatusBar);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setAlignment(Qt::AlignCenter);
    ComportStatusBar->addWidget(StatusLabel, 1);

    CloseButton = new QPushButton("&Close", this);
    CloseButton->setObjectName("CloseButton");

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(modbusBox);
    rightColumn->addWidget(RequestsBox);
    auto* groups = new QHBoxLayout;
    groups->addWidget(communication);
    groups->addLayout(rightColumn);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(MiscellaneousBox);
    layout->addWidget(PortAdviceLabel);
    layout->addWidget(ComportStatusBar);
    layout->addLayout(bottom);
    // The dialog is as high as what is shown: hiding "Miscellaneous" shrinks it and lifts the Close button.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComPortComboBox, &QComboBox::activated, this, &TModConfigForm::ComPortComboBoxSelect);
    connect(ComPortComboBox, &QComboBox::currentIndexChanged, this, &TModConfigForm::updatePortDescription);
    connect(ComPortComboBox, &PortComboBox::popupAboutToShow, this, &TModConfigForm::RefreshPortList);
    connect(ComPortComboBox, &QComboBox::highlighted, this, &TModConfigForm::hintPort);
    connect(ComSpeedComboBox, &QComboBox::activated, this, &TModConfigForm::ComSpeedComboBoxSelect);
    connect(ComDatabitsComboBox, &QComboBox::activated, this, &TModConfigForm::ComDatabitsComboBoxSelect);
    connect(ComParityComboBox, &QComboBox::activated, this, &TModConfigForm::ComParityComboBoxSelect);
    connect(ComStopbitsComboBox, &QComboBox::activated, this, &TModConfigForm::ComStopbitsComboBoxSelect);
    connect(ComModeComboBox, &QComboBox::activated, this, &TModConfigForm::ComModeComboBoxSelect);
    connect(ConnectButton, &QPushButton::clicked, this, &TModConfigForm::ConnectButtonClick);
    connect(ReleaseButton, &QPushButton::clicked, this, &TModConfigForm::ReleaseButtonClick);
    connect(AddNetworkPortButton, &QPushButton::clicked, this, &TModConfigForm::AddNetworkPortClick);
    connect(RemoveNetworkPortButton, &QPushButton::clicked, this, &TModConfigForm::RemoveNetworkPortClick);
    connect(ProtocolASCIIRadio, &QRadioButton::clicked, this, &TModConfigForm::ProtocolRadioClick);
    connect(ProtocolRTURadio, &QRadioButton::clicked, this, &TModConfigForm::ProtocolRadioClick);
    connect(FullTimingCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (thread_) thread_->SetWrittenTiming(on);
    });
    connect(CombineCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (thread_) thread_->SetCombineRegisters(on);
    });
    connect(OnTopCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (wasVisible) show();  // a changed window flag hides the window
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
}

void TModConfigForm::SetThread(TModThread* thread)
{
    thread_ = thread;
    RefreshFromThread();
}

bool TModConfigForm::locked() const { return LockCheckBox->isChecked(); }

bool TModConfigForm::selectIfShown(QComboBox* box, int index)
{
    if (locked() || index < 0 || index >= box->count() || box->currentIndex() == index) return false;
    box->setCurrentIndex(index);
    return true;
}

void TModConfigForm::SelectPort(int portNumber)
{
    if (locked() || portNumber < 0 || (portNumber > platform::kMaxPortNumber && !platform::isNetworkPort(portNumber)))
        return;
    const QString wanted = portNumber == 0 ? QString(kNoPortItem) : portName(portNumber);
    if (ComPortComboBox->currentText() == wanted) return;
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
    QRadioButton* wanted = protocol != 0 ? ProtocolRTURadio : ProtocolASCIIRadio;
    if (locked() || wanted->isChecked()) return;
    wanted->setChecked(true);
    ProtocolRadioClick();
    UpdateStatus();
}

void TModConfigForm::SelectCommMode(int mode)
{
    if (mode < 0 || mode > 4) return;
    if (!selectIfShown(ComModeComboBox, mode == 4 ? 0 : mode)) return;
    ComModeComboBoxSelect();
    UpdateStatus();
}

void TModConfigForm::SetNumberOfTries(int tries)
{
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
    if (locked() || ms < 0 || ms > 9999 || rtu_.upDown->Position() == ms) return;
    rtu_.upDown->SetPosition(ms);
    sendNumberToThread(rtu_);
}

void TModConfigForm::SetSlaveAddress(int address)
{
    // An address is one byte and 0 is the broadcast, which never answers.
    if (address < 1 || address > 255) return;
    busAddress_.upDown->SetPosition(address);
}

void TModConfigForm::SetWrittenTiming(bool on)
{
    if (locked() || FullTimingCheckBox->isChecked() == on) return;
    FullTimingCheckBox->setChecked(on);
    if (thread_) thread_->SetWrittenTiming(on);
}

void TModConfigForm::SetCombineRegisters(bool on, int largestRequest)
{
    if (locked()) return;
    CombineCheckBox->setChecked(on);
    largestRequest_.upDown->SetPosition(std::clamp(largestRequest, 1, kLargestRequestDefault));
    if (!thread_) return;
    thread_->SetCombineRegisters(on);
    thread_->SetLargestRequest(largestRequest_.upDown->Position());
}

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
    if (wanted.combineRegisters != CombineRegisters() || wanted.largestRequest != LargestRequest())
        SetCombineRegisters(wanted.combineRegisters, wanted.largestRequest);
}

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

void TModConfigForm::ComPortComboBoxSelect()
{
    if (thread_)
        thread_->OpenPort(SelectedPort(), SelectedSpeed(), SelectedDataBits(), SelectedParity(), SelectedStopBits());
    UpdateStatus();
}

void TModConfigForm::ConnectButtonClick() { ComPortComboBoxSelect(); }

void TModConfigForm::AddNetworkPortClick()
{
    auto* dialog = new NetworkPortDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { AddNetworkPort(dialog->Address()); });
    dialog->open();
}

void TModConfigForm::SetNetworkPorts(const QStringList& addresses)
{
    networkPorts_.clear();
    for (const QString& address : addresses) {
        platform::NetworkAddress parsed;
        std::string ignored;
        // A hand-edited settings file may hold anything: only what reads as a network port is kept.
        if (!platform::parseNetworkAddress(address.trimmed().toStdString(), parsed, ignored)) continue;
        const QString canonical = QString::fromStdString(parsed.text());
        if (!networkPorts_.contains(canonical)) networkPorts_ << canonical;
    }
    RefreshPortList();
}

void TModConfigForm::AddNetworkPort(const QString& address)
{
    const int number = platform::networkPortNumber(address.toStdString());
    // The user's own choice in this dialog, as picking a port from the list is: the lock holds the
    // settings against the program's changes, not the user's.
    if (number == 0) return;
    const QString canonical = portName(number);
    if (!networkPorts_.contains(canonical)) networkPorts_ << canonical;
    RefreshPortList();
    ComPortComboBox->setCurrentIndex(ComPortComboBox->findText(canonical));
    ComPortComboBoxSelect();
}

void TModConfigForm::RemoveNetworkPortClick()
{
    const QString address = SelectedPortText();
    if (!networkPorts_.contains(address)) return;
    const int number = platform::networkPortNumber(address.toStdString());
    const bool inUse = thread_ && thread_->PortNumber() == number;
    std::string text = "Remove the network port " + address.toStdString() + " from the list?";
    if (inUse) text += "\n\nIt is in use: the connection is closed and no port is selected.";
    const platform::Message question{QApplication::applicationName().toStdString() + " - Port Setup", text,
                                     platform::MessageIcon::Question, platform::MessageButtons::YesNo};
    if (platform::showMessage(question) != platform::MessageAnswer::Yes) return;
    RemoveNetworkPort(address);
}

void TModConfigForm::RemoveNetworkPort(const QString& address)
{
    const int number = platform::networkPortNumber(address.toStdString());
    if (number == 0) return;
    const QString canonical = portName(number);
    if (!networkPorts_.removeAll(canonical)) return;
    // The focus stays in the list rather than jumping past the button that is about to be disabled.
    if (RemoveNetworkPortButton->hasFocus()) ComPortComboBox->setFocus();
    if (thread_ && thread_->PortNumber() == number) ReleaseButtonClick();
    // A selected port is no longer listed: the list falls back to showing no port.
    RefreshPortList();
    UpdateStatus();
}

void TModConfigForm::ReleaseButtonClick()
{
    if (thread_) thread_->ClosePort();
    UpdateStatus();
}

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

void TModConfigForm::ProtocolRadioClick()
{
    if (thread_) thread_->SetProtocol(ProtocolRTURadio->isChecked() ? ProtocolRtu : ProtocolAscii);
}

void TModConfigForm::ComModeComboBoxSelect()
{
    if (thread_) thread_->SetCommMode(SelectedCommMode());
}

void TModConfigForm::numberFieldEdited(NumberField& field)
{
    bool isNumber = false;
    const int value = field.edit->text().toInt(&isNumber, 10);
    // An emptied field keeps the value in use; leaving the field shows it again.
    field.upDown->SetPositionQuietly(isNumber ? value : field.upDown->Position());
    sendNumberToThread(field);
}

void TModConfigForm::sendNumberToThread(const NumberField& field)
{
    if (!thread_ || !field.sendsToThread) return;
    const int value = field.upDown->Position();
    if (&field == &response_) thread_->SetResponseTimeout(value);
    else if (&field == &rtu_) thread_->SetRtuTimeout(value);
    else if (&field == &retries_) thread_->SetNumberOfTries(value);
    else if (&field == &largestRequest_) thread_->SetLargestRequest(value);
}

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
    if (event->type() == QEvent::FocusOut) {
        field->upDown->SetPosition(field->upDown->Position());  // the field shows the value in use again
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            field->upDown->Step(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        // CheckKeyPress: digits and the editing keys only.
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TModConfigForm::FriendlyNameOf(const QString& portName) const
{
    const QString marker = "(" + portName + ")";
    for (const auto& name : portFriendlyNames_)
        if (name.contains(marker)) return name;
    return {};
}

void TModConfigForm::hintPort(int index)
{
    // The mouse gets the list's own item tooltips; an item reached with the
    // keyboard is hinted just right of its text, for five seconds.
    QAbstractItemView* list = ComPortComboBox->view();
    const QString name = FriendlyNameOf(ComPortComboBox->itemText(index));
    if (!list || !list->isVisible() || name.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect item = list->visualRect(ComPortComboBox->model()->index(index, 0));
    const int textEnd = item.left() + list->fontMetrics().horizontalAdvance(ComPortComboBox->itemText(index)) + 16;
    QToolTip::showText(list->viewport()->mapToGlobal(QPoint(textEnd, item.top())), name, list->viewport(), {}, 5000);
}

void TModConfigForm::updatePortDescription()
{
    const QString name = FriendlyNameOf(ComPortComboBox->currentText());
    QString shown = name;
    if (const int cut = shown.lastIndexOf(" ("); cut > 0) shown.truncate(cut);
    ComPortDescription->setText(
        ComPortDescription->fontMetrics().elidedText(shown, Qt::ElideMiddle, ComPortDescription->maximumWidth()));
    ComPortDescription->setToolTip(name);
    ComPortComboBox->setToolTip(name);
    const bool network = networkPorts_.contains(ComPortComboBox->currentText());
    RemoveNetworkPortButton->setEnabled(network);
    RemoveNetworkPortButton->setAccessibleDescription(network ? "Forgets " + ComPortComboBox->currentText()
                                                              : QString("Only a network port can be removed"));
}

void TModConfigForm::RefreshPortList()
{
    const QString remembered = ComPortComboBox->currentText();
    const QStringList before = presentPorts_;
    presentPorts_.clear();
    portFriendlyNames_.clear();
    for (const auto& port : platform::discoverPorts()) {
        presentPorts_ << QString::fromStdString(port.name);
        portFriendlyNames_ << QString::fromStdString(port.displayName);
    }
    {
        QSignalBlocker blocker(ComPortComboBox);
        ComPortComboBox->clear();
        ComPortComboBox->addItem(kNoPortItem);
        for (int i = 0; i < presentPorts_.size(); ++i) {
            ComPortComboBox->addItem(presentPorts_[i]);
            ComPortComboBox->setItemData(i + 1, portFriendlyNames_[i], Qt::ToolTipRole);
        }
        for (const QString& address : networkPorts_) {
            const bool telnet = address.startsWith("rfc2217://");
            const QString name = QString("Serial device server, ") + (telnet ? "RFC 2217" : "raw TCP") + " (" +
                                 address + ")";
            ComPortComboBox->addItem(address);
            ComPortComboBox->setItemData(ComPortComboBox->count() - 1, name, Qt::ToolTipRole);
            portFriendlyNames_ << name;
        }
        // Ascending, so that of several changes the highest port number stays shown.
        for (int n = 1; n <= platform::kMaxPortNumber; ++n) {
            const QString name = portName(n);
            const bool now = presentPorts_.contains(name);
            const bool then = before.contains(name);
            if (now && !then) {
                ComportChanged->setText(" Port found: " + name);
                setBackground(ComportChanged, kPortFoundColour);
            } else if (then && !now) {
                ComportChanged->setText(" Port removed: " + name);
                setBackground(ComportChanged, kPortRemovedColour);
            }
        }
        const int index = ComPortComboBox->findText(remembered);
        ComPortComboBox->setCurrentIndex(index >= 0 ? index : 0);
    }
    updatePortDescription();
}

void TModConfigForm::DeviceChange()
{
    if (ComPortComboBox->count() == 0 || ComPortComboBox->currentIndex() < 0) return;
    const int inUse = thread_ && thread_->IsPortOpen() ? thread_->PortNumber() : 0;
    RefreshPortList();
    // The selected port went away (or none was selected): let go of the line.
    if (ComPortComboBox->currentIndex() != 0) return;
    ReleaseButtonClick();
    if (inUse != 0 && !presentPorts_.contains(portName(inUse))) emit PortInUseVanished(inUse);
}

void TModConfigForm::RefreshFromThread()
{
    if (!thread_) {
        UpdateStatus();
        return;
    }
    const int speed = thread_->SpeedIndex();
    const int protocol = thread_->Protocol();
    const int dataBits = thread_->DataBitsIndex();
    const int parity = thread_->ParityIndex();
    const int stopBits = thread_->StopBitsIndex();
    const int tries = thread_->NumberOfTries();
    const int responseTimeout = thread_->ResponseTimeout();
    const int rtuTimeout = thread_->RtuTimeout();
    const int commMode = thread_->CommMode();
    const int port = thread_->PortNumber();
    const bool writtenTiming = thread_->WrittenTiming();
    const bool combine = thread_->CombineRegisters();
    const int largestRequest = thread_->LargestRequest();

    RefreshPortList();
    SelectPort(port);
    if (SelectedPort() == 0 && thread_->LastPortNumber() != 0) {
        // Show the port used last, ready for Connect, without opening it.
        const int index = ComPortComboBox->findText(portName(thread_->LastPortNumber()));
        if (index >= 0) ComPortComboBox->setCurrentIndex(index);
    }
    ComportChanged->clear();
    setBackground(ComportChanged, palette().color(QPalette::Button));
    SelectSpeed(speed);
    SelectDataBits(dataBits);
    SelectParity(parity);
    SelectStopBits(stopBits);
    SelectProtocol(protocol == ProtocolRtu ? 1 : 0);
    retries_.upDown->SetPosition(tries);
    response_.upDown->SetPosition(responseTimeout);
    rtu_.upDown->SetPosition(rtuTimeout);
    SelectCommMode(commMode);
    FullTimingCheckBox->setChecked(writtenTiming);
    CombineCheckBox->setChecked(combine);
    largestRequest_.upDown->SetPosition(largestRequest);
    UpdateStatus();
}

void TModConfigForm::UpdateStatus()
{
    QString advice;
    if (!thread_) {
        StatusLabel->setText("Status: No Modbus thread");
    } else if (thread_->IsPortOpen()) {
        StatusLabel->setText("Status: Connected");
    } else {
        StatusLabel->setText("Status: Not connected");
        if (platform::isNetworkPort(thread_->PortNumber()) && thread_->LastOpenError() != 0) {
            advice = "Unable to connect to " + portName(thread_->PortNumber()) + ": " +
                     QString::fromStdString(thread_->LastOpenErrorText()) + ".";
        } else if (thread_->PortNumber() != 0 && thread_->LastOpenError() != 0) {
            const std::string path = platform::devicePathForPort(thread_->PortNumber());
            advice = QString::fromStdString(
                platform::openFailureAdvice(path.empty() ? portName(thread_->PortNumber()).toStdString() : path,
                                            thread_->LastOpenError()));
        }
    }
    PortAdviceLabel->setText(advice);
    PortAdviceLabel->setVisible(!advice.isEmpty());
}

void TModConfigForm::SetAddressVisible(bool visible)
{
    addressVisible_ = visible;
    BusAddressLabel->setVisible(visible);
    busAddressRow_->setVisible(visible);
}

void TModConfigForm::SetMiscellaneousVisible(bool visible)
{
    miscellaneousVisible_ = visible;
    MiscellaneousBox->setVisible(visible);
    adjustSize();
}

void TModConfigForm::SetResponseCaption(const QString& caption)
{
    ResponseLabel->setText(caption);
    response_.edit->setAccessibleName(dialogs::nameOfLabel(caption));
}

void TModConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnActiveWindow();
    CloseButton->setFocus();
}

void TModConfigForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CloseButton->setFocus();
}

void TModConfigForm::centreOnActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this) active = parentWidget() ? parentWidget()->window() : nullptr;
    if (!active || active == this) return;
    const QRect form = active->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(form.center());
    if (!screen) screen = active->screen();
    if (!screen) return;
    // Where the user looks, never at the screen's edge; the window it belongs to stays where it is.
    QRect placed(QPoint(0, 0), frameGeometry().size());
    placed.moveCenter(form.center());
    const QRect area = screen->availableGeometry();
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    move(placed.topLeft());
}

}  // namespace modbus
