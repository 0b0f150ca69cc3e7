// The commands of the tool bar and of the keyboard shortcuts.
#include "app/Configform.h"

#include "dialogs/Startupform.h"
#include "modbus/Modbus.h"

void TEConfigForm::btnModbusConfigClick()
{
    // Without waiting for the dialog to close: the window stays usable beside it.
    modbus->ModbusSetupClick();
}

void TEConfigForm::btnConnectDeviceClick() {}

void TEConfigForm::btnReadFromDeviceClick() {}

void TEConfigForm::btnReadLogDataClick() {}

void TEConfigForm::btnWriteToDeviceClick() {}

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
