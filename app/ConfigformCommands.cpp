// The device commands of the tool bar and of the keyboard shortcuts: port
// set-up, connect and disconnect, read, write, log data and About. Every one
// that talks to the device holds the busy guard for as long as it does.
#include "app/Configform.h"

#include "app/BusyGuard.h"
#include "app/ConfigurationFileCommands.h"
#include "controller/ChangeLog.h"
#include "controller/ValueOrigins.h"
#include "app/MonitorAccess.h"
#include "app/WriteChangedOnly.h"
#include "app/WriteReadBack.h"
#include "controller/ChangedValues.h"
#include "dialogs/Startupform.h"
#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "platform/MessageSeam.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace {

constexpr const char* kCommunicationError = "Error during communication. Please retry the operation.";

bool confirmed(const std::string& title, const std::string& text, platform::MessageIcon icon,
               platform::MessageButtons buttons)
{
    const platform::MessageAnswer answer = platform::showMessage({title, text, icon, buttons});
    return answer == platform::MessageAnswer::Ok || answer == platform::MessageAnswer::Yes;
}

void showError(const std::string& title, const std::string& text)
{
    platform::showMessage({title, text, platform::MessageIcon::Error, platform::MessageButtons::Ok});
}

}  // namespace

void TEConfigForm::btnModbusConfigClick()
{
    // The shortcut, the status strip and the log data window reach the dialog here too: none of them may
    // open it where the tool bar's Port Setup is greyed (a device session, a running operation).
    if (!menuPortSetup->isEnabled()) return;
    // Without waiting for the dialog to close: the window stays usable beside it.
    modbus->ModbusSetupClick();
}

void TEConfigForm::btnConnectDeviceClick()
{
    if (session_.busy) {
        session_.runtimeRefreshActive = false;
        dataController.transfer().requestCancel();
        platform::showMessage({"Setwright", "Device is busy, please try again."});
        return;
    }
    if (dataController.device.getSerialNumber() < 1) {
        ConnectDevice();
        return;
    }
    if (session_.configChanged &&
        !confirmed("Disconnect device",
                   "The current configuration was not written to the device and will be lost. Disconnect anyway?\r\n",
                   platform::MessageIcon::Warning, platform::MessageButtons::OkCancel))
        return;
    endSession();
    session_.selectOperationalAfterRead = true;
}

void TEConfigForm::ConnectFoundDevice()
{
    // The line the scan found is the one to start with next time too.
    KeepPortSettings();
    if (session_.busy) {
        showError("Connect Device", "Port Setup now holds the line of the device found, but another operation is "
                                    "still running: connect once it has ended.");
        return;
    }
    if (dataController.device.getSerialNumber() >= 1) {
        btnConnectDeviceClick();
        if (dataController.device.getSerialNumber() >= 1) return;  // the user kept the session
    }
    btnConnectDeviceClick();
}

void TEConfigForm::ConnectDevice()
{
    std::string message;
    SetStatusText(2, " Status: connecting device...");
    bool identified = false;
    {
        app::BusyGuard guard(*this);
        identified = dataController.IdentifyDevice(message);
    }
    session_.sessionMode = identified ? SessionMode::smDevice : SessionMode::smNone;
    if (!message.empty()) {
        ResetController();
        UpdateIdentification();
        showError("Connect Device", message);
    } else {
        dataController.SetSessionMode(session_.sessionMode);
        Device& device = dataController.device;
        const std::string serial = device.getSerialText();
        const std::string model = device.getModel();
        const std::string display = device.getDisplayName();
        if (identified && SetUpModel(SessionMode::smDevice, model)) {
            UpdateCommandStates();
            SetStatusText(1, " Current device: " + serial + "/" + display + "/" + session_.firmwareText);
            SetStatusText(2, " Status: values need to be read from or written to the device");
            const platform::MessageAnswer answer = platform::showMessage(
                {"Connect Device",
                 "Found a device!\r\n\r\nSerialnumber:\t" + serial + "\r\nModel:\t\t" + display + "\r\nVersion:\t\t" +
                     session_.firmwareText + "\r\n\r\nRead current configuration from device?",
                 platform::MessageIcon::Information, platform::MessageButtons::YesNo});
            bool showModelValues = answer != platform::MessageAnswer::Yes;
            if (!showModelValues) {
                session_.selectOperationalAfterRead = true;
                btnReadFromDeviceClick();
                // A read that failed built no pages: the model's values are shown
                // instead, as unwritten, so a write or a disconnect asks first.
                showModelValues = pages().empty();
            }
            if (showModelValues) {
                BuildPages();
                // The pages show values that were not read from this device.
                session_.configChanged = true;
            }
        } else {
            session_.sessionMode = SessionMode::smNone;
            ResetController();
            dataController.device.setSerialNumber(-1);
            dataController.SetSessionMode(SessionMode::smNone);
            UpdateCommandStates();
        }
        UpdateCommandStates();
    }
    if (session_.sessionMode == SessionMode::smNone) ResetNavigation();
}

void TEConfigForm::btnReadFromDeviceClick()
{
    if (session_.busy) return;
    if (session_.configChanged &&
        !confirmed("Read from device", "The current configuration will be lost. Read from device anyway?\r\n",
                   platform::MessageIcon::Warning, platform::MessageButtons::OkCancel)) {
        closeProgressAfterTail();
        return;
    }
    readConfigurationShown();
}

void TEConfigForm::readConfigurationShown()
{
    {
        app::BusyGuard guard(*this);
        const int shownPage = pcMainPageControl->currentIndex();
        if (dataController.device.getSerialNumber() == -1) {
            showError("Error", "No device was found.");
            return;
        }
        std::string message;
        if (dataController.ReadConfiguration(message, {}, true)) {
            // The device's values replaced the file's and the defaults it left.
            dataController.files().forgetLoadFindings();
            BuildPages();
            // After the refresh the pages did: it marks every value it shows as changed.
            session_.configChanged = false;
            UpdateCommandStates();
            if (session_.selectOperationalAfterRead)
                selectFirstOperationalPage();
            else
                SelectPage(shownPage);
            session_.selectOperationalAfterRead = false;
        } else {
            showError("Read Device", message.empty() ? kCommunicationError : message);
        }
    }
    closeProgressAfterTail();
}

void TEConfigForm::btnWriteToDeviceClick()
{
    if (session_.busy) return;
    const bool readBackBefore = app::readBackAfterWriting(settingsFileName);
    bool readBack = readBackBefore;
    // Named before the write: a read-back replaces the defaults that stand for them.
    const std::vector<configcheck::Finding> unreadable = controller::unreadableLeftByWrite(dataController, {});
    const std::size_t changedCount = changes::changedParameters(dataController).size();
    const bool onlyChangedBefore = app::onlyChangedValues(settingsFileName);
    bool onlyChanged = onlyChangedBefore;
    platform::Message question{"Write to device",
                               controller::writeQuestion(dataController.CountLeftByWrite({}), unreadable),
                               platform::MessageIcon::Question, platform::MessageButtons::OkCancel,
                               app::kReadBackChoice, &readBack};
    // Offered only while there is a changed value to write.
    if (changedCount > 0) {
        question.secondCheckBoxText = app::onlyChangedChoice(changedCount);
        question.secondChecked = &onlyChanged;
    }
    const platform::MessageAnswer answer = platform::showMessage(question);
    if (readBack != readBackBefore) app::rememberReadBackAfterWriting(settingsFileName, readBack);
    if (onlyChanged != onlyChangedBefore) app::rememberOnlyChangedValues(settingsFileName, onlyChanged);
    const bool changedOnly = onlyChanged && changedCount > 0;
    const bool write = answer == platform::MessageAnswer::Ok && dataController.ConfirmFileDefaults();
    if (write) {
        app::BusyGuard guard(*this);
        RefreshPages(-1);
        if (dataController.device.getSerialNumber() == -1) {
            showError("Error", "No device was found.");
        } else {
            session_.writing = true;
            std::string message;
            changelog::Recorder changes(dataController, "window");
            if (changedOnly) {
                app::writeChangedValues(*this, changes, readBack, unreadable);
            } else if (readBack) {
                app::writeReadingBack(*this, changes, unreadable);
            } else if (dataController.WriteConfiguration(message, {}, true) && message.empty()) {
                session_.configChanged = false;
                if (unreadable.empty()) {
                    SetStatusText(2, " Status: values were written correctly to the device.");
                } else {
                    // The file's values that did not read were left out like values that failed.
                    const std::string notWritten = controller::unreadableNotWrittenText(unreadable);
                    SetStatusText(2, " Status: " + notWritten);
                    platform::showMessage({"Write Device", notWritten, platform::MessageIcon::Warning,
                                           platform::MessageButtons::Ok});
                }
            } else {
                showError("Write Device", kCommunicationError);
                SetStatusText(2, " Status: " + message);
            }
            session_.writing = false;
            dataController.device.setTimeSettingsPending(false);
            pcMainPageControlChange();
        }
    }
    UpdateIdentification();
    closeProgressAfterTail();
}

void TEConfigForm::btnReadLogDataClick()
{
    SetStatusText(2, " Status: reading logdata.");
    Device& device = dataController.device;
    if (device.getSerialNumber() == -1) {
        showError("Read data", "No device found.");
        return;
    }
    std::string message;
    {
        app::BusyGuard guard(*this);
        static_cast<void>(dataController.CheckConnectedDevice(message));  // a failure leaves its text
    }
    if (!message.empty()) {
        showError("Read data", message);
        SetStatusText(2, " Status: " + message);
        return;
    }
    const int readLength = device.logbookTextRegisters();
    app::BusyGuard guard(*this);
    logdata::TLogdataForm logWindow(*modbus, readLength, this);
    logWindow.setWindowFlag(Qt::Window);
    logWindow.setWindowModality(Qt::WindowModal);
    logWindow.followPortSetupCommand(*menuPortSetup);
    connect(&logWindow, &logdata::TLogdataForm::portSetupToggleRequested, this, [this] { btnModbusConfigClick(); });
    connect(&logWindow, &logdata::TLogdataForm::monitorRequested, monitorAccess_.get(), &app::MonitorAccess::open);
    // Shown window-modal and waited for as a dialog's exec() waits: the main window stays painted and answers
    // its close, which the log data window is asked first.
    QEventLoop untilHidden;
    connect(&logWindow, &logdata::TLogdataForm::windowHidden, &untilHidden, &QEventLoop::quit);
    logWindow.show();
    logWindow_ = &logWindow;
    if (logWindow.isVisible()) untilHidden.exec(QEventLoop::DialogExec);
    logWindow_ = nullptr;
    // The main window was closed while the log data window was open: it closes now that it is free.
    if (std::exchange(closeAfterLogData_, false)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    activateWindow();
}

void TEConfigForm::StatusBar1Click()
{
    TStartUpForm about(this, brandNumber, dataController.ToolVersionText());
    about.startUp = false;
    about.exec();
}

void TEConfigForm::closeProgressAfterTail()
{
    ProgressView* progress = dataController.ProgressDialog();
    if (progress == nullptr) return;
    // A timer rather than a wait: the window keeps handling events, and a
    // command that starts meanwhile is not held up by this one's tail.
    QTimer::singleShot(progressTailMs_, &tailContext_, [this, progress] {
        if (session_.busy || dataController.ProgressDialog() != progress) return;
        progress->Cancel();
        progress->Close();
    });
}

// The configuration-file commands live in app::ConfigurationFileCommands.
void TEConfigForm::btnLoadConfigurationClick() { configurationFiles_->load(); }
void TEConfigForm::btnSaveConfigurationClick() { configurationFiles_->save(); }
void TEConfigForm::SaveConfigButtonClick() { configurationFiles_->saveChosen(); }
void TEConfigForm::PrintReport() { configurationFiles_->printReport(); }
void TEConfigForm::btnFactoryConfigurationClick() { configurationFiles_->loadFactoryDefaults(); }
void TEConfigForm::btnLoadDefaultConfigClick() { configurationFiles_->loadDefault(); }
void TEConfigForm::btnSaveDefaultConfigClick() { configurationFiles_->saveAsDefault(); }
void TEConfigForm::ProcessCommandLine(const std::vector<std::string>& arguments)
{
    configurationFiles_->openFromCommandLine(arguments);
}
