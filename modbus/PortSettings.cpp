/*
 * Checks a whole PortSettings value field by field against the ranges the master accepts, and
 * takes any field that falls outside its range from the kept value instead.
 */
#include "modbus/PortSettings.h"

namespace modbus {
namespace {

// Example: within(12, 0, 8, 3) gives 3, because 12 lies past the nine speeds; within(5, 0, 8, 3)
// gives 5.
int within(int wanted, int first, int last, int kept)
{
    return wanted >= first && wanted <= last ? wanted : kept;
}

}  // namespace

PortSettings WithinRanges(const PortSettings& wanted, const PortSettings& kept)
{
    // Starting from a copy of wanted carries the port, writtenTiming and combineRegisters across
    // unchecked.
    PortSettings s = wanted;
    s.speedIndex = within(wanted.speedIndex, 0, kSpeedCount - 1, kept.speedIndex);
    s.dataBitsIndex = within(wanted.dataBitsIndex, 0, 1, kept.dataBitsIndex);
    s.parityIndex = within(wanted.parityIndex, 0, 2, kept.parityIndex);
    s.stopBitsIndex = within(wanted.stopBitsIndex, 0, 1, kept.stopBitsIndex);
    // Every protocol value other than ASCII becomes RTU, so this field never falls back to kept.
    s.protocol = wanted.protocol != ProtocolAscii ? ProtocolRtu : ProtocolAscii;
    s.commMode = within(wanted.commMode, ModeStandard, ModeVseries, kept.commMode);
    // Tries are held to 1..10 here, although SetNumberOfTries itself only raises values below 1.
    s.tries = within(wanted.tries, 1, 10, kept.tries);
    s.responseTimeoutMs = within(wanted.responseTimeoutMs, 1, 9999, kept.responseTimeoutMs);
    // Zero is allowed here, unlike the response time-out, because applyTimeouts reads an RTU
    // time-out of 0 as "derive it from the frame gap".
    s.rtuTimeoutMs = within(wanted.rtuTimeoutMs, 0, 9999, kept.rtuTimeoutMs);
    // An address is one byte and 0 is the broadcast, which never answers.
    s.slaveAddress = within(wanted.slaveAddress, 1, 255, kept.slaveAddress);
    s.largestRequest = within(wanted.largestRequest, 1, kLargestRequestDefault, kept.largestRequest);
    return s;
}

}  // namespace modbus
