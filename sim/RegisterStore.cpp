/*
 * Keeps the simulated device's holding registers as a sparse map from address to 16-bit word, and
 * lays typed parameters over it. Numbers, float bit patterns and texts become big-endian register
 * bytes through the free helpers and are stored by write, which splits the bytes into words;
 * reading goes back through read and wireToNumber. setNumber and setFromText first hold a
 * parameter's registers, so holds() reports them afterwards, while a register never held reads as
 * 0. A parameter whose address or size is not above zero is left alone by every setter and reads
 * as 0 or empty.
 */
#include "sim/RegisterStore.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace sim {

// The value fills the buffer from its right end, lowest byte last, and at most eight bytes are
// filled. For example, 0x12345 in one register gives {0x23, 0x45}: the high part is cut off and
// any bytes left of the eighth stay zero.
Bytes numberToWire(std::uint64_t value, int registerCount)
{
    Bytes out(static_cast<std::size_t>(registerCount) * 2, 0);
    for (std::size_t i = 0; i < out.size() && i < 8; ++i) out[out.size() - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

// Folds the bytes big-endian, so {0x01, 0x02} gives 0x0102. Bytes beyond the eighth shift the
// first ones out of the 64-bit result.
std::uint64_t wireToNumber(const Bytes& wire)
{
    std::uint64_t n = 0;
    for (const auto b : wire) n = (n << 8) | b;
    return n;
}

Bytes textToWire(const std::string& text, int registerCount, std::uint8_t pad)
{
    Bytes out(static_cast<std::size_t>(registerCount) * 2, pad);
    for (std::size_t i = 0; i < out.size() && i < text.size(); ++i) out[i] = static_cast<std::uint8_t>(text[i]);
    return out;
}

void RegisterStore::hold(std::uint16_t first, int count)
{
    // try_emplace keeps the value of a register that already exists. The bound stops the range at
    // 0xFFFF instead of wrapping round to register 0.
    for (int i = 0; i < count && first + i <= 0xFFFF; ++i) words_.try_emplace(static_cast<std::uint16_t>(first + i), 0);
}

bool RegisterStore::holds(std::uint16_t first, int count) const
{
    // A gap anywhere, or a range reaching past 0xFFFF, gives false. A count of zero or less gives
    // true.
    for (int i = 0; i < count; ++i) {
        if (first + i > 0xFFFF || !words_.count(static_cast<std::uint16_t>(first + i))) return false;
    }
    return true;
}

std::uint16_t RegisterStore::word(std::uint16_t address) const
{
    const auto it = words_.find(address);
    return it == words_.end() ? 0 : it->second;
}

void RegisterStore::setWord(std::uint16_t address, std::uint16_t value) { words_[address] = value; }

Bytes RegisterStore::read(std::uint16_t first, int count) const
{
    Bytes out;
    // Registers never held read as 0 rather than failing, and an address beyond 0xFFFF wraps
    // through the cast.
    for (int i = 0; i < count; ++i) {
        const std::uint16_t w = word(static_cast<std::uint16_t>(first + i));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return out;
}

void RegisterStore::write(std::uint16_t first, const Bytes& wire)
{
    // A trailing odd byte is ignored. setWord creates registers that were not held before.
    for (std::size_t i = 0; i + 1 < wire.size(); i += 2) {
        setWord(static_cast<std::uint16_t>(first + i / 2), static_cast<std::uint16_t>(wire[i] << 8 | wire[i + 1]));
    }
}

void RegisterStore::setDefault(const ParameterSpec& p)
{
    // isFloat is tested first, so it decides the kind whenever both flags are set.
    if (p.isFloat) setFloat(p, p.defaultFloat);
    else if (p.isText) setFromText(p, p.defaultText);
    else setNumber(p, static_cast<std::uint64_t>(p.defaultNumber));
}

void RegisterStore::setFloat(const ParameterSpec& p, float value)
{
    // The float's bit pattern is stored as a 32-bit number, and setNumber's mask then keeps only
    // `size` bytes of it.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    setNumber(p, bits);
}

void RegisterStore::setFromText(const ParameterSpec& p, const std::string& text)
{
    if (p.address <= 0 || p.size <= 0) return;
    const auto first = static_cast<std::uint16_t>(p.address);
    hold(first, p.registerCount());
    if (p.isText) {
        // Padded with spaces, as the program writes texts. An odd size is a
        // value of `size` bytes in its registers' low-order end, like every
        // other value: the first register's high byte stays zero and the
        // text starts in its low byte.
        Bytes wire = textToWire(text, p.registerCount(), ' ');
        // For example, size 5 has 3 registers (6 bytes). "ABC" pads to "ABC   ", and after the
        // shift it becomes 0,'A','B','C',' ',' '.
        if (p.size % 2 != 0) {
            wire.pop_back();
            wire.insert(wire.begin(), 0);
        }
        write(first, wire);
    } else if (p.isFloat) {
        // from_chars: "." whatever locale the process runs under.
        float f = 0;
        // When parsing fails, f keeps its 0.
        std::from_chars(text.data(), text.data() + text.size(), f);
        setFloat(p, f);
    } else {
        // Negative text is cast to its two's complement, and the mask in setNumber keeps the low
        // bytes, so "-1" with size 2 stores 0xFFFF. Text that is not a number stores 0.
        setNumber(p, static_cast<std::uint64_t>(std::strtoll(text.c_str(), nullptr, 10)));
    }
}

void RegisterStore::setNumber(const ParameterSpec& p, std::uint64_t value)
{
    if (p.address <= 0 || p.size <= 0) return;
    // Size 2 gives 0xFFFF. Sizes of 8 or more take every bit, which avoids shifting a 64-bit value
    // by 64.
    const std::uint64_t mask = p.size >= 8 ? ~0ull : (1ull << (8 * p.size)) - 1;
    hold(static_cast<std::uint16_t>(p.address), p.registerCount());
    write(static_cast<std::uint16_t>(p.address), numberToWire(value & mask, p.registerCount()));
}

std::uint64_t RegisterStore::number(const ParameterSpec& p) const
{
    if (p.address <= 0 || p.size <= 0) return 0;
    const std::uint64_t mask = p.size >= 8 ? ~0ull : (1ull << (8 * p.size)) - 1;
    // An odd size reads one byte more than it owns, and the mask drops it: size 3 reads 4 bytes
    // and masks with 0xFFFFFF.
    return wireToNumber(read(static_cast<std::uint16_t>(p.address), p.registerCount())) & mask;
}

std::string RegisterStore::valueText(const ParameterSpec& p) const
{
    if (p.isText) {
        if (p.size <= 0) return {};
        const Bytes wire = read(static_cast<std::uint16_t>(p.address), p.registerCount());
        // The text starts `size` bytes from the end; for size 5 in 6 bytes that is index 1, past
        // the zero high byte. It stops at the first zero byte, and then the padding spaces and
        // tabs are trimmed.
        std::string text;
        // An odd size's text starts after the first register's zero high byte.
        for (std::size_t i = wire.size() - static_cast<std::size_t>(p.size); i < wire.size() && wire[i] != 0; ++i) {
            text += static_cast<char>(wire[i]);
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        return text;
    }
    if (p.isFloat) {
        // The float comes back from the low 32 bits. to_chars writes the shortest text that reads
        // back to the same float, whatever the locale.
        const auto bits = static_cast<std::uint32_t>(number(p));
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        char buf[48];
        const auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
        return std::string(buf, end);
    }
    // Plain values are shown unsigned, so a stored -1 of size 2 reads as "65535".
    return std::to_string(number(p));
}

}  // namespace sim
