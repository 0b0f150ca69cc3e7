// Setting a model up for the window, and the configuration started without a
// device ("New configuration") or left again.
#include "app/Configform.h"

#include "app/IdentificationArea.h"

#include "definitions/Stringhelperclass.h"
#include "dialogs/Offlineconfigform.h"
#include "platform/MessageSeam.h"

#include <QTreeWidget>

// For any mode other than a device session, the model and its code come from the given name; a
// device session keeps what the device reported. When the model definition fails to load, the
// message is shown, the model is marked not ready and false is returned before anything else
// changes.
bool TEConfigForm::SetUpModel(SessionMode mode, const std::string& modelName)
{
    std::string message;
    Device& device = dataController.device;
    if (mode != SessionMode::smDevice) {
        device.setModel(modelName);
        device.setModelCode(Device::modelCodeOfName(modelName));
    }
    session_.firmwareText = device.getVersionText();
    // The firmware text loses its colons before it picks the definition: "2:10" becomes "210".
    const std::string version = stringhelper::replaceAll(session_.firmwareText, ':', "");
    if (!dataController.LoadModelDefinition(device.model, device.typeDesignation, version, message)) {
        platform::showMessage({"Setwright", message});
        session_.modelReady = false;
        UpdateIdentification();
        return false;
    }
    finishModelSetUp(mode);
    // ProcessCommandLine sets commandLineConfigLoaded before calling this and loads its file
    // afterwards, so the default configuration is skipped then. An empty model name skips it too.
    if (!device.model.empty() && !session_.commandLineConfigLoaded) {
        if (mode == SessionMode::smDevice) session_.runtimeRefreshActive = true;
        // Whether a default configuration was there or had to be made, the model's values are usable;
        // one that does not load leaves the model's own defaults.
        static_cast<void>(dataController.loadDefaultConfiguration());
        // Only an offline set-up builds the pages here.
        if (mode == SessionMode::smOffline) BuildPages();
        session_.selectOperationalAfterRead = false;
    }
    return true;
}

// Called after a model definition has loaded, by SetUpModel and by Load in a fresh controller. The
// unit picture follows the device's image name.
void TEConfigForm::finishModelSetUp(SessionMode mode)
{
    session_.modelReady = true;
    session_.sessionMode = mode;
    session_.firmwareText = dataController.device.getVersionText();
    identificationArea_->setUnitPicture("img/units/" + dataController.device.image);
}

void TEConfigForm::endSession()
{
    DeletePages();
    session_.endSession();
    ResetController();
    dataController.SetSessionMode(SessionMode::smNone);
    // A serial number of -1 matches the no-session state of start-up, where an offline
    // configuration uses 0.
    dataController.device.setSerialNumber(-1);
    ResetNavigation();
    UpdateCommandStates();
    identificationArea_->setUnitPicture("img/units/all-series.jpg");
}

void TEConfigForm::btnOfflineConfigurationClick()
{
    if (session_.sessionMode == SessionMode::smOffline) {
        // Leaving needs no question when nothing changed; otherwise only Ok leaves.
        const bool leave =
            !session_.configChanged ||
            platform::showMessage({"Leave configuration",
                                   "The current configuration was not saved and will be lost. Quit anyway?\r\n",
                                   platform::MessageIcon::Warning, platform::MessageButtons::OkCancel}) ==
                platform::MessageAnswer::Ok;
        if (leave) endSession();
    } else {
        std::string modelName;
        TOfflineConfig dialog(this, &modelName, &dataController);
        dialog.exec();
        // A cancelled dialog clears the name, so no model is set up, and resets the controller the
        // dialog was given.
        if (!dialog.confirmed) {
            modelName.clear();
            ResetController();
        }
        // The serial number 0 and the offline mode match what Load sets for a file opened without
        // a device.
        if (!modelName.empty() && SetUpModel(SessionMode::smOffline, modelName)) {
            session_.sessionMode = SessionMode::smOffline;
            dataController.SetSessionMode(SessionMode::smOffline);
            dataController.device.setSerialNumber(0);
            session_.firmwareText = dataController.device.getVersionText();
            selectFirstOperationalPage();
        }
    }
    // Runs in every branch, cancel included, so the commands match the session in force.
    UpdateCommandStates();
}
