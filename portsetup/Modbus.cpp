/*
 * Builds the Modbus status strip and ties it to one worker at a time. The worker is either its own
 * or one handed in through SetModThread. The strip builds five panels and redraws them from the
 * worker on every status notice. A registry of live strips makes sure a worker taken by one strip
 * is first detached from any other. The first worker attached creates the Port Setup dialog and
 * its PortReturnOffer; removing the worker destroys both. The worker's callbacks hold a QPointer
 * to the strip, so a notice that arrives after the strip is gone does nothing.
 */
#include "portsetup/Modbus.h"
#include "portsetup/ScanWindow.h"

#include "platform/NetworkPorts.h"

#include "portsetup/Modconfig.h"
#include "modbus/Modthread.h"
#include "modbus/PortLoss.h"
#include "portsetup/StatusPanels.h"
#include "platform/ProgramDirectory.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace modbus {
namespace {

// Every strip alive, so that a worker handed to one is taken from any other.
std::vector<TModbus*>& strips()
{
    // Function-local static, built on first use; the constructor adds each strip and the
    // destructor removes it, so it lists exactly the strips alive.
    static std::vector<TModbus*> all;
    return all;
}

// A sunken, framed label of fixed width, centred vertically; the parent widget owns it.
QLabel* textPanel(QWidget* parent, const char* name, const QString& text, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// The worker's status texts are measured in the font the strip draws them in: the widths the window asks for
// were made for a smaller font than a Linux desktop's, and a clipped "Port not op" tells the user nothing.
int fittingStatusWidth(const QLabel* panel, int asked)
{
    // Takes the widest of the worker's four status texts in this panel's font. Example: asked 150,
    // widest text 180, frame 2 and margin 0 give 180 + 2 + 0 + 4 = 186.
    int text = 0;
    for (const char* status : {"ModMaster: Port not opened", "ModMaster: Not Available", "ModMaster Not Available",
                               "ModMaster: Receiving"})
        text = std::max(text, panel->fontMetrics().horizontalAdvance(QString::fromLatin1(status)));
    // The frame's share is the widget width minus its contents width, so any style's border is
    // counted.
    const int frame = panel->width() - panel->contentsRect().width();
    return std::max(asked, text + frame + 2 * panel->margin() + 4);
}

}  // namespace

TModbus::TModbus(QWidget* owner, bool customThread) : QStatusBar(owner), customThread_(customThread)
{
    setObjectName("ModbusStatusBar");
    setAccessibleName("Modbus status");
    setSizeGripEnabled(false);
    lightPanel_ = new LightPanel(this);
    lightPanel_->setObjectName("StatusLed");
    lightPanel_->setFixedWidth(17);
    portPanel_ = new PortPanel(this);
    portPanel_->setObjectName("PortPanel");
    portPanel_->SetAskedWidth(50);
    triesPanel_ = textPanel(this, "TriesPanel", "0", 40, Qt::AlignHCenter);
    statusPanel_ = textPanel(this, "StatusPanel", "ModMaster: Not Available", 150, Qt::AlignLeft);
    // The width is refitted once the label exists, since only a made label knows its font and
    // frame.
    statusPanel_->setFixedWidth(fittingStatusWidth(statusPanel_, 150));
    resultPanel_ = textPanel(this, "LastResultPanel", "Last Result: none", 50, Qt::AlignLeft);
    resultPanel_->setMinimumWidth(50);
    resultPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
    addWidget(lightPanel_);
    addWidget(portPanel_);
    addWidget(triesPanel_);
    addWidget(statusPanel_);
    addWidget(resultPanel_, 1);  // the last panel runs to the end of the strip

    menu_ = new QMenu(this);
    menu_->setObjectName("ModbusMenu");
    setupAction_ = menu_->addAction("&Modbus Setup");
    setupAction_->setObjectName("ModbusSetupAction");
    connect(setupAction_, &QAction::triggered, this, &TModbus::ModbusSetupClick);

    // Registered before any worker is attached, so SetModThread can already search every strip,
    // this one included.
    strips().push_back(this);
    if (!customThread_) {
        // The own worker gets autoPort_, which is still false at this point; a custom strip waits
        // for SetModThread and has no dialog until then.
        ownThread_ = std::make_unique<TModThread>(autoPort_);
        SetModThread(ownThread_.get());
    }
    // Fills the panels at once, with the "Not Available" texts when there is no worker yet.
    UpdateStatusBar();
}

TModbus::~TModbus()
{
    // Set first: UpdateStatusBar then returns at once, and detachThread leaves the own port open,
    // since it is closed below.
    destroying_ = true;
    auto& all = strips();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    detachThread();
    // The offer goes before the dialog because it listens to the dialog's port watcher. The own
    // worker goes last because the dialog holds a pointer to it.
    returnOffer_.reset();
    form_.reset();
    if (ownThread_) {
        ownThread_->ClosePort();
        ownThread_.reset();
    }
}

void TModbus::attachThread()
{
    QPointer<TModbus> self(this);
    // A notice can still be queued when the strip goes; the guard drops it then.
    thread_->SetOnStatus([self] {
        if (self) self->UpdateStatusBar();
    });
    thread_->SetOnLineLost([self](int portNumber) {
        if (self && self->returnOffer_) self->returnOffer_->Lost(portNumber);
    });
    // A worker taken from another strip picks up this strip's MemoRemember setting.
    thread_->SetMemoRemember(memoRemember_);
}

void TModbus::detachThread()
{
    // Callbacks are cleared so a worker passed on to another strip stops updating this one.
    if (!thread_) return;
    thread_->SetOnStatus(nullptr);
    thread_->SetOnLineLost(nullptr);
    // Our own worker, once let go, has no one to use its port.
    if (thread_ == ownThread_.get() && !destroying_) thread_->ClosePort();
    thread_ = nullptr;
}

void TModbus::SetModThread(TModThread* thread)
{
    // Attaching the same worker again does nothing. A null worker still goes on, so the dialog and
    // offer are removed.
    if (thread && thread == thread_) return;
    detachThread();
    if (thread) {
        // Any other strip holding this worker is given null, which also removes its dialog. That
        // call passes null, so it never loops back here.
        for (TModbus* other : strips())
            if (other != this && other->thread_ == thread) other->SetModThread(nullptr);
    }
    thread_ = thread;
    if (thread_) {
        attachThread();
        // An existing dialog is kept and only refreshed from the new worker; it is built only the
        // first time.
        if (form_) {
            form_->SetThread(thread_);
        } else {
            form_ = std::make_unique<TModConfigForm>(this, thread_);
            // Connected after the dialog's own handler: a port that came back is in its list before it is offered.
            returnOffer_ = std::make_unique<PortReturnOffer>(*this, *form_->Watcher());
            connect(form_.get(), &TModConfigForm::PortInUseVanished, returnOffer_.get(), &PortReturnOffer::Lost);
            connect(form_.get(), &TModConfigForm::PortChoiceChanged, this, &TModbus::UpdateStatusBar);
            connect(form_.get(), &TModConfigForm::ScanRequested, this,
                    [this] { portsetup::showScanWindow(form_.get(), *this); });
        }
        // A new dialog gets this strip's address and Miscellaneous visibility.
        applyFormOptions();
    } else {
        returnOffer_.reset();
        form_.reset();
    }
    UpdateStatusBar();
}

void TModbus::applyFormOptions()
{
    if (!form_) return;
    form_->SetAddressVisible(showAddress_);
    form_->SetMiscellaneousVisible(showMiscellaneous_);
}

void TModbus::SetAutoPort(bool on)
{
    autoPort_ = on;
    // Turning the option off only records it. Turning it on with a worker opens the first free
    // port at once and shows it in the dialog.
    if (!on || !thread_) return;
    thread_->OpenFirstFreePort();
    if (form_) form_->RefreshFromThread();
    UpdateStatusBar();
}

void TModbus::SetMemoRemember(bool on)
{
    memoRemember_ = on;
    if (thread_) thread_->SetMemoRemember(on);
}

void TModbus::SetShowAddress(bool on)
{
    showAddress_ = on;
    applyFormOptions();
}

void TModbus::SetShowMiscellaneous(bool on)
{
    showMiscellaneous_ = on;
    applyFormOptions();
}

void TModbus::SetImages(const QList<QPixmap>& images)
{
    images_ = images;
    UpdateStatusBar();
}

QList<QPixmap> TModbus::LoadLightImages()
{
    QList<QPixmap> images;
    for (const char* name : {"light-off.png", "light-ok.png", "light-busy.png", "light-failed.png"}) {
        QPixmap picture(QString::fromStdString(platform::programPath(std::string("img/modbus/") + name)));
        // Stopping at the first missing picture keeps each picture's index equal to its Light
        // value. If light-busy.png is missing, only off and ok load, and busy and failed fall back
        // to a drawn colour.
        if (picture.isNull()) break;  // the pictures count only as a set, in order
        images << picture;
    }
    return images;
}

PortSettings TModbus::settings() const
{
    // With a dialog its controls hold the settings. Without one the worker's (or default) settings
    // are returned with slave address 1.
    if (form_) return form_->Settings();
    PortSettings s = thread_ ? thread_->Settings() : PortSettings{};
    s.slaveAddress = 1;
    return s;
}

void TModbus::applySettings(const PortSettings& wanted)
{
    // The wanted settings pass through WithinRanges against the dialog's current ones; without a
    // dialog nothing is set.
    if (form_) form_->ApplySettings(WithinRanges(wanted, form_->Settings()));
}

void TModbus::SelectPort(int portNumber)
{
    if (form_) form_->SelectPort(portNumber);
}

Light TModbus::CurrentLight() const
{
    if (!thread_) return Light::Off;
    const int state = thread_->State();
    if (state == StatePortNotOpened) return Light::Off;
    if (state == StateSending || state == StateReceiving) return Light::Busy;
    // Off without a worker or an open port; Busy while sending or receiving. After that, a last
    // result of 0 or below is Ok and a positive one is Failed.
    return thread_->LastResult() <= 0 ? Light::Ok : Light::Failed;
}

QColor TModbus::LightColour(Light light)
{
    switch (light) {
    case Light::Ok: return QColor(0x00, 0xB0, 0x00);
    case Light::Busy: return QColor(0xF0, 0xD0, 0x00);
    case Light::Failed: return QColor(0xE0, 0x00, 0x00);
    case Light::Off: break;
    }
    // Off, and any value outside the enum, draws black.
    return Qt::black;
}

QString TModbus::LightName(Light light)
{
    switch (light) {
    case Light::Ok: return QStringLiteral("Modbus state: ready");
    case Light::Busy: return QStringLiteral("Modbus state: busy");
    case Light::Failed: return QStringLiteral("Modbus state: last transaction failed");
    case Light::Off: break;
    }
    return QStringLiteral("Modbus state: port not opened");
}

void TModbus::UpdateStatusBar()
{
    // Returns during destruction and before the panels exist.
    if (destroying_ || !lightPanel_) return;
    if (thread_) {
        int port = thread_->PortNumber();
        // Port 0 means none is open. The panel then shows the dialog's selection, or the worker's
        // last port, and "----" if that is 0 too.
        if (port == 0) port = form_ ? form_->SelectedPort() : thread_->LastPortNumber();
        portPanel_->SetText(port == 0 ? QString("----") : QString::fromStdString(platform::portDisplayName(port)));
        lightPanel_->SetText(QString::number(thread_->State()));
        triesPanel_->setText(QString::fromStdString(thread_->TriesText()));
        statusPanel_->setText(QString::fromStdString(thread_->StatusText()));
        resultPanel_->setText(QString::fromStdString(thread_->LastResultText()));
        if (form_) form_->UpdateStatus();
    } else {
        lightPanel_->SetText("0");
        portPanel_->SetText("----");
        triesPanel_->setText("0");
        statusPanel_->setText("ModMaster Not Available");
        resultPanel_->setText("Last Result: None");
    }
    const Light light = CurrentLight();
    const int index = static_cast<int>(light);
    // A light with no loaded picture gets a null pixmap and is drawn in its colour.
    lightPanel_->SetLight(LightColour(light), index < images_.size() ? images_[index] : QPixmap());
    lightPanel_->setAccessibleName(LightName(light));
    // When the light is hidden (width 0 in SetPanelWidths), the port panel carries the state: dark
    // green if a port is open, red if not.
    if (!lightPanel_->isHidden()) {
        portPanel_->SetColours({}, {});
    } else {
        const bool usable = thread_ && thread_->State() != StatePortNotOpened;
        portPanel_->SetColours(usable ? QColor(Qt::darkGreen) : QColor(Qt::red), Qt::white);
    }
}

void TModbus::ModbusSetupClick()
{
    if (!form_) return;
    // A dialog already shown is un-minimised and brought forward instead of being shown again.
    if (form_->isVisible()) {
        form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
        form_->raise();
        form_->activateWindow();
        return;
    }
    form_->show();
}

void TModbus::SetPanelWidths(const QList<int>& widths)
{
    QWidget* panels[] = {lightPanel_, portPanel_, triesPanel_, statusPanel_, resultPanel_};
    // Widths are taken in panel order; entries beyond five are ignored and missing ones leave
    // their panel unchanged. The result panel gets only a minimum, as it stretches; the status
    // width is refitted to its texts.
    for (int i = 0; i < std::min<int>(widths.size(), 5); ++i) {
        if (i == 4) panels[i]->setMinimumWidth(widths[i]);
        else if (i == 3) panels[i]->setFixedWidth(fittingStatusWidth(statusPanel_, widths[i]));
        else if (i == 1) portPanel_->SetAskedWidth(widths[i]);
        else panels[i]->setFixedWidth(widths[i]);
        // A light width of 0 hides the light, which turns on the port panel's colouring in
        // UpdateStatusBar.
        if (i == 0) panels[i]->setVisible(widths[i] > 0);
    }
    UpdateStatusBar();
}

QString TModbus::PanelText(int panel) const
{
    // The same indices as SetPanelWidths; any other index gives an empty string.
    switch (panel) {
    case 0: return lightPanel_->Text();
    case 1: return portPanel_->Text();
    case 2: return triesPanel_->text();
    case 3: return statusPanel_->text();
    case 4: return resultPanel_->text();
    default: return {};
    }
}

void TModbus::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the default policy opens this menu at the cursor; any other policy is left to
    // QStatusBar.
    if (contextMenuPolicy() != Qt::DefaultContextMenu) return QStatusBar::contextMenuEvent(event);
    menu_->exec(event->globalPos());
}

}  // namespace modbus
