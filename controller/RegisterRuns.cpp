/*
 * Cuts address-sorted parameters into runs of neighbouring registers and keeps the 16-bit words
 * those runs moved, so that each member's own read or write can be served from them. RunPlanner
 * walks its sorted list once, with a cursor that only moves forward. RegisterWords keys each word
 * by slave, mode and register. store fills it, and takeRead or takeWritten consume it, one
 * request's worth at a time. Buffers hold bytes least significant first, so register order runs
 * from the buffer's end toward its front.
 */
#include "controller/RegisterRuns.h"

#include "definitions/Parameterclass.h"
#include "modbus/ModbusCodec.h"

#include <algorithm>
#include <tuple>

namespace controller {

namespace {

// A value of `size` bytes as the master pads it in the modes that combine:
// least significant first, the spare byte of an odd size on top.
std::vector<std::uint8_t> padded(const std::uint8_t* bytes, int size)
{
    // The buffer is 2 * registersOf(size) bytes, all zero. The value fills its low end, and any
    // byte past `size` stays zero.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(2 * registersOf(size)), 0);
    std::copy_n(bytes, size, out.begin());
    return out;
}

}  // namespace

int registersOf(int size) { return modbus::RegisterCount(size); }

RunPlanner::RunPlanner(std::vector<const Parameter*> candidates) : ordered_(std::move(candidates))
{
    // A stable sort keeps parameters that share an address in the order given. A duplicate address
    // never equals the run's end, so it stops the run.
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const Parameter* a, const Parameter* b) { return a->getAddress() < b->getAddress(); });
}

// Each call resumes at cursor_ and opens a run with the first remaining parameter. It adds
// followers while each one starts exactly at the run's end and the total stays within `largest`.
// Example with largest 4: parameters at 100 (2 registers), 102 (2) and 104 (1) give the run 100 to
// 103 with two members. The parameter at 104 is then alone, so it is dropped, and the call returns
// false.
bool RunPlanner::next(int largest, RegisterRun& run)
{
    while (cursor_ < ordered_.size()) {
        const Parameter* first = ordered_[cursor_];
        // A single parameter larger than `largest` still opens a run. No follower fits beside it,
        // so it stays alone and is skipped.
        run = RegisterRun{first->getAddress(), registersOf(first->getSize()), {first}};
        std::size_t end = cursor_ + 1;
        while (end < ordered_.size()) {
            const Parameter* candidate = ordered_[end];
            const int registers = registersOf(candidate->getSize());
            if (candidate->getAddress() != run.start + run.registers || run.registers + registers > largest) break;
            run.registers += registers;
            run.members.push_back(candidate);
            ++end;
        }
        // The cursor moves past every member looked at, including a lone one, so none is offered
        // twice.
        cursor_ = end;
        if (run.members.size() >= 2) return true;
    }
    return false;
}

bool RegisterWords::Key::operator<(const Key& other) const
{
    // Compares slave first, then mode, then register, so one map keeps slaves and modes apart.
    return std::tie(slave, mode, reg) < std::tie(other.slave, other.mode, other.reg);
}

// Example with registers = 2 and bytes b0 to b3: register `start` gets b3<<8|b2 and start+1 gets
// b1<<8|b0. Storing again over the same key replaces the word.
void RegisterWords::store(int slave, int mode, int start, const std::uint8_t* bytes, int registers)
{
    // The buffer is the wire's bytes back to front: its last two bytes are the first register.
    const int length = 2 * registers;
    for (int j = 0; j < registers; ++j) {
        const std::uint16_t word = static_cast<std::uint16_t>(bytes[length - 1 - 2 * j] << 8 | bytes[length - 2 - 2 * j]);
        words_[Key{slave, mode, start + j}] = word;
    }
}

// Rebuilds the wire bytes, high byte first, in register order, then reverses them into
// `destination`. The first `size` reversed bytes come from the wire's end, so a spare byte is the
// first register's high byte.
bool RegisterWords::takeRead(int slave, int mode, int start, int size, std::uint8_t* destination)
{
    const int registers = registersOf(size);
    std::vector<std::uint8_t> wire;
    for (int j = 0; j < registers; ++j) {
        const auto found = words_.find(Key{slave, mode, start + j});
        // One word missing makes the whole read fall back, and nothing has been erased yet.
        if (found == words_.end()) return false;
        wire.push_back(static_cast<std::uint8_t>(found->second >> 8));
        wire.push_back(static_cast<std::uint8_t>(found->second & 0xFF));
    }
    // The words are dropped only after all were found, so each stored word serves at most one
    // read.
    for (int j = 0; j < registers; ++j) words_.erase(Key{slave, mode, start + j});
    // As the master hands an answer over: the data back to front, `size` bytes of it.
    for (int k = 0; k < size; ++k) destination[k] = wire[wire.size() - 1 - static_cast<std::size_t>(k)];
    return true;
}

// Builds each register's word from the padded value as store would have built it. It succeeds only
// when every word is present and equal, and only then consumes them, so an identical second write
// is not taken again.
bool RegisterWords::takeWritten(int slave, int mode, int start, int size, const std::uint8_t* source)
{
    const int registers = registersOf(size);
    const std::vector<std::uint8_t> value = padded(source, size);
    for (int j = 0; j < registers; ++j) {
        const auto found = words_.find(Key{slave, mode, start + j});
        // For j = 0 this is the value's top byte pair. Example size 4: register start compares
        // value[3]<<8|value[2], and start+1 compares value[1]<<8|value[0].
        const std::size_t high = value.size() - 1 - 2 * static_cast<std::size_t>(j);
        const std::uint16_t word = static_cast<std::uint16_t>(value[high] << 8 | value[high - 1]);
        if (found == words_.end() || found->second != word) return false;
    }
    for (int j = 0; j < registers; ++j) words_.erase(Key{slave, mode, start + j});
    return true;
}

// The run buffer is also least significant first, so register `offset` ends at byte 2 *
// (runRegisters - offset). Example: a run of 4 registers (8 bytes) and a 2-register member at
// offset 1 give at = 6 - 4 = 2, so the member fills bytes 2 to 5. Register 0 keeps bytes 6 and 7.
void placeInRun(std::vector<std::uint8_t>& runBytes, int runRegisters, int offset, const std::uint8_t* bytes, int size)
{
    const std::vector<std::uint8_t> value = padded(bytes, size);
    const std::size_t at = static_cast<std::size_t>(2 * (runRegisters - offset)) - value.size();
    std::copy(value.begin(), value.end(), runBytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace controller
