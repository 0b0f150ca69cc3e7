/*
 * Rebuilds a model's parameters from the read library with their defaults, and renders one
 * parameter's value as the bytes the program sends, for comparison with the simulator.
 */
#include "support/ProgramRegisters.h"

#include "definitions/Filemanagerclass.h"
#include "definitions/ParameterLine.h"
#include "definitions/ResetDefaults.h"

#include <algorithm>
#include <string>

namespace testsupport {

std::vector<Parameter> programDefaults(const FileManager& files)
{
    const FieldMap lists = FileManager::readLists();
    std::vector<Parameter> records;
    for (const auto& [key, fields] : files.getParameters()) {
        // Lines that parameterFromLine turns down are skipped.
        if (auto record = parameterFromLine(key, fields, lists)) records.push_back(std::move(*record));
    }
    std::vector<Parameter*> pointers;
    for (auto& record : records) pointers.push_back(&record);
    // The pointers stay valid because records no longer grows.
    resetToDefaults(pointers);
    return records;
}

std::vector<std::uint8_t> programWireBytes(const Parameter& parameter)
{
    const auto size = static_cast<std::size_t>(std::max(parameter.getSize(), 0));
    std::vector<std::uint8_t> buffer;
    if (parameter.isFloat() || !parameter.isText()) {
        // The storage, least significant byte first.
        const unsigned char* storage = parameter.valueStorage();
        buffer.assign(storage, storage + parameter.transferSize());
    } else {
        // Padded with spaces and reversed, so the transfer's reversal puts it back in order.
        std::string text = parameter.getTextValue();
        if (text.size() < size) text.append(size - text.size(), ' ');
        std::reverse(text.begin(), text.end());
        buffer.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
    }
    if (buffer.size() % 2 != 0) buffer.push_back(0);
    // An odd byte count gets a zero to fill whole registers, then the buffer is reversed. Text
    // "AB" of size 3 becomes " BA", then " BA\0", then "\0AB ".
    std::reverse(buffer.begin(), buffer.end());
    return buffer;
}

}  // namespace testsupport
