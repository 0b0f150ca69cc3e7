// The port settings as the settings file keeps them (section "Modbus"), read
// into any master through its Port Setup setters. The window's status strip and
// the command-line tool share this, so both front ends agree on one file.
#pragma once

#include <QStringList>

class IniFile;

namespace modbus {

class ModbusLink;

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

// Applies every key present through `link`'s setters (so their ranges and the
// lock hold); a missing key keeps the value in use. The port is selected only
// when `withPort`, the slave address only when `withAddress`.
void ApplyPortSettings(const IniFile& ini, ModbusLink& link, bool withPort, bool withAddress);

// Anything but an explicit "Yes" is the fast way, which every device handles.
bool WrittenTimingOfSettings(const IniFile& ini);
// Only an explicit "Yes" combines; the largest request is kept within 1..125 registers.
bool CombineRegistersOfSettings(const IniFile& ini);
int LargestRequestOfSettings(const IniFile& ini);

}  // namespace modbus
