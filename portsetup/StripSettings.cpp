// The port settings in section "Modbus" of the settings file. Loading goes
// through the dialog's controls, so each value reaches the worker and the open
// port at once, and nothing changes while the settings are locked.
#include "portsetup/Modbus.h"

#include "definitions/IniFile.h"
#include "modbus/PortSettingsFile.h"
#include "portsetup/Modconfig.h"

namespace modbus {

void TModbus::LoadPortSettings(const std::string& path)
{
    if (!form_) return;
    IniFile ini;
    ini.load(path);  // an unreadable file reads as empty: every key keeps the value in use
    if (ini.hasKey(kSettingsSection, kNetworkPortsKey)) form_->SetNetworkPorts(NetworkPortsOfSettings(ini));
    const PortSettings inUse = settings();
    PortSettings wanted = ReadPortSettings(ini, inUse);
    if (!showAddress_) wanted.slaveAddress = inUse.slaveAddress;
    applySettings(wanted);
    form_->RefreshFromThread();
    UpdateStatusBar();
}

bool TModbus::SavePortSettings(const std::string& path)
{
    if (!form_) return false;
    // The values in use: a field being typed in may be empty for a moment.
    return modbus::SavePortSettings(path, {settings(), form_->SelectedPortText(), showAddress_, form_->NetworkPorts()});
}

}  // namespace modbus
