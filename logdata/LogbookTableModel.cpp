/*
 * Presents a LogbookTable through Qt's table model interface, with one row per record and one
 * column per heading. setTable replaces the table inside a model reset and flags which columns are
 * numeric. data answers the display, tooltip, alignment and kSortRole requests from those flags
 * and from the table's date column.
 */
#include "logdata/LogbookTableModel.h"

#include <limits>

namespace logdata {

LogbookTableModel::LogbookTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogbookTableModel::setTable(LogbookTable table)
{
    beginResetModel();
    table_ = std::move(table);
    // Sized to the columns, so data can index it by any column the view asks for.
    numeric_.assign(static_cast<std::size_t>(table_.columns.size()), false);
    for (const int column : table_.numericColumns) numeric_[static_cast<std::size_t>(column)] = true;
    endResetModel();
}

int LogbookTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int LogbookTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant LogbookTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QStringList& row = table_.rows[static_cast<std::size_t>(index.row())];
    // A row shorter than the headings shows empty cells.
    const QString field = index.column() < row.size() ? row.at(index.column()) : QString();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return field;
    if (role == Qt::TextAlignmentRole && numeric_[static_cast<std::size_t>(index.column())])
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != kSortRole) return {};
    // One type per column, so every pair of fields compares; what does not read sorts first.
    if (numeric_[static_cast<std::size_t>(index.column())]) {
        double value = 0;
        // Unreadable fields sort as minus infinity, so they come first in ascending order.
        return readNumber(field, value) ? value : -std::numeric_limits<double>::infinity();
    }
    if (index.column() == table_.dateColumn) {
        qint64 when = 0;
        // The sort key is the record's time in milliseconds, which also reads the time column when
        // there is one.
        return recordTime(table_, row, when) ? when : std::numeric_limits<qint64>::min();
    }
    return field;
}

QVariant LogbookTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1.
    if (orientation == Qt::Vertical) return section + 1;
    return section < table_.columns.size() ? table_.columns.at(section) : QVariant();
}

}  // namespace logdata
