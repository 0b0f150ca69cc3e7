// The port settings in section "Modbus" of the settings file. Loading goes
// through the dialog's setters, so each value reaches the worker and the open
// port at once, and nothing changes while the settings are locked.
#include "modbus/Modbus.h"

#include "definitions/IniFile.h"
#include "modbus/Modconfig.h"

#include <algorithm>

namespace modbus {
namespace {

// The index of the item whose text matches ignoring case, else `fallback`.
int itemIndex(const QStringList& items, const std::string& text, int fallback)
{
    const QString wanted = QString::fromStdString(text).toUpper();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toUpper() == wanted) return i;
    return fallback;
}

}  // namespace

void TModbus::LoadPortSettings(const std::string& path)
{
    if (!form_) return;
    IniFile ini;
    ini.load(path);  // an unreadable file reads as empty: every key keeps the value in use
    const char* section = kSettingsSection;
    const auto has = [&](const char* key) { return ini.hasKey(section, key); };
    const auto text = [&](const char* key) { return ini.readString(section, key); };

    if (has("Port")) {
        bool isNumber = false;
        const int port = QString::fromStdString(text("Port")).toUpper().mid(3).toInt(&isNumber, 10);
        form_->SelectPort(isNumber ? port : 0);
    }
    if (has("Protocol")) form_->SelectProtocol(QString::fromStdString(text("Protocol")).toUpper() == "RTU" ? 1 : 0);
    if (has("Speed")) form_->SelectSpeed(itemIndex(TModConfigForm::SpeedItems(), text("Speed"), 3));
    if (has("Databits")) form_->SelectDataBits(itemIndex(TModConfigForm::DataBitsItems(), text("Databits"), 0));
    if (has("Parity")) form_->SelectParity(itemIndex(TModConfigForm::ParityItems(), text("Parity"), 0));
    if (has("Stopbits")) form_->SelectStopBits(itemIndex(TModConfigForm::StopBitsItems(), text("Stopbits"), 0));
    form_->SetNumberOfTries(ini.readInteger(section, "Retries", form_->NumberOfTries()));
    form_->SetResponseTimeout(ini.readInteger(section, "TimeOut", form_->ResponseTimeout()));
    form_->SetRtuTimeout(ini.readInteger(section, "RTUTimeOut", form_->RtuTimeout()));
    if (showAddress_) {
        const int address = ini.readInteger(section, "SlaveAddress", form_->SlaveAddress());
        form_->SetSlaveAddress(std::clamp(address, 1, 255));
    }
    // Anything but an explicit "Yes" is the fast way, which every device handles.
    form_->SetWrittenTiming(QString::fromStdString(text(kWrittenTimingKey)).toUpper() == "YES");
    form_->RefreshFromThread();
    UpdateStatusBar();
}

bool TModbus::SavePortSettings(const std::string& path)
{
    if (!form_) return false;
    IniFile ini;
    ini.load(path);  // other sections and keys of the file stay as they are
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
    return ini.save(path);
}

}  // namespace modbus
