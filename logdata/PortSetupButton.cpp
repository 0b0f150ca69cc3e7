/*
 * Routes the window's Port Setup request to the Modbus strip: a visible dialog is hidden,
 * otherwise the strip's own setup click opens it.
 */
#include "logdata/PortSetupButton.h"

#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"

namespace logdata {

void ConnectPortSetup(TLogdataForm& form, modbus::TModbus& modbus)
{
    QObject::connect(&form, &TLogdataForm::portSetupToggleRequested, &modbus, [&modbus] {
        modbus::TModConfigForm* dialog = modbus.ConfigForm();
        // A strip without a dialog ignores the request.
        if (!dialog) return;
        if (dialog->isVisible()) {
            dialog->hide();
        } else {
            modbus.ModbusSetupClick();
        }
    });
}

}  // namespace logdata
