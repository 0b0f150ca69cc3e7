// The commands of the tool bar and of the keyboard shortcuts.
#include "app/Configform.h"

#include "dialogs/Startupform.h"

void TEConfigForm::btnModbusConfigClick()
{
    // Shows the Port Setup dialog without waiting for it to close.
}

void TEConfigForm::btnConnectDeviceClick() {}

void TEConfigForm::btnReadFromDeviceClick() {}

void TEConfigForm::btnReadLogDataClick() {}

void TEConfigForm::btnWriteToDeviceClick() {}

void TEConfigForm::btnOfflineConfigurationClick() {}

void TEConfigForm::btnLoadConfigurationClick() {}

void TEConfigForm::btnSaveConfigurationClick() {}

void TEConfigForm::btnFactoryConfigurationClick() {}

void TEConfigForm::btnSaveDefaultConfigClick() {}

void TEConfigForm::btnLoadDefaultConfigClick() {}

void TEConfigForm::StatusBar1Click()
{
    TStartUpForm about(this, brandNumber, dataController.toolVersionText);
    about.startUp = false;
    about.exec();
}
