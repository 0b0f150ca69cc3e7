// How the monitor's rows look: failed transactions on a light red ground with
// dark red text and an error mark in the first column (so they stand out for
// a reader who cannot tell colours apart too), stray input grey with its own
// mark, the bytes in a fixed-pitch font. Screen readers hear "Failed" first.
#pragma once

#include <QFont>
#include <QIcon>
#include <QIdentityProxyModel>

namespace monitor {

class TrafficLook : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TrafficLook(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QIcon failedIcon();
    static QIcon strayIcon();

private:
    QFont fixed_;
    QIcon failed_;
    QIcon stray_;
};

}  // namespace monitor
