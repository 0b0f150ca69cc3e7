// A logbook readout drawn as the log data window's chart: by the chart program
// beside this one (or in <prefix>/libexec/setwright), which links the widgets
// this tool does without.
#pragma once

#include <QStringList>

#include <string>

namespace cli {

// False with the reason in `error` when the picture was not written.
bool drawLogbookChart(const QStringList& readoutLines, const std::string& out, std::string& error);

}  // namespace cli
