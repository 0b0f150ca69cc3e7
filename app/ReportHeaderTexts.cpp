#include "app/ReportHeaderTexts.h"

#include "definitions/IniFile.h"

namespace app {
namespace {

constexpr const char* kSection = "Report";
constexpr const char* kCompanyKey = "Company";
constexpr const char* kLocationKey = "Location";

// A line break would end the key's line in the settings file and start a line of its own.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

ReportHeaderTexts rememberedReportHeaderTexts(const std::string& settingsPath)
{
    IniFile ini;
    if (!ini.load(settingsPath)) return {};
    return {ini.readString(kSection, kCompanyKey), ini.readString(kSection, kLocationKey)};
}

bool rememberReportHeaderTexts(const std::string& settingsPath, const ReportHeaderTexts& texts)
{
    IniFile ini;
    ini.load(settingsPath);
    // Unchanged texts leave the file untouched.
    if (ini.readString(kSection, kCompanyKey) == oneLine(texts.company) &&
        ini.readString(kSection, kLocationKey) == oneLine(texts.location))
        return true;
    ini.writeString(kSection, kCompanyKey, oneLine(texts.company));
    ini.writeString(kSection, kLocationKey, oneLine(texts.location));
    return ini.save(settingsPath);
}

}  // namespace app
