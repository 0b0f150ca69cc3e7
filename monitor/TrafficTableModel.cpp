/*
 * Serves traffic records to Qt views as a flat table whose rows are held in a deque, oldest first.
 * data maps each role onto a query of the record, and row text comes from the modbus column
 * functions. append first trims the oldest rows in one removal and then inserts the new ones in
 * one insertion, so views see at most two structural changes per batch. clear resets the whole
 * model.
 */
#include "monitor/TrafficTableModel.h"

#include <algorithm>
#include <iterator>

namespace monitor {

// A bound of zero or less becomes 1, so append always keeps at least the newest record it is
// given.
TrafficTableModel::TrafficTableModel(int rowLimit, QObject* parent)
    : QAbstractTableModel(parent), rowLimit_(std::max(1, rowLimit))
{
}

int TrafficTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a request for children, and this flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : modbus::TrafficColumnCount;
}

QVariant TrafficTableModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty value; record() indexes the deque without a check.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const modbus::TrafficRecord& r = record(index.row());
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(modbus::TrafficColumnText(r, index.column()));
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case modbus::ColumnSlave:
        case modbus::ColumnRegister:
        case modbus::ColumnCount:
        case modbus::ColumnDuration:
        case modbus::ColumnTries: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    case FailedRole: return modbus::TrafficFailed(r);
    case StrayRole: return r.kind == modbus::TrafficKind::StrayInput;
    case SavedTextRole: return QString::fromStdString(modbus::TrafficSavedText(r, index.column()));
    case SlaveRole: return r.kind == modbus::TrafficKind::StrayInput ? 0 : r.slave;
    default: return {};
    }
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and columns outside the table fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= modbus::TrafficColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return QString::fromLatin1(modbus::TrafficColumnTitle(section));
    return {};
}

void TrafficTableModel::append(std::vector<modbus::TrafficRecord>&& records)
{
    if (records.empty()) return;
    auto first = records.begin();
    // More than the bound at once: only the newest of them can stay.
    if (records.size() > static_cast<std::size_t>(rowLimit_)) first = records.end() - rowLimit_;
    const int incoming = static_cast<int>(records.end() - first);
    // Example with a bound of 1000: 990 rows and 30 incoming give an excess of 20, which is raised
    // to 100, so the table ends with 920 rows. With 1500 incoming, only the last 1000 are kept,
    // and all existing rows go.
    int excess = rowCount() + incoming - rowLimit_;
    if (excess > 0) {
        // Dropping the oldest rows costs the views above a pass over every row,
        // however few go: a tenth of the bound goes at once, not a few rows per batch.
        excess = std::min(rowCount(), std::max(excess, rowLimit_ / 10));
        beginRemoveRows({}, 0, excess - 1);
        rows_.erase(rows_.begin(), rows_.begin() + excess);
        endRemoveRows();
    }
    // The insertion point is read after the removal, because the row count has changed.
    const int at = rowCount();
    beginInsertRows({}, at, at + incoming - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(first), std::make_move_iterator(records.end()));
    endInsertRows();
}

void TrafficTableModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

}  // namespace monitor
