// The page's command buttons: clearing totals, the clock buttons, the runtime
// refresh, shelf mode, line commands, restart and factory reset. Every device
// operation here holds the busy guard for its whole run, so the window's
// commands (release, refresh, another button) cannot start a second operation
// or delete this page while the device is being waited for.
#include "pages/PageCommands.h"

#include "controller/BusyScope.h"
#include "controller/ChangeLog.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ValueOrigins.h"
#include "pages/PageBuilder.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>

#include <array>
#include <functional>
#include <utility>

namespace {

void tell(const std::string& text)
{
    // An empty text shows nothing, so callers can pass a command's message without testing it
    // first.
    if (text.empty()) return;
    platform::Message message;
    message.text = text;
    platform::showMessage(message);
}

void tellCommunicationError(const std::string& text)
{
    // One test for every command: an empty result text is success.
    if (text.empty()) return;
    // Unlike tell, this one carries a title and the error icon.
    platform::Message message;
    message.title = std::string("Communication error");
    message.text = text;
    message.icon = platform::MessageIcon::Error;
    platform::showMessage(message);
}

bool confirmed(const std::string& title, const std::string& text, platform::MessageButtons buttons)
{
    platform::Message question;
    question.title = title;
    question.text = text;
    question.icon = platform::MessageIcon::Warning;
    question.buttons = buttons;
    const platform::MessageAnswer answer = platform::showMessage(question);
    // With OkCancel only Ok counts as yes, and with other buttons only Yes does. Closing the box
    // in any other way declines.
    return buttons == platform::MessageButtons::OkCancel ? answer == platform::MessageAnswer::Ok
                                                          : answer == platform::MessageAnswer::Yes;
}

constexpr const char* kBusyText = "Device is busy, please try again.";

}  // namespace

PageCommands::PageCommands(TabView& page, DataController& controller, const PageBuilder& builder)
    : page_(page), controller_(controller), builder_(builder)
{
}

// The window's flag is used when the hooks give one, so the checks here and those of the window
// read the same flag. A reference is returned so that BusyScope sets the flag that the checks
// read.
bool& PageCommands::busyState()
{
    bool* window = page_.hooks().busy;
    return window != nullptr ? *window : ownBusy_;
}

void PageCommands::click(QObject* sender)
{
    // A null sender gives an empty name, which matches no button.
    const std::string name = sender != nullptr ? sender->objectName().toStdString() : std::string();
    static const std::array<std::pair<const char*, int>, 5> kLineCommands = {{{"btnQLM4620Start", 0},
                                                                              {"btnQLM4620Start1", 1},
                                                                              {"btnQLM4620Start2", 2},
                                                                              {"btnQLM4620Stop", 3},
                                                                              {"btnQLM4620Release", 4}}};
    // The rest of the name after btnClear names the total. Example: btnClearX clears X, and a
    // plain btnClear clears ALLTOTALS.
    if (name.starts_with("btnClear")) {
        const std::string total = name.substr(8);
        clearTotal(total.empty() ? "ALLTOTALS" : total);
    } else if (name.starts_with("btnTime")) {
        clockButton(sender, true);
    } else if (name.starts_with("btnDate")) {
        clockButton(sender, false);
    } else if (name.starts_with("btnRefr")) {
        // While busy, a refresh is dropped without any message.
        if (!busyState()) runtimeRead(true);
    } else if (name == "btnShelf") {
        enterShelfMode();
    } else if (name == "btnRestartUnit") {
        restartDevice();
    } else if (name == "btnFactoryReset") {
        factoryReset();
    } else {
        // Only a name that none of the prefixes matched is looked up here, and it must match
        // exactly.
        for (const auto& [button, value] : kLineCommands)
            if (name == button) lineCommand(value);
    }
}

void PageCommands::runtimeRead(bool withIdentification)
{
    std::string message;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        // Whether it started or not, the message says what the user needs to know.
        static_cast<void>(controller_.ReadConfiguration(message, {10, 11, 12}, false));
        // The page values are refreshed whether or not the read succeeded.
        page_.UpdatePageValues();
        page_.UpdatePulseInfo();
        if (withIdentification && page_.hooks().updateIdentification) page_.hooks().updateIdentification();
    }
    // The busy flag has been released before the message box opens.
    tell(message);
}

void PageCommands::clearTotal(const std::string& name)
{
    // While busy, a clear does not run. Instead it stops the window's refresh, asks the running
    // transfer to cancel, and tells the user to try again.
    if (busyState()) {
        if (page_.hooks().refresh != nullptr) *page_.hooks().refresh = false;
        controller_.transfer().requestCancel();
        tell(kBusyText);
        return;
    }
    if (!confirmed("Clear Total", "Are you sure?\r\nThis action will clear the selected total.",
                   platform::MessageButtons::YesNo))
        return;
    std::string message;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        static_cast<void>(controller_.ClearTotal(name, message));  // a failure leaves its text
    }
    tell(message);
    // The runtime values are read again, without identification, only when nothing holds the busy
    // flag by then.
    if (!busyState()) runtimeRead(false);
}

void PageCommands::clockButton(QObject* sender, bool time)
{
    auto* button = qobject_cast<QPushButton*>(sender);
    QWidget* row = button != nullptr ? button->parentWidget() : nullptr;
    const QString custom = time ? "Write custom time" : "Write custom date";
    // Only the button labelled with the custom text keeps the picker's value. Any other button, or
    // no button, writes the current time or date.
    const bool now = button == nullptr || button->text() != custom;
    if (time) {
        // The picker beside the button; the page's own when the row has none.
        QTimeEdit* picker = row != nullptr ? row->findChild<QTimeEdit*>() : nullptr;
        if (picker == nullptr) picker = builder_.timePicker();
        if (picker == nullptr) return;
        usePickedTime_ = true;
        if (now) {
            // Signals are blocked while the picker is set, so the change passes through
            // ControlValueChanged once, by the explicit call below.
            const QSignalBlocker blocker(picker);
            picker->setTime(QTime::currentTime());
        }
        // The picked value goes the same way as a user's edit.
        page_.ControlValueChanged(picker);
    } else {
        QDateEdit* picker = row != nullptr ? row->findChild<QDateEdit*>() : nullptr;
        if (picker == nullptr) picker = builder_.datePicker();
        if (picker == nullptr) return;
        if (now) {
            const QSignalBlocker blocker(picker);
            picker->setDate(QDate::currentDate());
        }
        page_.ControlValueChanged(picker);
    }
}

void PageCommands::writeClockValue(const Parameter& parameter)
{
    // Offline the value is kept for the configuration file; there is no device to set.
    if (controller_.GetSessionMode() != SessionMode::smDevice) return;
    if (busyState()) {
        tell(kBusyText);
        return;
    }
    int result = 0;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        // The recorder lives for the write only, inside the busy block.
        changelog::Recorder changes(controller_, "window");
        result = controller_.WriteParameterNow(parameter);
    }
    // A result of 0 is success. Otherwise the exception text, when there is one, follows the
    // failure line.
    if (result == 0) return;
    std::string text = "Unable to write " + parameter.text + " to the device.";
    const std::string reason = DataController::ExceptionText(result);
    if (!reason.empty()) text += "\r\n" + reason;
    tellCommunicationError(text);
}

void PageCommands::enterShelfMode()
{
    if (busyState()) {
        tell(kBusyText);
        return;
    }
    std::string question = "Are you sure?\r\nThis action will write the current configuration and set the device in "
                           "shelf mode. After this you cannot communicate with the device anymore.";
    // Notes on values the write leaves as they are, and on unreadable ones, are appended only when
    // they have text.
    if (const std::string left = controller::leftAsTheyAreText(controller_.CountLeftByWrite({})); !left.empty())
        question += "\r\n\r\n" + left;
    if (const std::string left = controller::unreadableLeftText(controller::unreadableLeftByWrite(controller_, {}));
        !left.empty())
        question += "\r\n\r\n" + left;
    // ConfirmFileDefaults is asked only after the user answers Yes.
    if (!confirmed("Enter Shelf Mode", question, platform::MessageButtons::YesNo) || !controller_.ConfirmFileDefaults())
        return;
    std::string message;
    bool entered = false;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        // A write that did not start or did not end well leaves its text, and so does a refused command.
        static_cast<void>(controller_.WriteConfiguration(message, {}, true));
        // Shelf mode is attempted only when the write left no message. entered is then true even
        // if the command fails, and its message is shown instead of the success text.
        if (message.empty()) {
            static_cast<void>(controller_.EnterShelfMode(message));
            entered = true;
        }
    }
    // Here the message is the write's failure text, followed by the abort notice.
    if (!entered)
        tell(message + "\r\n\r\nGoing to shelf mode is aborted. Please try again.");
    else
        tell(message.empty() ? "Values were successfully written to the device and device has entered Shelf mode."
                             : message);
}

void PageCommands::lineCommand(int value)
{
    if (busyState()) {
        tell(kBusyText);
        return;
    }
    std::string message;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        // The value comes from the table in click, 0..4.
        static_cast<void>(controller_.SendLineCommand(value, message));  // a failure leaves its text
    }
    tell(message);
}

void PageCommands::restartDevice()
{
    if (busyState()) {
        tell(kBusyText);
        return;
    }
    // This box uses OkCancel, so only Ok proceeds.
    if (!confirmed("Restart device",
                   "The current configuration was not written to the device and might be lost. Restart anyway?\r\n",
                   platform::MessageButtons::OkCancel))
        return;
    std::string message;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        static_cast<void>(controller_.RestartDevice(message));  // a failure leaves its text
        // Identification is updated whether or not the restart succeeded.
        if (page_.hooks().updateIdentification) page_.hooks().updateIdentification();
    }
    // Success shows nothing; only a failure text is shown.
    tellCommunicationError(message);
}

void PageCommands::factoryReset()
{
    if (busyState()) {
        tell(kBusyText);
        return;
    }
    const char* title = "Factory defaults";
    if (!confirmed(title,
                   "All configuration settings and registered values, including any logged values, will be lost. "
                   "This cannot be undone.\r\nPlease make sure you have retrieved and stored all  information before "
                   "continuing.\r\n\r\nDo you want to proceed?",
                   platform::MessageButtons::YesNo))
        return;
    // The reset needs a Yes on both boxes.
    if (!confirmed(title,
                   "This annoying message appears to make absolutely sure you want to completely reset your unit to "
                   "factory defaults.\r\n\r\nTHIS CANNOT BE UNDONE!\r\n\r\nDo you still want to proceed?",
                   platform::MessageButtons::YesNo))
        return;
    std::string message;
    {
        BusyScope busy(busyState(), page_.hooks().workAreaEnabler);
        // The status note is shown before the reset starts, while the busy flag is held.
        if (page_.hooks().unitStatusNote)
            page_.hooks().unitStatusNote("Resetting...", "Resetting to factory settings, please wait...");
        // Each step that fails leaves its text, which stops what follows.
        static_cast<void>(controller_.FactoryReset(message));
        // When the window provides readDevice, the window does the read afterwards. Otherwise the
        // configuration is read here, and only if the reset left no message.
        if (message.empty() && !page_.hooks().readDevice)
            static_cast<void>(controller_.ReadConfiguration(message, {}, true));
    }
    // On failure, identification is updated and the error is shown, but the page values are not
    // refreshed.
    if (!message.empty()) {
        if (page_.hooks().updateIdentification) page_.hooks().updateIdentification();
        tellCommunicationError(message);
        return;
    }
    if (page_.hooks().readDevice) {
        // Nothing of this page is touched after the read: the window may have rebuilt it.
        const std::function<void()> readDevice = page_.hooks().readDevice;
        readDevice();
        return;
    }
    // Without a readDevice hook, the page refreshes from the configuration just read.
    page_.UpdatePageValues();
    page_.UpdatePulseInfo();
}
