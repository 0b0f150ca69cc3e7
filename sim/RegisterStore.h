// The device's holding registers, and the parameters of its model laid over them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

// One parameter of the model as the device keeps it, taken from the program's
// own record of the definition line (sim/ModelLibrary.h).
struct ParameterSpec {
    std::string name;
    std::string caption;
    int address = 0;
    int size = 0;
    int menu = 0;
    int access = 0;
    bool isFloat = false;
    int position = 0;
    bool isText = false;  // never together with isFloat: a float it is then
    // The factory value: what the program's reset to defaults gives, of the
    // parameter's kind.
    std::int64_t defaultNumber = 0;
    float defaultFloat = 0.0f;
    std::string defaultText;

    int registerCount() const { return (size + 1) / 2; }
};

class RegisterStore {
public:
    void clear() { words_.clear(); }
    // Makes registers first..first+count-1 exist (holding 0 unless they did already).
    void hold(std::uint16_t first, int count);
    bool holds(std::uint16_t first, int count) const;
    std::uint16_t word(std::uint16_t address) const;
    void setWord(std::uint16_t address, std::uint16_t value);

    // 2·count bytes as they travel: first register first, high byte first.
    Bytes read(std::uint16_t first, int count) const;
    void write(std::uint16_t first, const Bytes& wireBytes);

    // A parameter's value, encoded into or decoded from its registers.
    void setDefault(const ParameterSpec& p);
    void setFloat(const ParameterSpec& p, float value);
    // Integer text (two's complement when negative), float text or the text itself.
    void setFromText(const ParameterSpec& p, const std::string& text);
    std::string valueText(const ParameterSpec& p) const;
    std::uint64_t number(const ParameterSpec& p) const;
    void setNumber(const ParameterSpec& p, std::uint64_t value);

private:
    std::map<std::uint16_t, std::uint16_t> words_;
};

// Helpers for values as big-endian register bytes.
Bytes numberToWire(std::uint64_t value, int registerCount);
std::uint64_t wireToNumber(const Bytes& wire);
// Natural character order, first character in the high byte of the first
// register; cut or padded with `pad` to 2·registerCount bytes.
Bytes textToWire(const std::string& text, int registerCount, std::uint8_t pad);

}  // namespace sim
