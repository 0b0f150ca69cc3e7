// The Port Setup dialog's construction, how it follows the worker, and where
// and how it shows itself. The settings in its controls are in
// ModconfigSettings.cpp, the port list in ModconfigPorts.cpp.
#include "portsetup/Modconfig.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "portsetup/ModconfigParts.h"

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

using portsetupparts::portName;
using portsetupparts::setBackground;

namespace {



// A combo box with the given items and the given row preselected.
QComboBox* listBox(QWidget* parent, const char* name, const QStringList& items, int selected)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(selected);
    return box;
}

// A label standing before its control, which is named after it.
QLabel* labelFor(const char* text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    dialogs::nameAfter(label, control);
    return label;
}

}  // namespace

// The item lists come from the free functions of the same names, so the dialog's rows match the
// indices used by those lists' other users.
const QStringList& TModConfigForm::SpeedItems() { return modbus::SpeedItems(); }
const QStringList& TModConfigForm::DataBitsItems() { return modbus::DataBitsItems(); }
const QStringList& TModConfigForm::ParityItems() { return modbus::ParityItems(); }
const QStringList& TModConfigForm::StopBitsItems() { return modbus::StopBitsItems(); }

TModConfigForm::TModConfigForm(QWidget* owner, TModThread* thread) : QDialog(owner)
{
    setObjectName("ModConfigForm");
    setWindowTitle(QApplication::applicationName() + " - Port Setup");
    dialogs::helpOnF1(this, dialogs::help::kPortSetup);
    dialogs::speakControlsByName();
    buildControls();
    // The watcher is made after the controls, since its portsChanged handler works on them.
    watcher_ = new platform::PortWatcher(this);
    connect(watcher_, &platform::PortWatcher::portsChanged, this, &TModConfigForm::DeviceChange);
    // The list is filled before SetThread, so the worker's port can be found in it.
    RefreshPortList();
    SetThread(thread);
    // Cleared here too because, without a worker, RefreshFromThread returns before clearing the
    // change mark.
    ComportChanged->clear();
    setBackground(ComportChanged, palette().color(QPalette::Button));
}

TModConfigForm::~TModConfigForm() = default;

// Builds a row with a digits-only line edit and a TUpDown buddy. maxLength bounds the digits, e.g.
// 4 for up to 9999. The validator accepts an empty text.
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
    // Keys in the edit pass through this dialog's event filter first.
    field.edit->installEventFilter(this);
    field.upDown = new TUpDown(minimum, maximum, position, row);
    field.upDown->setObjectName(upDownName);
    field.upDown->SetBuddy(field.edit);
    layout->addWidget(field.edit);
    layout->addWidget(field.upDown);
    layout->addStretch();
    // Both lambdas capture the field by reference, so it must outlive the row; each field passed
    // in is a member of this dialog. textEdited fires only on typing; a click on the arrows sends
    // the number to the worker at once.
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
    // The port description is set at 90 % of the normal font size.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    ComPortDescription->setFont(small);
    // Preselects speed row 3 and the first row of the others; RefreshFromThread overwrites them
    // whenever there is a worker.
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
    // Starts disabled.
    RemoveNetworkPortButton->setEnabled(false);
    auto* networkButtons = new QHBoxLayout;
    networkButtons->addWidget(AddNetworkPortButton);
    networkButtons->addWidget(RemoveNetworkPortButton);
    commGrid->addLayout(networkButtons, row++, 0, 1, 2);
    ComportChanged = new QLineEdit(communication);
    commGrid->addWidget(labelFor("Port list changed:", ComportChanged, communication), row, 0);
    ComportChanged->setObjectName("ComportChanged");
    // Read-only and never focused: it only marks that the port list changed.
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
    // Response time-out runs 1 to 9999 ms, starting at 500.
    modbusGrid->addWidget(numberField(response_, "ResponseEdit", "ResponseUpDown", 1, 9999, 500, 4), row++, 1);
    // Tries run 1 to 10, starting at 3. The edit is read-only, so only the arrows change it.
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
    // RTU time-out runs 0 to 9999 ms; 0 is the start value and, per its label, means the default.
    QWidget* rtuRow = numberField(rtu_, "RTUEdit", "RTUUpDown", 0, 9999, 0, 4);
    modbusGrid->addWidget(labelFor("RTU time-out (msec, 0 for default)", rtu_.edit, modbusBox), row, 0);
    modbusGrid->addWidget(rtuRow, row++, 1);
    BusAddressLabel = new QLabel("Slave address", modbusBox);
    BusAddressLabel->setObjectName("BusAddressLabel");
    modbusGrid->addWidget(BusAddressLabel, row, 0);
    // Slave addresses 1 to 255; the row is kept so SetAddressVisible can hide it with its label.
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
    // The largest request runs from 1 up to kLargestRequestDefault and starts at that upper bound.
    requestsGrid->addWidget(numberField(largestRequest_, "LargestRequestEdit", "LargestRequestUpDown", 1,
                                        kLargestRequestDefault, kLargestRequestDefault, 3),
                            2, 1);
    dialogs::nameAfter(largestLabel, largestRequest_.edit);
    largestRequest_.edit->setToolTip("Registers in one combined request, 1 to 125");
    // Miscellaneous is hidden until SetMiscellaneousVisible(true).
    MiscellaneousBox->setVisible(false);

    PortAdviceLabel = new QLabel(this);
    PortAdviceLabel->setObjectName("PortAdviceLabel");
    PortAdviceLabel->setWordWrap(true);
    // The advice text is dark red and can be selected, so it can be copied. It stays hidden until
    // UpdateStatus has advice to show.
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
    ScanButton = new QPushButton("&Scan for devices…", this);
    ScanButton->setObjectName("ScanButton");
    ScanButton->setToolTip("Finds the instruments on this port when their slave address or speed is not known");

    // Communication sits on the left and Modbus plus Requests on the right. Miscellaneous, the
    // advice, the status line and the buttons follow below.
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(modbusBox);
    rightColumn->addWidget(RequestsBox);
    auto* groups = new QHBoxLayout;
    groups->addWidget(communication);
    groups->addLayout(rightColumn);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ScanButton);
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

    // activated fires only on a user's choice. currentIndexChanged also fires on changes made in
    // code, so the description follows selections made by RefreshFromThread. The list is refreshed
    // just before its popup opens.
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
    // clicked fires only on a user's action, so setChecked in RefreshFromThread never writes back
    // into the worker. Without a worker a click only changes the box.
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
    // Close only hides; the strip owns the dialog and destroys it.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
    // Only a signal; the strip that owns the dialog opens the scan window.
    connect(ScanButton, &QPushButton::clicked, this, &TModConfigForm::ScanRequested);
}

void TModConfigForm::SetThread(TModThread* thread)
{
    // A null worker is allowed; the refresh then only shows "No Modbus thread".
    thread_ = thread;
    RefreshFromThread();
}

void TModConfigForm::RefreshFromThread()
{
    if (!thread_) {
        UpdateStatus();
        return;
    }
    // The worker's values are read into locals first, and the controls are then set from that one
    // snapshot.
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
    // Selected port 0 means no port is open. If the last port is no longer listed, findText gives
    // -1 and the selection stays.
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
    // The RTU radio is row 1; any other protocol value selects ASCII.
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
        // Advice appears only when not connected and the last open failed. A network port gets the
        // error text; a serial port gets openFailureAdvice on its device path, or on its port name
        // when there is no path.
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
    // Hidden when empty; the fixed-size layout then shrinks the dialog.
    PortAdviceLabel->setVisible(!advice.isEmpty());
}

void TModConfigForm::SetAddressVisible(bool visible)
{
    addressVisible_ = visible;
    BusAddressLabel->setVisible(visible);
    // Hides the label and row together; the field itself stays.
    busAddressRow_->setVisible(visible);
}

void TModConfigForm::SetMiscellaneousVisible(bool visible)
{
    miscellaneousVisible_ = visible;
    MiscellaneousBox->setVisible(visible);
    // With the fixed-size constraint, adjustSize lets the dialog shrink or grow to what is shown.
    adjustSize();
}

void TModConfigForm::SetResponseCaption(const QString& caption)
{
    ResponseLabel->setText(caption);
    // The edit's accessible name follows the new caption, so a screen reader announces it.
    response_.edit->setAccessibleName(dialogs::nameOfLabel(caption));
}

void TModConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred again on every show, and focus starts on Close instead of on an edit.
    centreOnActiveWindow();
    CloseButton->setFocus();
}

void TModConfigForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // When the dialog loses activation, focus moves to Close, so returning to it never lands in a
    // half-typed field.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CloseButton->setFocus();
}

void TModConfigForm::centreOnActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    // Falls back to the parent's window if the active window is this dialog or missing. Without
    // either, the dialog stays where it is.
    if (!active || active == this) active = parentWidget() ? parentWidget()->window() : nullptr;
    if (!active || active == this) return;
    const QRect form = active->frameGeometry();
    // The screen is the one under the other window's centre, or that window's own screen if none
    // is there.
    QScreen* screen = QGuiApplication::screenAt(form.center());
    if (!screen) screen = active->screen();
    if (!screen) return;
    // Where the user looks, never at the screen's edge; the window it belongs to stays where it is.
    QRect placed(QPoint(0, 0), frameGeometry().size());
    placed.moveCenter(form.center());
    const QRect area = screen->availableGeometry();
    // Right and bottom are clamped before left and top, so a dialog larger than the area keeps its
    // top-left corner visible. Example: area x 0–1919, dialog 600 wide, centre x 1900 gives right
    // 2199, which is moved to 1919, so left becomes 1320.
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    move(placed.topLeft());
}

}  // namespace modbus
