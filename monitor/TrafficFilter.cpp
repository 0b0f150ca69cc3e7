/*
 * Hides the monitor's rows that fail any of three tests. Each setter returns early on an unchanged
 * value, and otherwise calls invalidateFilter so the rows are tested again.
 */
#include "monitor/TrafficFilter.h"

#include "monitor/TrafficTableModel.h"

namespace monitor {

TrafficFilter::TrafficFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void TrafficFilter::setFailuresOnly(bool on)
{
    if (on == failuresOnly_) return;
    failuresOnly_ = on;
    invalidateFilter();
}

void TrafficFilter::setSlave(int slave)
{
    if (slave == slave_) return;
    slave_ = slave;
    invalidateFilter();
}

void TrafficFilter::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    invalidateFilter();
}

// The two role tests read column 0 and run first. Only then is the text searched in every column's
// display text, and the first match accepts the row; an empty text accepts any row that got this
// far.
bool TrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    const QModelIndex first = source->index(sourceRow, 0, sourceParent);
    if (failuresOnly_ && !first.data(TrafficTableModel::FailedRole).toBool()) return false;
    if (slave_ != 0 && first.data(TrafficTableModel::SlaveRole).toInt() != slave_) return false;
    if (text_.isEmpty()) return true;
    for (int column = 0; column < source->columnCount(sourceParent); ++column) {
        if (source->index(sourceRow, column, sourceParent).data().toString().contains(text_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace monitor
