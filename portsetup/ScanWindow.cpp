/*
 * Scans the port set in Port Setup for slaves across a range of addresses and, optionally, other
 * speeds and framings. StartClick builds a controller::BusScan on its own stack frame, hooks that
 * scan's probing and answered callbacks to showStep and addFound, and points scan_ at it only
 * while run() executes. scanning() means exactly that scan_ is set. Cancel, Escape and closing all
 * go through scan_->cancel(), and closeWhenStopped_ makes the window close once run() has
 * returned. Each row of the found list carries its index into found_. UseClick copies the chosen
 * device's line into the master's settings, checks they were taken, closes, and schedules the
 * connector.
 */
#include "portsetup/ScanWindow.h"

#include "dialogs/ControlNames.h"
#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "modbus/Modthread.h"
#include "modbus/PortSettingsFile.h"
#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"
#include "portsetup/Modbus.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace portsetup {

namespace {

// Bounds of both address spin boxes: Modbus unicast slave addresses run from 1 to 247.
constexpr int kFirstSlave = 1;
constexpr int kLastSlave = 247;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The report's lines end CR LF, as the message boxes take them; a label breaks at LF.
QString labelText(const std::string& text) { return fromStd(text).remove('\r'); }

// Gives the line's text, with the mode named only when it is not ModeStandard. A commMode beyond
// the list of mode names is omitted rather than indexed.
QString lineAndMode(const modbus::PortSettings& line)
{
    const QStringList& modes = modbus::CommModeItems();
    QString text = fromStd(lineText(line));
    // The mode is worth naming only where it is not the usual one.
    if (line.commMode != modbus::ModeStandard && line.commMode < modes.size())
        text += ", " + modes[line.commMode] + " mode";
    return text;
}

// Rounds up to whole seconds, and from 120 s up to whole minutes. For example, 1 ms gives 1 s,
// 119500 ms gives 120 s and so 2 min, and 150000 ms gives 150 s and so (150+59)/60 = 3 min.
QString duration(long long milliseconds)
{
    const long long seconds = (milliseconds + 999) / 1000;
    if (seconds < 120) return QString::number(seconds) + " s";
    return QString::number((seconds + 59) / 60) + " min";
}

}  // namespace

ScanWindow::ScanWindow(QWidget* parent, modbus::TModbus& modbus) : QDialog(parent), modbus_(modbus)
{
    setObjectName("ScanWindow");
    setWindowTitle(QApplication::applicationName() + " - Scan for devices");
    // The window deletes itself once closed; the QPointer in showScanWindow then turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing else may talk on the line while the scan changes its speed and framing.
    setWindowModality(Qt::ApplicationModal);
    dialogs::helpOnF1(this, dialogs::help::kScan);
    dialogs::speakControlsByName();
    // Must run before the three calls that follow, since they all use the widgets it creates.
    buildControls();
    showPort();
    showEstimate();
    updateButtons();
}

ScanWindow::~ScanWindow() = default;

void ScanWindow::buildControls()
{
    PortLabel = new QLabel(this);
    PortLabel->setObjectName("PortLabel");
    PortLabel->setWordWrap(true);
    PortLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* where = new QGroupBox(" Where to look ", this);
    where->setObjectName("WhereBox");
    FirstAddressSpin = new QSpinBox(where);
    FirstAddressSpin->setObjectName("FirstAddressSpin");
    FirstAddressSpin->setRange(kFirstSlave, kLastSlave);
    FirstAddressSpin->setValue(kFirstSlave);
    LastAddressSpin = new QSpinBox(where);
    LastAddressSpin->setObjectName("LastAddressSpin");
    LastAddressSpin->setRange(kFirstSlave, kLastSlave);
    LastAddressSpin->setValue(kLastSlave);
    auto* firstLabel = new QLabel("Slave addresses &from:", where);
    dialogs::nameAfter(firstLabel, FirstAddressSpin);
    auto* lastLabel = new QLabel("&to:", where);
    dialogs::nameAfter(lastLabel, LastAddressSpin);
    OtherSpeedsCheckBox = new QCheckBox("Also try the other s&peeds (1200 to 115200 bit/s)", where);
    OtherSpeedsCheckBox->setObjectName("OtherSpeedsCheckBox");
    OtherSpeedsCheckBox->setToolTip("For an instrument whose speed is not known: each speed takes as long as the "
                                    "whole range of addresses");
    BothFramingsCheckBox = new QCheckBox("Try &both framings (RTU and ASCII)", where);
    BothFramingsCheckBox->setObjectName("BothFramingsCheckBox");
    BothFramingsCheckBox->setToolTip("For an instrument whose protocol is not known: doubles the time");
    EstimateLabel = new QLabel(where);
    EstimateLabel->setObjectName("EstimateLabel");
    EstimateLabel->setWordWrap(true);
    auto* addresses = new QHBoxLayout;
    addresses->addWidget(firstLabel);
    addresses->addWidget(FirstAddressSpin);
    addresses->addWidget(lastLabel);
    addresses->addWidget(LastAddressSpin);
    addresses->addStretch();
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addLayout(addresses);
    whereLayout->addWidget(OtherSpeedsCheckBox);
    whereLayout->addWidget(BothFramingsCheckBox);
    whereLayout->addWidget(EstimateLabel);

    StartButton = new QPushButton("&Start", this);
    StartButton->setObjectName("StartButton");
    StartButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel scan", this);
    CancelButton->setObjectName("CancelButton");
    ScanProgress = new QProgressBar(this);
    ScanProgress->setObjectName("ScanProgress");
    ScanProgress->setAccessibleName("Scan progress");
    // A range of 0 to 1 at 0 shows an empty bar until the first step sets the real total.
    ScanProgress->setRange(0, 1);
    ScanProgress->setValue(0);
    StepLabel = new QLabel(this);
    StepLabel->setObjectName("StepLabel");
    auto* run = new QHBoxLayout;
    run->addWidget(StartButton);
    run->addWidget(CancelButton);
    run->addWidget(ScanProgress, 1);

    FoundList = new QTreeWidget(this);
    FoundList->setObjectName("FoundList");
    FoundList->setAccessibleName("Devices found");
    FoundList->setRootIsDecorated(false);
    FoundList->setAllColumnsShowFocus(true);
    FoundList->setHeaderLabels({"Address", "Model", "Serial number", "Firmware", "Line"});
    FoundList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FoundList->header()->setStretchLastSection(true);
    FoundList->setMinimumHeight(120);
    auto* foundLabel = new QLabel("&Devices found:", this);
    foundLabel->setBuddy(FoundList);
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName("ResultLabel");
    ResultLabel->setWordWrap(true);
    ResultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shown once there is something to say: an empty line would be a nameless stop for a screen reader.
    ResultLabel->setVisible(false);

    UseButton = new QPushButton("&Use and connect", this);
    UseButton->setObjectName("UseButton");
    UseButton->setToolTip("Sets Port Setup to the chosen device's address and line, and connects to it");
    CloseButton = new QPushButton("C&lose", this);
    CloseButton->setObjectName("CloseButton");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(UseButton);
    bottom->addStretch();
    bottom->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PortLabel);
    layout->addWidget(where);
    layout->addLayout(run);
    layout->addWidget(StepLabel);
    layout->addWidget(foundLabel);
    layout->addWidget(FoundList, 1);
    layout->addWidget(ResultLabel);
    layout->addLayout(bottom);
    resize(620, 480);

    connect(FirstAddressSpin, &QSpinBox::valueChanged, this, [this](int first) {
        // The range never runs backwards: the last address follows the first.
        LastAddressSpin->setMinimum(first);
        showEstimate();
    });
    connect(LastAddressSpin, &QSpinBox::valueChanged, this, &ScanWindow::showEstimate);
    connect(OtherSpeedsCheckBox, &QCheckBox::toggled, this, &ScanWindow::showEstimate);
    connect(BothFramingsCheckBox, &QCheckBox::toggled, this, &ScanWindow::showEstimate);
    connect(StartButton, &QPushButton::clicked, this, &ScanWindow::StartClick);
    connect(CancelButton, &QPushButton::clicked, this, &ScanWindow::CancelClick);
    connect(UseButton, &QPushButton::clicked, this, &ScanWindow::UseClick);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(FoundList, &QTreeWidget::itemSelectionChanged, this, &ScanWindow::updateButtons);
    // Activation also reaches UseClick through the default button, which is why UseClick guards
    // against a second use.
    connect(FoundList, &QTreeWidget::itemActivated, this, [this] { UseClick(); });
}

void ScanWindow::showPort()
{
    const modbus::PortSettings set = modbus_.settings();
    // A port number of zero or below means no port has been chosen; Start stays disabled in that
    // case.
    if (set.port <= 0) {
        PortLabel->setText("No port is selected. Choose the port the instrument is on in Port Setup first.");
        return;
    }
    QString port = fromStd(platform::portDisplayName(set.port));
    const std::string device = platform::devicePathForPort(set.port);
    // The device path is added only for ports that are not network ports.
    if (!device.empty() && !platform::isNetworkPort(set.port)) port += " (" + fromStd(device) + ")";
    QString text = "Port " + port + ", " + lineAndMode(set) + ", as set in Port Setup.";
    const modbus::TModThread* thread = modbus_.ModThread();
    // Covers both a master without a thread and a thread whose port is closed.
    if (thread == nullptr || !thread->IsPortOpen()) text += "\nThe port is not open: connect it in Port Setup first.";
    PortLabel->setText(text);
}

controller::ScanRequest ScanWindow::request() const
{
    controller::ScanRequest wanted;
    wanted.firstAddress = FirstAddressSpin->value();
    wanted.lastAddress = LastAddressSpin->value();
    // The mode comes from the master, not from this window's controls.
    wanted.mode = modbus_.SelectedCommMode();
    wanted.otherSpeeds = OtherSpeedsCheckBox->isChecked();
    wanted.bothFramings = BothFramingsCheckBox->isChecked();
    return wanted;
}

void ScanWindow::showEstimate()
{
    const controller::ScanRequest wanted = request();
    const modbus::PortSettings set = modbus_.settings();
    const long long lines = static_cast<long long>(controller::BusScan::linesFor(set, wanted).size());
    // Example: addresses 1 to 247 on one line, with 3 tries of 1000 ms each, give 247 × 3000 =
    // 741000 ms, so 741 s, shown as 13 min.
    const long long probes = (wanted.lastAddress - wanted.firstAddress + 1) * lines;
    const long long silentMs = static_cast<long long>(set.tries) * set.responseTimeoutMs;
    // The time an empty bus takes is what a field engineer plans around; one that answers is quicker.
    EstimateLabel->setText(QString("%1 address%2 at %3 line%4: up to %5 when nothing answers (%6 × %7 ms per "
                                   "address, set in Port Setup).")
                               .arg(wanted.lastAddress - wanted.firstAddress + 1)
                               .arg(wanted.lastAddress == wanted.firstAddress ? "" : "es")
                               .arg(lines)
                               .arg(lines == 1 ? "" : "s")
                               .arg(duration(probes * silentMs))
                               .arg(set.tries)
                               .arg(set.responseTimeoutMs));
}

void ScanWindow::updateButtons()
{
    // Every input that shapes the request is locked while a scan runs, so the running scan and the
    // estimate cannot drift apart.
    const bool running = scanning();
    const bool portChosen = modbus_.settings().port > 0;
    for (QWidget* input : {static_cast<QWidget*>(FirstAddressSpin), static_cast<QWidget*>(LastAddressSpin),
                           static_cast<QWidget*>(OtherSpeedsCheckBox), static_cast<QWidget*>(BothFramingsCheckBox)})
        input->setEnabled(!running);
    StartButton->setEnabled(!running && portChosen);
    CancelButton->setEnabled(running);
    UseButton->setEnabled(!running && !FoundList->selectedItems().isEmpty());
}

void ScanWindow::showStep(const controller::ScanStep& step)
{
    // The range is taken from each step, so the bar follows the scan's own count of probes.
    ScanProgress->setRange(0, step.total);
    ScanProgress->setValue(step.done);
    // step.done counts the probes already finished, so the probe under way is number done + 1.
    StepLabel->setText(QString("Trying address %1 at %2 (%3 of %4), %5 found so far…")
                           .arg(step.address)
                           .arg(lineAndMode(step.line))
                           .arg(step.done + 1)
                           .arg(step.total)
                           .arg(step.found));
}

void ScanWindow::addFound(const controller::FoundDevice& device)
{
    found_.push_back(device);
    auto* item = new QTreeWidgetItem(FoundList, {QString::number(device.address), fromStd(device.model),
                                                 fromStd(device.serial), fromStd(device.firmware),
                                                 lineAndMode(device.line)});
    // The row stores its index into found_, where UseClick reads it back. Rows and found_ are
    // cleared together in StartClick, so the indices stay aligned.
    item->setData(0, Qt::UserRole, static_cast<int>(found_.size() - 1));
    // The first device found is chosen, so Use is one key away.
    if (FoundList->topLevelItemCount() == 1) FoundList->setCurrentItem(item);
}

void ScanWindow::StartClick()
{
    // Guards against re-entry: while run() is inside its event loop, Start could otherwise be
    // reached again.
    if (scanning() || modbus_.settings().port <= 0) return;
    found_.clear();
    FoundList->clear();
    ResultLabel->clear();
    ResultLabel->setVisible(false);
    const controller::ScanRequest wanted = request();
    // The scan lives only for this call. scan_ points to it from here until run() returns, so
    // nothing may keep that pointer past the reset to nullptr.
    controller::BusScan scan(modbus_, wanted);
    scan.probing = [this](const controller::ScanStep& step) { showStep(step); };
    scan.answered = [this](const controller::FoundDevice& device) { addFound(device); };
    // Set before updateButtons, so the inputs lock and Cancel is enabled before the first probe.
    scan_ = &scan;
    updateButtons();
    CancelButton->setFocus();
    const int total = scan.totalProbes();
    ScanProgress->setRange(0, total);
    ScanProgress->setValue(0);
    // Blocks until the scan ends; false is treated as cancelled.
    const bool complete = scan.run();
    // Cleared at once, since the scan object dies at the end of this function.
    scan_ = nullptr;
    updateButtons();
    // Rebuilds the port label from the settings and the port's state after the scan.
    showPort();

    const int count = static_cast<int>(found_.size());
    const QString devices = count == 1 ? "1 device" : QString::number(count) + " devices";
    if (!complete) {
        StepLabel->setText("Scan cancelled.");
        say(count == 0 ? "Scan cancelled before any device answered." : "Scan cancelled; " + devices + " found until then.",
            false);
    } else {
        // Filled to the total, so the bar is full even if the last reported step counted fewer
        // probes.
        ScanProgress->setValue(total);
        StepLabel->setText("Scan finished.");
        if (count == 0) say(noneFoundText(scan, wanted), true);
        else say(devices + " found. Choose one and press “Use and connect”.", false);
    }
    // Enter goes on from here: to the device found, or to another scan.
    (count > 0 ? UseButton : StartButton)->setDefault(true);
    if (count > 0) FoundList->setFocus();
    else StartButton->setFocus();
    // Completes a close that Escape or the close button deferred while run() was still busy.
    if (closeWhenStopped_) close();
}

void ScanWindow::say(const QString& text, bool problem)
{
    // An empty style sheet removes the red left by an earlier problem.
    ResultLabel->setStyleSheet(problem ? "QLabel { color: #8b0000; }" : "");
    ResultLabel->setText(text);
    ResultLabel->setVisible(true);
    fitHeight();
}

void ScanWindow::fitHeight()
{
    // Wrapped lines need more height as the window gets narrower; a report cut off would hide what to check.
    layout()->activate();
    // The larger of the height needed at the current width for wrapped text and the layout's
    // minimum height. The window only ever grows here, never shrinks.
    const int needed = std::max(layout()->totalHeightForWidth(width()), layout()->totalMinimumSize().height());
    if (needed > height()) resize(width(), needed);
}

void ScanWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Run once shown, when the width the window actually got is known.
    fitHeight();
}

QString ScanWindow::noneFoundText(const controller::BusScan& scan, const controller::ScanRequest& request)
{
    QString text = labelText(scan.noneFoundReport());
    QStringList more;
    // Hints appear only for options left off, and the USB adapter hint is always added.
    if (!request.otherSpeeds) more << "“Also try the other speeds” tries every speed from 1200 to 115200 bit/s.";
    if (!request.bothFramings) more << "“Try both framings” tries ASCII as well as RTU.";
    more << "A USB adapter: check in Port Setup that the port is the adapter's, and that its driver is loaded.";
    return text + "\n" + more.join("\n");
}

void ScanWindow::CancelClick()
{
    // Without a running scan there is nothing to cancel.
    if (scan_ == nullptr) return;
    StepLabel->setText("Cancelling…");
    // Only asks the scan to stop; the outcome is reported when run() returns in StartClick.
    scan_->cancel();
}

void ScanWindow::UseClick()
{
    const QList<QTreeWidgetItem*> chosen = FoundList->selectedItems();
    // Enter on a row both activates it and reaches the default button: the first one used it.
    if (scanning() || chosen.isEmpty() || !isVisible()) return;
    // at() throws on an index out of range, so rows and found_ must stay aligned.
    const controller::FoundDevice device = found_.at(chosen.front()->data(0, Qt::UserRole).toInt());
    // Starts from the current settings, so only the line fields below change and everything else
    // is kept.
    modbus::PortSettings wanted = modbus_.settings();
    wanted.slaveAddress = device.line.slaveAddress;
    wanted.speedIndex = device.line.speedIndex;
    wanted.dataBitsIndex = device.line.dataBitsIndex;
    wanted.parityIndex = device.line.parityIndex;
    wanted.stopBitsIndex = device.line.stopBitsIndex;
    wanted.protocol = device.line.protocol;
    wanted.commMode = device.line.commMode;
    modbus_.applySettings(wanted);
    // Settings that differ after applySettings mean they were refused; the window stays open with
    // the reason.
    if (!(modbus_.settings() == wanted)) {
        say("Port Setup did not take the device's line: its settings are locked. Unlock them there "
            "(Miscellaneous) and press “Use and connect” again.",
            true);
        return;
    }
    // Fetched before close, since the window deletes itself on close. modbus_ is the context
    // object, so the call still runs after this window is gone.
    std::function<void()> connectFound = modbus_.FoundDeviceConnector();
    close();
    // Once this window has gone: the connection asks its own questions.
    if (connectFound) QTimer::singleShot(0, &modbus_, connectFound);
}

void ScanWindow::reject()
{
    // Escape during a scan stops it; the window closes once the probe under way has ended.
    if (scanning()) {
        // Read at the end of StartClick once run() has returned.
        closeWhenStopped_ = true;
        CancelClick();
        return;
    }
    QDialog::reject();
}

void ScanWindow::closeEvent(QCloseEvent* event)
{
    if (scanning()) {
        closeWhenStopped_ = true;
        CancelClick();
        // Keeps the window open until the probe under way ends and StartClick closes it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

ScanWindow* showScanWindow(QWidget* from, modbus::TModbus& modbus)
{
    // Turns null once the window is deleted, which lets a new window be made.
    static QPointer<ScanWindow> open;
    // A window closed a moment ago waits for its deletion: a new one takes its place.
    if (open != nullptr && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // Parented to the top-level window of from, or to none if from is null.
    open = new ScanWindow(from != nullptr ? from->window() : nullptr, modbus);
    open->show();
    // Keys go to it, also when it was opened by a click: once the click has ended, for the window clicked in
    // would take the activation back.
    QTimer::singleShot(0, open, [window = open.data()] { window->activateWindow(); });
    return open;
}

}  // namespace portsetup
