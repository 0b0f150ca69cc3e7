// Registers of the maker's instruments that the program addresses by number.
// Every other register address comes from the model's definition file.
#pragma once

#include <cstdint>

namespace modbus::reg {

// Identification (read).
constexpr std::uint16_t ModelCode = 160;        // 2 bytes
constexpr std::uint16_t FirmwareVersion = 162;  // 4 bytes, two decimal digits per part
constexpr std::uint16_t SerialNumber = 165;     // 4 bytes; also the identification probe
constexpr std::uint16_t LogbookSerialNumber = 2; // 4 bytes: the serial number as the logbook readout reads it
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
// The totals with a clearing bit of their own, and all of them at once; any
// other total is cleared by writing 0.
constexpr std::uint16_t ClearGrandTotal = 257;
constexpr std::uint16_t ClearTotalComp = 258;
constexpr std::uint16_t ClearTotalBComp = 260;
constexpr std::uint16_t ClearAllTotals = 511;
constexpr std::uint16_t ClearTotalsMasks[] = {ClearGrandTotal, ClearTotalComp, ClearTotalBComp, ClearAllTotals, 0};

// Logbooks occupy 8192 to 8224: count, selection, records, clearing.
constexpr std::uint16_t LogbookFirst = 8192;
constexpr std::uint16_t LogbookLast = 8224;
constexpr std::uint16_t LogbookCount = 8192;         // 1 byte: number of logbooks
constexpr std::uint16_t LogbookSelect = 8193;        // 1 byte written: logbook index from 0
constexpr std::uint16_t LogbookRecordCount = 8194;   // 2 bytes: records in the selected logbook
constexpr std::uint16_t LogbookRecordNumber = 8196;  // current record number
constexpr std::uint16_t LogbookName = 8198;          // text: name before the first ';'
constexpr std::uint16_t LogbookHeader = 8208;        // text: header line ("Header_1")
constexpr std::uint16_t LogbookCurrentRecord = 8214; // text: the current record again ("Current_1")
constexpr std::uint16_t LogbookFirstRecord = 8220;   // text: moves to the first record ("First")
constexpr std::uint16_t LogbookNextRecord = 8221;    // text: moves to the next record ("Up")
constexpr std::uint16_t LogbookPreviousRecord = 8222;// text: moves back one record ("Down")
constexpr std::uint16_t LogbookLastRecord = 8223;    // text: moves to the last record ("Last")
// Read (2 bytes): answers when clearing is supported; write index + LogbookClearBase: clears that logbook.
constexpr std::uint16_t LogbookClear = 8224;
constexpr std::uint16_t LogbookClearBase = 257;
// The record text that marks the end of a logbook.
constexpr const char* LogbookEndMarker = "NO RECORD FOUND";
// Length in registers of the logbook texts as the program reads them.
constexpr int LogbookTextRegisters = 32;
constexpr int LogbookLongTextRegisters = 64;

// After reset, restart, shelf mode or clearing totals the device may stay
// silent this long.
constexpr int CommandSilenceMs = 4000;

}  // namespace modbus::reg
