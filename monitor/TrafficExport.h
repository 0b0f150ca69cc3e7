// The monitor's rows as a file: CSV (one header line, RFC 4180 quoting) or
// plain text in aligned columns with the summary beneath. Both take the texts
// from the model as shown, so a saved file holds exactly what the window (or,
// for the command line, the unfiltered table) shows. Lines end CR LF.
#pragma once

#include "modbus/TrafficRecord.h"
#include "platform/CsvFields.h"

#include <string>
#include <vector>

class QAbstractItemModel;

namespace monitor {

std::string trafficCsv(const QAbstractItemModel& model);
std::string trafficText(const QAbstractItemModel& model, const std::string& summary);
// Comma-separated; a field with a space at either end is quoted as well, so a
// spreadsheet keeps the spaces of a payload's text.
inline const csv::Style kTrafficCsv{.separator = ',', .quoteEdgeSpaces = true};
// The header line and a record's line as trafficCsv writes them from the unfiltered table.
std::string trafficCsvHeader();
std::string trafficCsvLine(const modbus::TrafficRecord& record);

}  // namespace monitor
