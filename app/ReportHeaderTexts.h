// The company name and device location of the save dialog's exports and
// reports, kept in the settings file so that a day of exports on one site
// asks for them once.
#pragma once

#include <string>

namespace app {

struct ReportHeaderTexts {
    std::string company;
    std::string location;
};

// As last used (empty until first used).
ReportHeaderTexts rememberedReportHeaderTexts(const std::string& settingsPath);
// False when the settings file could not be written.
bool rememberReportHeaderTexts(const std::string& settingsPath, const ReportHeaderTexts& texts);

}  // namespace app
