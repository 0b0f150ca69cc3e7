/*
 * Turns the monitor's rows into file text. trafficCsv and trafficText read any item model through
 * cell and title. trafficCsvHeader and trafficCsvLine build the same lines straight from records,
 * using the record's column titles and saved texts, so no model is needed. Every CSV line goes
 * through csv::line with kTrafficCsv.
 */
#include "monitor/TrafficExport.h"

#include "monitor/TrafficTableModel.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <vector>

namespace monitor {
namespace {

// Prefers the text meant for files (SavedTextRole) and falls back to the shown text when the model
// gives no valid value for that role.
std::string cell(const QAbstractItemModel& model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant saved = index.data(TrafficTableModel::SavedTextRole);
    return (saved.isValid() ? saved : index.data(Qt::DisplayRole)).toString().toStdString();
}

std::string title(const QAbstractItemModel& model, int column)
{
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
}

}  // namespace

std::string trafficCsvHeader()
{
    std::vector<std::string> fields;
    for (int column = 0; column < modbus::TrafficColumnCount; ++column) fields.emplace_back(modbus::TrafficColumnTitle(column));
    return csv::line(fields, kTrafficCsv);
}

std::string trafficCsvLine(const modbus::TrafficRecord& record)
{
    std::vector<std::string> fields;
    for (int column = 0; column < modbus::TrafficColumnCount; ++column)
        fields.push_back(modbus::TrafficSavedText(record, column));
    return csv::line(fields, kTrafficCsv);
}

std::string trafficCsv(const QAbstractItemModel& model)
{
    const int columns = model.columnCount();
    // Builds one CSV line from a column-to-text function, so the header and every row have
    // columnCount() fields.
    const auto line = [&](auto textOf) {
        std::vector<std::string> fields;
        for (int column = 0; column < columns; ++column) fields.push_back(textOf(column));
        return csv::line(fields, kTrafficCsv);
    };
    std::string out = line([&](int column) { return title(model, column); });
    for (int row = 0; row < model.rowCount(); ++row) out += line([&](int column) { return cell(model, row, column); });
    return out;
}

std::string trafficText(const QAbstractItemModel& model, const std::string& summary)
{
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    // Entry 0 holds the titles and model row r goes to entry r + 1, which is why the loop below
    // starts at -1.
    std::vector<std::vector<std::string>> table(static_cast<std::size_t>(rows) + 1);
    std::vector<std::size_t> widths(static_cast<std::size_t>(columns), 0);
    for (int row = -1; row < rows; ++row) {
        auto& texts = table[static_cast<std::size_t>(row + 1)];
        for (int column = 0; column < columns; ++column) {
            texts.push_back(row < 0 ? title(model, column) : cell(model, row, column));
            widths[static_cast<std::size_t>(column)] =
                std::max(widths[static_cast<std::size_t>(column)], texts.back().size());
        }
    }
    std::string out;
    for (const auto& texts : table) {
        std::string line;
        for (std::size_t column = 0; column < texts.size(); ++column) {
            line += texts[column];
            // Pads each cell to its column's widest text plus two spaces, with none after the last
            // column. Example: width 5 and text "abc" give 4 spaces.
            if (column + 1 < texts.size()) line.append(widths[column] - texts[column].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\r\n";
    }
    out += "\r\n" + summary + "\r\n";
    return out;
}

}  // namespace monitor
