// The port settings in section "Modbus" of the settings file. Loading goes
// through the dialog's setters, so each value reaches the worker and the open
// port at once, and nothing changes while the settings are locked.
#include "portsetup/Modbus.h"

#include "definitions/IniFile.h"
#include "portsetup/Modconfig.h"
#include "modbus/PortSettingsFile.h"

#include <filesystem>

namespace modbus {

void TModbus::LoadPortSettings(const std::string& path)
{
    if (!form_) return;
    IniFile ini;
    ini.load(path);  // an unreadable file reads as empty: every key keeps the value in use
    if (ini.hasKey(kSettingsSection, kNetworkPortsKey))
        form_->SetNetworkPorts(
            QString::fromStdString(ini.readString(kSettingsSection, kNetworkPortsKey)).split(';', Qt::SkipEmptyParts));
    ApplyPortSettings(ini, *this, true, showAddress_);
    form_->SetWrittenTiming(WrittenTimingOfSettings(ini));
    form_->SetCombineRegisters(CombineRegistersOfSettings(ini), LargestRequestOfSettings(ini));
    form_->RefreshFromThread();
    UpdateStatusBar();
}

bool TModbus::SavePortSettings(const std::string& path)
{
    if (!form_) return false;
    IniFile ini;
    // Other sections and keys of the file stay as they are, so a file that is
    // there but cannot be read whole is left alone rather than saved over.
    std::error_code missing;
    if (!ini.load(path) && (std::filesystem::exists(path, missing) || missing)) return false;
    const char* section = kSettingsSection;
    const auto write = [&](const char* key, const QString& value) {
        ini.writeString(section, key, value.toStdString());
    };
    const int port = form_->SelectedPort();
    write("Port", port == 0 ? QString("COM1") : form_->SelectedPortText());
    write("Protocol", form_->SelectedProtocol() == 1 ? "RTU" : "ASCII");
    write("Speed", TModConfigForm::SpeedItems().value(form_->SelectedSpeed()));
    write("Databits", TModConfigForm::DataBitsItems().value(form_->SelectedDataBits()));
    write("Parity", TModConfigForm::ParityItems().value(form_->SelectedParity()));
    write("Stopbits", TModConfigForm::StopBitsItems().value(form_->SelectedStopBits()));
    // The values in use: a field being typed in may be empty for a moment.
    write("Retries", QString::number(form_->NumberOfTries()));
    write("TimeOut", QString::number(form_->ResponseTimeout()));
    write("RTUTimeOut", QString::number(form_->RtuTimeout()));
    if (showAddress_) write("SlaveAddress", QString::number(form_->SlaveAddress()));
    write(kWrittenTimingKey, form_->WrittenTiming() ? "Yes" : "No");
    write(kCombineRegistersKey, form_->CombineRegisters() ? "Yes" : "No");
    write(kLargestRequestKey, QString::number(form_->LargestRequest()));
    // Only when there are any, so a file of serial ports alone stays as older versions wrote it.
    if (!form_->NetworkPorts().isEmpty() || ini.hasKey(section, kNetworkPortsKey))
        write(kNetworkPortsKey, form_->NetworkPorts().join(';'));
    return ini.save(path);
}

}  // namespace modbus
