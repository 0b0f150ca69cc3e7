// Setting a model up for the window, and the configuration started without a
// device ("New configuration") or left again.
#include "app/Configform.h"

#include "definitions/Stringhelperclass.h"
#include "dialogs/Offlineconfigform.h"
#include "platform/MessageSeam.h"

#include <QTreeWidget>

bool TEConfigForm::SetUpModel(int mode, const std::string& modelName)
{
    std::string message;
    Device& device = dataController.device;
    if (mode != 2) {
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
        if (mode == 2) runtimeRefreshActive = true;
        // Whether a default configuration was there or had to be made, the model's values are usable.
        dataController.loadDefaultConfiguration();
        if (mode == 1) BuildPages();
        selectOperationalAfterRead = false;
    }
    return true;
}

void TEConfigForm::finishModelSetUp(int mode)
{
    modelReady = true;
    sessionMode = mode;
    firmwareText = dataController.device.getVersionText();
    setUnitPicture("img/units/" + dataController.device.image);
}

void TEConfigForm::endSession()
{
    DeletePages();
    sessionMode = smNone;
    ResetController();
    dataController.SetSessionMode(smNone);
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
    if (sessionMode == smOffline) {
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
        if (!modelName.empty() && SetUpModel(smOffline, modelName)) {
            sessionMode = smOffline;
            dataController.SetSessionMode(smOffline);
            dataController.device.setSerialNumber(0);
            firmwareText = dataController.device.getVersionText();
            selectFirstOperationalPage();
        }
    }
    UpdateCommandStates();
}
