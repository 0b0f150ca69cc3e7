#include "definitions/Deviceclass.h"

#include "definitions/Stringhelperclass.h"

namespace {

// The digits of version + 1000000: a leading 1, then two digits per part.
// Computed in 64 bits so no reported version can overflow.
std::string paddedVersionDigits(std::int32_t version)
{
    return std::to_string(static_cast<std::int64_t>(version) + 1000000);
}

}  // namespace

void Device::setModelCode(std::int32_t code)
{
    modelCode = code;
    if (code == kTicketPrinterModelCode) optionZP = true;
}

std::int32_t Device::modelCodeOfName(const std::string& modelName)
{
    return modelName.size() > 1 ? stringhelper::textToLong(modelName.substr(1, 3)) : 0;
}

void Device::setVersion(std::int32_t number)
{
    version = number;
    computeDefinitionKey();
}

void Device::setVersionText(const std::string& text)
{
    version = stringhelper::textToLong(stringhelper::replaceAll(text, ':', ""));
    computeVersionText();
}

void Device::computeVersionText()
{
    // Built by appending rather than inserting into the digits: GCC 12 at -O2
    // reports a false overlap (-Wrestrict) for an insert into a short string.
    const std::string digits = paddedVersionDigits(version);
    std::string text;
    text.append(digits, 0, 3);
    if (digits.size() >= 3) {
        text += ':';
        text.append(digits, 3, 2);
        if (digits.size() >= 5) {
            text += ':';
            text.append(digits, 5);
        }
    }
    versionText = text;
}

std::string Device::getVersionText()
{
    if (versionText.empty() || versionText == "100:00:00") computeVersionText();
    return versionText.size() > 1 ? versionText.substr(1, 8) : std::string();
}

std::string Device::getSerialText() const
{
    if (serialNumber == 0 || serialNumber == -1) return "0000000";
    // Zero-padded to seven digits; longer serial numbers are shown whole rather
    // than losing their leading digit to the padding trick.
    if (serialNumber < 0 || serialNumber >= 10000000) return std::to_string(serialNumber);
    return std::to_string(serialNumber + 10000000).substr(1);
}

std::string Device::getDisplayName()
{
    if (displayName.empty()) {
        if (codeLetter != "X") displayName = model;
        else displayName = typeDesignation.substr(0, typeDesignation.find("-P")) + " (" + model + ")";
    }
    return displayName;
}

void Device::computeDefinitionKey()
{
    if (version <= 0) definitionKey = model + "_000000";
    else definitionKey = model + "_" + paddedVersionDigits(version).substr(1, 6);
}

std::string Device::getDefinitionKey()
{
    if (!model.empty() && definitionKey.empty()) computeDefinitionKey();
    return definitionKey;
}

void Device::setOptions(const std::string& text)
{
    bool* const flags[] = {&optionEG, &optionEL, &optionTP, &optionTA, &optionZP,
                           &optionZL, &optionZU, &optionZR, &optionZV, &optionCX};
    const char* const codes[] = {"EG", "EL", "TP", "TA", "ZP", "ZL", "ZU", "ZR", "ZV", "CX"};
    for (bool* flag : flags) *flag = false;
    options = text;
    if (text.empty()) return;
    optionTokens = stringhelper::split(text, "-");
    for (const auto& token : optionTokens)
        for (std::size_t i = 0; i < std::size(codes); ++i)
            if (token == codes[i]) *flags[i] = true;
}

std::int32_t Device::logbookTextRegisters() const
{
    if (model == "Halvern S9000" && version >= 30801) return 64;
    return logReadLength;
}
