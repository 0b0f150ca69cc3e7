// The monitor's filter: failures only, one slave address, a text any column
// holds (letter case ignored). What passes is what the window shows, copies
// and saves.
#pragma once

#include <QSortFilterProxyModel>

namespace monitor {

class TrafficFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TrafficFilter(QObject* parent = nullptr);

    void setFailuresOnly(bool on);
    bool failuresOnly() const { return failuresOnly_; }
    // 0: every address.
    void setSlave(int slave);
    int slave() const { return slave_; }
    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool failuresOnly_ = false;
    int slave_ = 0;
    QString text_;
};

}  // namespace monitor
