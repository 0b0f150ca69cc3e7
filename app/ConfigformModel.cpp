// Setting a model up for the window, and the configuration started without a
// device ("New configuration") or left again.
#include "app/Configform.h"

#include "definitions/Stringhelperclass.h"
#include "dialogs/Offlineconfigform.h"
#include "platform/MessageSeam.h"

#include <QTreeWidget>

bool TEConfigForm::SetUpModel(SessionMode mode, const std::string& modelName)
{
    std::string message;
    Device& device = dataController.device;
    if (mode != SessionMode::smDevice) {
        device.setModel(modelName);
        device.setModelCode(Device::modelCodeOfName(modelName));
    }
    firmwareText = device.getVersionText();
    const std::string version = stringhelper::replaceAll(firmwareText, ':', "");
    if (!dataController.LoadModelDefinition(device.model, device.typeDesignation, version, message)) {
        platform::showMessage({"Setwright", message});
        modelReady = false;
        UpdateIdentification();
        return false;
    }
    finishModelSetUp(mode);
    if (!device.model.empty() && !commandLineConfigLoaded) {
        if (mode == SessionMode::smDevice) runtimeRefreshActive = true;
        // Whether a default configuration was there or had to be made, the model's values are usable;
        // one that does not load leaves the model's own defaults.
        static_cast<void>(dataController.loadDefaultConfiguration());
        if (mode == SessionMode::smOffline) BuildPages();
        selectOperationalAfterRead = false;
    }
    return true;
}

void TEConfigForm::finishModelSetUp(SessionMode mode)
{
    modelReady = true;
    sessionMode = mode;
    firmwareText = dataController.device.getVersionText();
    setUnitPicture("img/units/" + dataController.device.image);
}

void TEConfigForm::endSession()
{
    DeletePages();
    sessionMode = SessionMode::smNone;
    ResetController();
    dataController.SetSessionMode(SessionMode::smNone);
    dataController.device.setSerialNumber(-1);
    configChanged = false;
    commandLineConfigLoaded = false;
    busy = false;
    writing = false;
    modelReady = false;
    ResetNavigation();
    UpdateCommandStates();
    setUnitPicture("img/units/all-series.jpg");
}

void TEConfigForm::btnOfflineConfigurationClick()
{
    if (sessionMode == SessionMode::smOffline) {
        const bool leave =
            !configChanged ||
            platform::showMessage({"Leave configuration",
                                   "The current configuration was not saved and will be lost. Quit anyway?\r\n",
                                   platform::MessageIcon::Warning, platform::MessageButtons::OkCancel}) ==
                platform::MessageAnswer::Ok;
        if (leave) endSession();
    } else {
        std::string modelName;
        TOfflineConfig dialog(this, &modelName, &dataController);
        dialog.exec();
        if (!dialog.confirmed) {
            modelName.clear();
            ResetController();
        }
        if (!modelName.empty() && SetUpModel(SessionMode::smOffline, modelName)) {
            sessionMode = SessionMode::smOffline;
            dataController.SetSessionMode(SessionMode::smOffline);
            dataController.device.setSerialNumber(0);
            firmwareText = dataController.device.getVersionText();
            selectFirstOperationalPage();
        }
    }
    UpdateCommandStates();
}
