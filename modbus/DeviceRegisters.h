// Registers of the maker's instruments that the program addresses by number.
// Every other register address comes from the model's definition file.
#pragma once

#include <cstdint>

namespace modbus::reg {

// Identification (read).
constexpr std::uint16_t ModelCode = 160;        // 2 bytes
constexpr std::uint16_t FirmwareVersion = 162;  // 4 bytes, two decimal digits per part
constexpr std::uint16_t SerialNumber = 165;     // 4 bytes; also the identification probe
constexpr std::uint16_t PresenceCheck = 173;    // 1 byte; must answer, value unused
constexpr std::uint16_t CodeLetter = 4608;      // 1 byte, firmware above 30308
constexpr std::uint16_t TypeDesignation = 4615; // 32 bytes, firmware above 30308
constexpr std::uint16_t ModelText = 4616;       // 32 bytes, firmware above 30308
constexpr std::uint16_t OptionText = 4617;      // 32 bytes, firmware above 30308
constexpr int IdentityTextSize = 32;
// Firmware at or below this version has no identity text registers.
constexpr int LastVersionWithoutTexts = 30308;

// Linearization: point number written before each point transfer (1 byte).
constexpr std::uint16_t LinearizationPoint = 13;

// Device commands (write).
constexpr std::uint16_t Command = 25;            // 2 bytes
constexpr std::uint16_t CommandFactoryReset = 36845;
constexpr std::uint16_t CommandRestart = 20829;
constexpr std::uint16_t ShelfMode = 81;          // 1 byte; 1 enters shelf mode
constexpr std::uint16_t LineCommand = 269;       // 2 bytes; commands 0 to 4
constexpr std::uint16_t ClearTotals = 4640;      // 2 bytes
constexpr std::uint16_t ClearTotalsMasks[] = {257, 258, 260, 511, 0};

// Logbooks occupy 8192 to 8224: count, selection, records, clearing.
constexpr std::uint16_t LogbookFirst = 8192;
constexpr std::uint16_t LogbookLast = 8224;

// After reset, restart, shelf mode or clearing totals the device may stay
// silent this long.
constexpr int CommandSilenceMs = 4000;

}  // namespace modbus::reg
