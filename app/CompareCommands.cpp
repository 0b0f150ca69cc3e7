/*
 * Creates three window actions: compare with a file, compare with the device, and the change log.
 * Each commits the edit in progress before its handler runs, and each sits in the window's menu
 * bar and the Modbus strip's context menu. A comparison loads the other side into a DataController
 * of its own and keeps a snapshot of its values by name. It then shows the differences in a dialog
 * created on first use. "Take" requests from that dialog copy chosen values into the window's
 * configuration. The dialogs are held through QPointer, so one deleted elsewhere is built again
 * when next needed.
 */
#include "app/CompareCommands.h"

#include "app/BusyGuard.h"
#include "app/Configform.h"
#include "app/ConfigurationFileRequest.h"
#include "app/ParameterFocus.h"
#include "app/TakenFromComparison.h"
#include "controller/ChangeLog.h"
#include "controller/ConfigurationDiff.h"
#include "dialogs/WindowPlace.h"
#include "dialogs/ChangeLogDialog.h"
#include "dialogs/CompareDialog.h"
#include "portsetup/Modbus.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <filesystem>

namespace app {
namespace {

// Shown when reading fails without a message of its own.
constexpr const char* kCommunicationError = "Error during communication. Please retry the operation.";

void tell(const std::string& title, const std::string& text, platform::MessageIcon icon)
{
    platform::showMessage({title, text, icon, platform::MessageButtons::Ok});
}

// The device on the line into a controller of its own: identified first; then
// its model set up as Connect sets it up, and its configuration read. Nothing is written.
bool identifyDevice(DataController& device, std::string& message)
{
    if (!device.IdentifyDevice(message)) return false;
    device.SetSessionMode(SessionMode::smDevice);
    return true;
}

bool readDevice(DataController& device, std::string& message)
{
    // Colons are removed from the version text before the model definition is loaded, so "1:23" is
    // passed as "123".
    std::string version = device.device.getVersionText();
    version.erase(std::remove(version.begin(), version.end(), ':'), version.end());
    if (!device.LoadModelDefinition(device.device.getModel(), device.device.getTypeDesignation(), version, message))
        return false;
    if (!device.ReadConfiguration(message, {}, true)) {
        // An empty message is replaced by kCommunicationError.
        if (message.empty()) message = kCommunicationError;
        return false;
    }
    return true;
}

}  // namespace

CompareCommands::CompareCommands(TEConfigForm& window) : window_(window)
{
    auto make = [this](const char* name, const char* caption, const char* hint, const QKeySequence& keys,
                       void (CompareCommands::*handler)()) {
        auto* action = new QAction(QString::fromLatin1(caption), &window_);
        action->setObjectName(name);
        action->setShortcut(keys);
        // With WindowShortcut the keys work while any widget of the window has focus, whether or
        // not a menu shows the action.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(QString::fromLatin1(hint));
        action->setStatusTip(QString::fromLatin1(hint));
        window_.addAction(action);
        // Without a menu bar the action still belongs to the window, so its shortcut still fires.
        if (window_.mainMenuBar != nullptr) window_.mainMenuBar->addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] {
            // An edit the user is still in counts with the value it shows.
            TabView::CommitEditOf(QApplication::focusWidget());
            (this->*handler)();
        });
        return action;
    };
    compareFile_ = make("menuCompareFile", "Compare with file...",
                        "The parameters in which this configuration and a file differ (ctrl+shift+C)",
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &CompareCommands::compareWithFile);
    compareDevice_ = make("menuCompareDevice", "Compare with device",
                          "Reads the device, writes nothing, and lists the parameters in which it differs "
                          "(ctrl+shift+D)",
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &CompareCommands::compareWithDevice);
    changeLog_ = make("menuChangeLog", "Change log...", "Every parameter ever written to this instrument (ctrl+shift+L)",
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), &CompareCommands::showChangeLog);
    addToStripMenu();
    // The actions start enabled as the current session allows.
    updateStates(window_.session().sessionMode);
}

CompareCommands::~CompareCommands() = default;

void CompareCommands::addToStripMenu()
{
    // The tool bar has no room left: the status strip's context menu, which opens the communication
    // monitor too, offers them to the mouse; the shortcuts to the keyboard.
    QMenu* menu = window_.modbus != nullptr ? window_.modbus->ContextMenu() : nullptr;
    // Without a Modbus strip or its menu, the commands are reached by their shortcuts only.
    if (menu == nullptr) return;
    menu->addSeparator();
    menu->addAction(compareFile_);
    menu->addAction(compareDevice_);
    menu->addAction(changeLog_);
}

void CompareCommands::updateStates(SessionMode sessionMode)
{
    const bool configuration = sessionMode == SessionMode::smOffline || sessionMode == SessionMode::smDevice;
    compareFile_->setEnabled(configuration);
    compareDevice_->setEnabled(configuration);
    // The log is kept per instrument and serial number, so it needs a device session, while a
    // comparison only needs a configuration.
    changeLog_->setEnabled(sessionMode == SessionMode::smDevice);
}

dialogs::CompareDialog* CompareCommands::shownCompareDialog() const { return compareDialog_; }

dialogs::ChangeLogDialog* CompareCommands::shownChangeLogDialog() const { return changeLogDialog_; }

dialogs::CompareDialog& CompareCommands::compareDialog()
{
    // Built once and reused. The QPointer turns null if the dialog is deleted, and then it is
    // built anew.
    if (!compareDialog_) {
        compareDialog_ = new dialogs::CompareDialog(&window_);
        connect(compareDialog_, &dialogs::CompareDialog::parameterChosen, this, [this](const QString& name) {
            // Requests are ignored while a device operation runs. The note is cleared when the
            // control was found, and names the parameter when it was not.
            if (window_.session().busy) return;
            const bool shown = showParameter(window_, name.toStdString()) != nullptr;
            compareDialog_->setNote(shown ? QString() : name + " has no control in this configuration.");
        });
        connect(compareDialog_, &dialogs::CompareDialog::takeRequested, this, &CompareCommands::takeValues);
    }
    return *compareDialog_;
}

void CompareCommands::showComparison(DataController& other, const std::string& otherLabel,
                                     const std::string& otherHead, const std::string& note)
{
    other.ComputeNotes();
    window_.dataController.ComputeNotes();
    // Replaced on each comparison, so a later take uses only the values of the list now shown.
    otherValues_.clear();
    for (const Parameter* parameter : other.parameters) otherValues_.emplace(parameter->getName(), parameter->snapshot());
    otherHead_ = otherHead;
    dialogs::CompareDialog& dialog = compareDialog();
    dialog.showDifferences(configdiff::compare(window_.dataController, other),
                           "this configuration (" + configdiff::identityText(window_.dataController) + ")",
                           otherLabel + " (" + configdiff::identityText(other) + ")", otherHead);
    dialog.setNote(QString::fromStdString(note));
    // Beside the window, so the control a row leads to is not under the list.
    const bool placed = dialog.isVisible();
    if (!placed) dialogs::placeBeside(dialog, window_);
    dialog.show();
    // Once shown its frame is known: placed again with it, so the frame too stays on the screen.
    if (!placed) dialogs::placeBeside(dialog, window_);
    dialog.raise();
    dialog.activateWindow();
}

void CompareCommands::compareWithFile()
{
    // Direct calls are held to the same rule as the action: nothing runs while busy or while the
    // command is disabled.
    if (window_.session().busy || !compareFile_->isEnabled()) return;
    const std::string file = platform::chooseFile(configurationToOpen("Compare with file..."));
    if (file.empty()) return;
    // The file goes into an offline controller of its own, so the window's configuration is not
    // touched.
    DataController other;
    other.SetSessionMode(SessionMode::smOffline);
    std::string message;
    if (!other.loadConfiguration(file, false, message)) {
        tell("Compare with file", message, platform::MessageIcon::Error);
        return;
    }
    // Values the file does not hold as it stands took their defaults: the user is told which.
    showComparison(other, file, QFileInfo(QString::fromStdString(file)).fileName().toStdString(),
                   other.files().lastLoad().empty() ? std::string() : message);
}

void CompareCommands::compareWithDevice()
{
    if (window_.session().busy || !compareDevice_->isEnabled()) return;
    // A separate controller on the window's Modbus line, so the device's values never mix with the
    // window's own.
    DataController device(window_.modbus);
    std::string message;
    bool identified = false;
    {
        BusyGuard guard(window_);
        identified = identifyDevice(device, message);
    }
    // A failed identification skips both the question and the read, and reaches the error below
    // with its message.
    if (identified && !sameModelOrCompareAnyway(device)) return;
    bool read = false;
    if (identified) {
        BusyGuard guard(window_);
        read = readDevice(device, message);
    }
    // Covers both a failed identification and a failed read, each with its own message.
    if (!read) {
        tell("Compare with device", message, platform::MessageIcon::Error);
        return;
    }
    // Parameters the device did not answer for hold no value of its own: the list cannot speak for them.
    showComparison(device, "the device", "Device",
                   message.empty() ? std::string() : "Not every parameter could be read: " + message);
}

void CompareCommands::takeValues(const QStringList& names)
{
    // The dialog may have been deleted, and then there is nothing to take into.
    if (window_.session().busy || !compareDialog_) return;
    // An edit the user is still in is committed first: the values taken come after it.
    TabView::CommitEditOf(window_.focusWidget());
    std::vector<std::string> wanted;
    for (const QString& name : names) wanted.push_back(name.toStdString());
    const TakenValues outcome = takeFromComparison(window_, wanted, otherValues_, otherHead_);
    window_.dataController.ComputeNotes();
    // Each taken name still found in the configuration has its value in the list's own column
    // refreshed.
    for (const std::string& name : outcome.taken)
        if (const Parameter* parameter = window_.dataController.FindParameter(name))
            compareDialog_->showThisValue(QString::fromStdString(name),
                                          QString::fromStdString(configdiff::shownValue(*parameter)));
    compareDialog_->setNote(QString::fromStdString(takenText(window_, outcome, otherHead_)));
}

bool CompareCommands::sameModelOrCompareAnyway(const DataController& device) const
{
    const std::string& mine = window_.dataController.device.model;
    const std::string& theirs = device.device.model;
    // Models are compared as exact strings.
    if (mine == theirs) return true;
    // Two models share few parameters: the list would be nearly all "no such parameter".
    const std::string text = "The device is model " + theirs + ", but this configuration is for model " + mine +
                             ".\r\nMost of their parameters have no counterpart in the other, and the list will name "
                             "them all.\r\n\r\nCompare anyway?";
    // Only Yes goes on with the comparison; any other answer cancels it.
    return platform::showMessage({"Compare with device", text, platform::MessageIcon::Warning,
                                  platform::MessageButtons::YesNo}) == platform::MessageAnswer::Yes;
}

void CompareCommands::showChangeLog()
{
    if (!changeLog_->isEnabled()) return;
    const Device& device = window_.dataController.device;
    const std::string path = changelog::pathFor(device);
    const std::string instrument = device.model + ", serial number " + device.getSerialText();
    std::error_code ignored;
    // The error_code form makes a failed check count as no log instead of throwing.
    if (!std::filesystem::exists(path, ignored)) {
        tell("Change log",
             "There is no change log of the " + instrument +
                 " yet: the first write to it starts one.\r\n\r\n(It will be " + path + ".)",
             platform::MessageIcon::Information);
        return;
    }
    // Built on first use and reused; it is loaded again from the file each time it is shown.
    if (!changeLogDialog_) changeLogDialog_ = new dialogs::ChangeLogDialog(&window_);
    changeLogDialog_->showLog(path, QString::fromStdString(instrument));
    changeLogDialog_->show();
    changeLogDialog_->raise();
    changeLogDialog_->activateWindow();
}

}  // namespace app
