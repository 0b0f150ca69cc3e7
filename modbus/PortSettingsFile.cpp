/*
 * Maps the Modbus port settings between the settings file's section and PortSettings, and supplies
 * the list texts the file stores. Each enumerated setting is kept in the file as the text of its
 * list item and held in PortSettings as that item's index, so SettingItemIndex turns file text
 * into an index and QStringList::value turns an index back into text. ReadPortSettings lays what
 * the file holds over the settings in use. SavePortSettings loads the existing file first, so its
 * other keys survive, and writes every key that ReadPortSettings reads back.
 */
#include "modbus/PortSettingsFile.h"

#include "definitions/IniFile.h"
#include "platform/NetworkPorts.h"

#include <QString>

#include <algorithm>
#include <filesystem>

namespace modbus {
namespace {

// Builds the speed texts from kSpeeds in the same order, so a speed's index is the same in both
// lists.
QStringList speedTexts()
{
    QStringList texts;
    for (const int speed : kSpeeds) texts << QString::number(speed);
    return texts;
}

// Built once, during static initialisation, from kSpeeds.
const QStringList kSpeedTexts = speedTexts();
const QStringList kDataBits = {"8 bits", "7 bits"};
const QStringList kParities = {"None", "Even", "Odd"};
const QStringList kStopBits = {"1 bit", "2 bits"};
const QStringList kCommModes = {"Standard", "Alternative (-ZU)", "KV850", "Vseries"};

// The stored text is upper-cased before the comparison, so "yes", "Yes" and "YES" all count; any
// other text counts as no.
bool isYes(const IniFile& ini, const char* key)
{
    return QString::fromStdString(ini.readString(kSettingsSection, key)).toUpper() == "YES";
}

}  // namespace

const QStringList& SpeedItems() { return kSpeedTexts; }
const QStringList& DataBitsItems() { return kDataBits; }
const QStringList& ParityItems() { return kParities; }
const QStringList& StopBitsItems() { return kStopBits; }
const QStringList& CommModeItems() { return kCommModes; }

// Compares upper-cased copies, so the match ignores case. For example, "even" against the parities
// matches "Even" and gives 1, while "Mark" matches nothing and gives `fallback`. The first match
// wins.
int SettingItemIndex(const QStringList& items, const std::string& text, int fallback)
{
    const QString wanted = QString::fromStdString(text).toUpper();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].toUpper() == wanted) return i;
    return fallback;
}

// Returns -1 when the key is missing, so a caller can tell a missing key from an unreadable value,
// which gives 0.
int PortOfSettings(const IniFile& ini)
{
    if (!ini.hasKey(kSettingsSection, "Port")) return -1;
    const std::string text = ini.readString(kSettingsSection, "Port");
    // A network address is handed to the platform's own parser, and the three-character cut below
    // is skipped for it.
    if (platform::looksLikeNetworkAddress(text)) return platform::networkPortNumber(text);
    bool isNumber = false;
    // Skips the first three characters and reads the rest as a decimal number. For example, "com9"
    // becomes "COM9", then "9", then 9. "COMx" does not parse and gives 0.
    const int port = QString::fromStdString(text).toUpper().mid(3).toInt(&isNumber, 10);
    return isNumber ? port : 0;
}

PortSettings ReadPortSettings(const IniFile& ini, const PortSettings& inUse)
{
    const char* section = kSettingsSection;
    const auto has = [&](const char* key) { return ini.hasKey(section, key); };
    const auto text = [&](const char* key) { return ini.readString(section, key); };

    // Starts from the settings in use, so a key the file lacks keeps its current value.
    PortSettings s = inUse;
    if (has("Port")) s.port = PortOfSettings(ini);
    // Only "RTU", in any case, chooses RTU; any other text chooses ASCII.
    if (has("Protocol"))
        s.protocol = QString::fromStdString(text("Protocol")).toUpper() == "RTU" ? ProtocolRtu : ProtocolAscii;
    // An unknown speed text falls back to the 9600 entry, and the other lists fall back to their
    // first item.
    if (has("Speed")) s.speedIndex = SettingItemIndex(kSpeedTexts, text("Speed"), kSpeedIndex9600);
    if (has("Databits")) s.dataBitsIndex = SettingItemIndex(kDataBits, text("Databits"), 0);
    if (has("Parity")) s.parityIndex = SettingItemIndex(kParities, text("Parity"), 0);
    if (has("Stopbits")) s.stopBitsIndex = SettingItemIndex(kStopBits, text("Stopbits"), 0);
    // Each integer key falls back to the value in use when the file does not hold it.
    s.tries = ini.readInteger(section, "Retries", inUse.tries);
    s.responseTimeoutMs = ini.readInteger(section, "TimeOut", inUse.responseTimeoutMs);
    s.rtuTimeoutMs = ini.readInteger(section, "RTUTimeOut", inUse.rtuTimeoutMs);
    // Kept within 1..255. For example, 0 reads as 1 and 300 reads as 255.
    s.slaveAddress = std::clamp(ini.readInteger(section, "SlaveAddress", inUse.slaveAddress), 1, 255);
    // These two do not fall back to `inUse`: a missing key switches them off.
    s.writtenTiming = isYes(ini, kWrittenTimingKey);
    s.combineRegisters = isYes(ini, kCombineRegistersKey);
    // The fallback here is the constant, not the value in use, and the result stays between 1 and
    // that constant. A value of 0 reads as 1.
    s.largestRequest =
        std::clamp(ini.readInteger(section, kLargestRequestKey, kLargestRequestDefault), 1, kLargestRequestDefault);
    return s;
}

QStringList NetworkPortsOfSettings(const IniFile& ini)
{
    // A missing key gives an empty list.
    if (!ini.hasKey(kSettingsSection, kNetworkPortsKey)) return {};
    // Empty pieces are skipped, so "a;;b;" gives the two entries "a" and "b".
    return QString::fromStdString(ini.readString(kSettingsSection, kNetworkPortsKey)).split(';', Qt::SkipEmptyParts);
}

bool SavePortSettings(const std::string& path, const PortSettingsRecord& record)
{
    IniFile ini;
    // Other sections and keys of the file stay as they are, so a file that is
    // there but cannot be read whole is left alone rather than saved over.
    std::error_code missing;
    // A file that does not exist is no error, and the save starts from an empty file. The
    // error_code overload of exists does not throw, and a failure to check the file counts as the
    // file being there.
    if (!ini.load(path) && (std::filesystem::exists(path, missing) || missing)) return false;
    const char* section = kSettingsSection;
    const auto write = [&](const char* key, const QString& value) {
        ini.writeString(section, key, value.toStdString());
    };
    const PortSettings& s = record.settings;
    // A port number of 0 is stored as "COM1" rather than as the list's text.
    write("Port", s.port == 0 ? QString("COM1") : record.portText);
    write("Protocol", s.protocol == ProtocolRtu ? "RTU" : "ASCII");
    // value() returns an empty text for an index outside the list, so an out-of-range index writes
    // an empty value instead of failing.
    write("Speed", kSpeedTexts.value(s.speedIndex));
    write("Databits", kDataBits.value(s.dataBitsIndex));
    write("Parity", kParities.value(s.parityIndex));
    write("Stopbits", kStopBits.value(s.stopBitsIndex));
    write("Retries", QString::number(s.tries));
    write("TimeOut", QString::number(s.responseTimeoutMs));
    write("RTUTimeOut", QString::number(s.rtuTimeoutMs));
    // Without `withAddress` the key is left as the file had it, and is not removed.
    if (record.withAddress) write("SlaveAddress", QString::number(s.slaveAddress));
    write(kWrittenTimingKey, s.writtenTiming ? "Yes" : "No");
    write(kCombineRegistersKey, s.combineRegisters ? "Yes" : "No");
    write(kLargestRequestKey, QString::number(s.largestRequest));
    // Only when there are any, so a file of serial ports alone stays as older versions wrote it.
    if (!record.networkPorts.isEmpty() || ini.hasKey(section, kNetworkPortsKey))
        write(kNetworkPortsKey, record.networkPorts.join(';'));
    // The success of the whole save rests on this write alone.
    return ini.save(path);
}

}  // namespace modbus
