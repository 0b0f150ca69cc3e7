#include "modbus/PortSettingsFile.h"

#include "definitions/IniFile.h"
#include "modbus/ModbusLink.h"
#include "modbus/Modthread.h"
#include "platform/NetworkPorts.h"

#include <QString>

#include <algorithm>

namespace modbus {
namespace {

const QStringList kSpeeds = {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
const QStringList kDataBits = {"8 bits", "7 bits"};
const QStringList kParities = {"None", "Even", "Odd"};
const QStringList kStopBits = {"1 bit", "2 bits"};
const QStringList kCommModes = {"Standard", "Alternative (-ZU)", "KV850", "Vseries"};

}  // namespace

const QStringList& SpeedItems() { return kSpeeds; }
const QStringList& DataBitsItems() { return kDataBits; }
const QStringList& ParityItems() { return kParities; }
const QStringList& StopBitsItems() { return kStopBits; }
const QStringList& CommModeItems() { return kCommModes; }

int SettingItemIndex(const QStringList& items, const std::string& text, int fallback)
{
    const QString wanted = QString::fromStdString(text).toUpper();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toUpper() == wanted) return i;
    return fallback;
}

int PortOfSettings(const IniFile& ini)
{
    if (!ini.hasKey(kSettingsSection, "Port")) return -1;
    const std::string text = ini.readString(kSettingsSection, "Port");
    if (platform::looksLikeNetworkAddress(text)) return platform::networkPortNumber(text);
    bool isNumber = false;
    const int port = QString::fromStdString(text).toUpper().mid(3).toInt(&isNumber, 10);
    return isNumber ? port : 0;
}

void ApplyPortSettings(const IniFile& ini, ModbusLink& link, bool withPort, bool withAddress)
{
    const char* section = kSettingsSection;
    const auto has = [&](const char* key) { return ini.hasKey(section, key); };
    const auto text = [&](const char* key) { return ini.readString(section, key); };

    if (withPort && has("Port")) link.SelectPort(PortOfSettings(ini));
    if (has("Protocol")) link.SelectProtocol(QString::fromStdString(text("Protocol")).toUpper() == "RTU" ? 1 : 0);
    if (has("Speed")) link.SelectSpeed(SettingItemIndex(kSpeeds, text("Speed"), 3));
    if (has("Databits")) link.SelectDataBits(SettingItemIndex(kDataBits, text("Databits"), 0));
    if (has("Parity")) link.SelectParity(SettingItemIndex(kParities, text("Parity"), 0));
    if (has("Stopbits")) link.SelectStopBits(SettingItemIndex(kStopBits, text("Stopbits"), 0));
    link.SetNumberOfTries(ini.readInteger(section, "Retries", link.NumberOfTries()));
    link.SetResponseTimeout(ini.readInteger(section, "TimeOut", link.ResponseTimeout()));
    link.SetRtuTimeout(ini.readInteger(section, "RTUTimeOut", link.RtuTimeout()));
    if (withAddress) {
        const int address = ini.readInteger(section, "SlaveAddress", link.SlaveAddress());
        link.SetSlaveAddress(std::clamp(address, 1, 255));
    }
}

bool WrittenTimingOfSettings(const IniFile& ini)
{
    return QString::fromStdString(ini.readString(kSettingsSection, kWrittenTimingKey)).toUpper() == "YES";
}

bool CombineRegistersOfSettings(const IniFile& ini)
{
    return QString::fromStdString(ini.readString(kSettingsSection, kCombineRegistersKey)).toUpper() == "YES";
}

int LargestRequestOfSettings(const IniFile& ini)
{
    return std::clamp(ini.readInteger(kSettingsSection, kLargestRequestKey, kLargestRequestDefault), 1,
                      kLargestRequestDefault);
}

}  // namespace modbus
