// The records of a logbook readout as a table: one row per record, the
// header line's columns, every field as the device sent it. Sorting goes by
// number in the columns of numbers and by date and time in the date column
// (kSortRole), so 10 follows 9 and 01.06. follows 31.05.
#pragma once

#include "logdata/LogbookRecords.h"

#include <QAbstractTableModel>

namespace logdata {

class LogbookTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit LogbookTableModel(QObject* parent = nullptr);

    void setTable(LogbookTable table);
    const LogbookTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    LogbookTable table_;
    std::vector<bool> numeric_;  // per column
};

}  // namespace logdata
