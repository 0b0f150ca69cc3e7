// The monitor's rows: one per traffic record, at most a bound of them (the
// oldest go first). Qt Core only, so the window and the command line's traffic
// file read the same texts. Colours and icons are the window's business; the
// model only says which rows failed.
#pragma once

#include "modbus/TrafficRecord.h"

#include <QAbstractTableModel>

#include <deque>
#include <vector>

namespace monitor {

class TrafficTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role : int {
        FailedRole = Qt::UserRole + 1,  // bool: a transaction that did not succeed
        StrayRole,                      // bool: bytes outside a transaction
        SlaveRole,                      // int: the slave address (0 for stray input)
        SavedTextRole,                  // QString: the cell as a saved file holds it (times with their date)
    };

    explicit TrafficTableModel(int rowLimit, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends in one insertion; drops the oldest rows past the bound first (at
    // least a tenth of the bound at a time, so the table then holds fewer).
    void append(std::vector<modbus::TrafficRecord>&& records);
    void clear();
    const modbus::TrafficRecord& record(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int rowLimit() const { return rowLimit_; }

private:
    int rowLimit_;
    std::deque<modbus::TrafficRecord> rows_;
};

}  // namespace monitor
