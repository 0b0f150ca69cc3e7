// The port settings as the settings file keeps them (section "Modbus"). The
// window's status strip and the command-line tool both read the file here and
// the strip writes it here, so both front ends agree on one file.
#pragma once

#include "modbus/PortSettings.h"

#include <QStringList>

#include <string>

class IniFile;

namespace modbus {

inline constexpr const char* kSettingsSection = "Modbus";
// Our own key for the reception timing; missing means the fast way.
inline constexpr const char* kWrittenTimingKey = "FullTurnaround";
// Our own keys for joining neighbouring registers; missing means one parameter per request.
inline constexpr const char* kCombineRegistersKey = "CombineRegisters";
inline constexpr const char* kLargestRequestKey = "LargestRequest";
// Our own key for the network ports the user added, separated by ";".
inline constexpr const char* kNetworkPortsKey = "NetworkPorts";

// The Port Setup lists' texts, which are also what the file stores.
const QStringList& SpeedItems();
const QStringList& DataBitsItems();
const QStringList& ParityItems();
const QStringList& StopBitsItems();
// The communication modes, by their number.
const QStringList& CommModeItems();

// The index of the item whose text matches ignoring case, else `fallback`.
int SettingItemIndex(const QStringList& items, const std::string& text, int fallback);

// The COM number the file names (0 for none or an unreadable value); -1 when the key is missing.
int PortOfSettings(const IniFile& ini);

// `inUse` with every key the file holds read over it; a missing key keeps the
// value in use. Anything but an explicit "Yes" is the fast reception timing and
// no combining; the largest request is kept within 1..125 registers and the
// slave address within 1..255. The port is the file's when it names one.
PortSettings ReadPortSettings(const IniFile& ini, const PortSettings& inUse);
// The network ports the file lists (none when the key is missing).
QStringList NetworkPortsOfSettings(const IniFile& ini);

// What the settings file needs beside the value itself.
struct PortSettingsRecord {
    PortSettings settings;
    QString portText;  // the port as the list shows it
    bool withAddress = false;
    QStringList networkPorts;
};
// Writes the record into section "Modbus" of the file at `path`, keeping its
// other sections and keys: written aside and renamed. False when the file could
// not be written, or is there but could not be read whole (it is then left as
// it was rather than saved over).
bool SavePortSettings(const std::string& path, const PortSettingsRecord& record);

}  // namespace modbus
