/*
 * Builds the descriptions of the device's single commands: each static factory fills in the
 * register to write, the bytes, the texts for a missing port and for a failed write, whether the
 * write gets one try only, and whether the device needs quiet time afterwards. The instance holds
 * only the settling time, and settle() waits for it.
 */
#include "controller/DeviceCommandSet.h"

#include "controller/SettlingWait.h"

#include <map>

namespace controller {
namespace {

namespace reg = modbus::reg;

constexpr const char* kNoPort = "No com port. Check if device is connected.";
constexpr const char* kNoPortShort = "No com port.";

std::array<std::uint8_t, 2> word(std::uint16_t value)
{
    // Splits a 16-bit value into low byte then high byte; 0x1234 becomes {0x34, 0x12}.
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
}

}  // namespace

DeviceCommand DeviceCommandSet::lineCommand(int value)
{
    // The value is cast to 16 bits, so -1 wraps to 0xFFFF and is sent as {0xFF, 0xFF}.
    return {.value = word(static_cast<std::uint16_t>(value)), .startRegister = reg::LineCommand,
            .noPortText = kNoPort, .failureText = "Unable to send command to device. Check if device is connected.",
            .singleTry = true, .name = "line command " + std::to_string(value)};
}

DeviceCommand DeviceCommandSet::factoryReset()
{
    return {.value = word(reg::CommandFactoryReset), .startRegister = reg::Command, .noPortText = kNoPortShort,
            .failureText = "Unable to send reset command to device. Check if device is connected.", .settles = true,
            .name = "factory reset"};
}

DeviceCommand DeviceCommandSet::restart()
{
    return {.value = word(reg::CommandRestart), .startRegister = reg::Command, .noPortText = kNoPort,
            .failureText = "Unable to send restart command to device. Check if device is connected.", .settles = true,
            .name = "restart"};
}

DeviceCommand DeviceCommandSet::shelfMode()
{
    // Size 1 means only the first byte, the 1, is written.
    return {.value = {1, 0}, .size = 1, .startRegister = reg::ShelfMode, .noPortText = kNoPort,
            .failureText = "Unable to enter Shelf Mode. Check if device is connected.", .settles = true,
            .name = "shelf mode"};
}

DeviceCommand DeviceCommandSet::clearTotal(const std::string& name)
{
    // Built once on first call and shared by every later call.
    static const std::map<std::string, std::uint16_t> masks = {{"GRANDTOTAL", reg::ClearGrandTotal},
                                                                {"TOTALCOMP", reg::ClearTotalComp},
                                                                {"TOTALBCOMP", reg::ClearTotalBComp},
                                                                {"ALLTOTALS", reg::ClearAllTotals}};
    const auto mask = masks.find(name);
    // A name not in the table still yields a command, with mask 0, and the name keeps the unknown
    // text.
    return {.value = word(mask == masks.end() ? std::uint16_t{0} : mask->second), .startRegister = reg::ClearTotals,
            .noPortText = kNoPort,
            .failureText = "Unable to send clear total command to device. Check if device is connected.",
            .settles = true, .name = "clear total " + name};
}

// Blocks for settlingMs_ milliseconds via waitKeepingEventsAlive, so a changed setSettlingMs takes
// effect on the next settle.
void DeviceCommandSet::settle() const { waitKeepingEventsAlive(settlingMs_); }

}  // namespace controller
