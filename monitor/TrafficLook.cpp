/*
 * Passes the rows through unchanged and adds their look role by role, decided by the source's
 * FailedRole and StrayRole. The fixed-pitch font and both marks are made once, in the constructor.
 * failedIcon and strayIcon are static so that other code can draw the same marks without an
 * instance.
 */
#include "monitor/TrafficLook.h"

#include "modbus/TrafficRecord.h"
#include "monitor/TrafficTableModel.h"

#include <QColor>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace monitor {
namespace {

// Draws a 16-pixel picture: a filled circle inset by one pixel on a transparent ground, with the
// mark centred on it in bold white 12-pixel text.
QIcon markIcon(const QColor& ground, QChar mark)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font;
    font.setBold(true);
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString(mark));
    return QIcon(picture);
}

bool isBytesColumn(int column) { return column == modbus::ColumnRequest || column == modbus::ColumnAnswer; }

}  // namespace

TrafficLook::TrafficLook(QObject* parent)
    : QIdentityProxyModel(parent),
      fixed_(QFontDatabase::systemFont(QFontDatabase::FixedFont)),
      failed_(failedIcon()),
      stray_(strayIcon())
{
}

QIcon TrafficLook::failedIcon() { return markIcon(QColor(0xC6, 0x28, 0x28), QLatin1Char('!')); }
QIcon TrafficLook::strayIcon() { return markIcon(QColor(0x60, 0x6A, 0x75), QLatin1Char('?')); }

QVariant TrafficLook::data(const QModelIndex& index, int role) const
{
    // Both flags are read from the same cell for every role asked for.
    const bool failed = QIdentityProxyModel::data(index, TrafficTableModel::FailedRole).toBool();
    const bool stray = QIdentityProxyModel::data(index, TrafficTableModel::StrayRole).toBool();
    switch (role) {
    case Qt::BackgroundRole:
        // Failed is tested before stray, so a row with both flags gets the failed look.
        if (failed) return QColor(0xFF, 0xE3, 0xE0);
        if (stray) return QColor(0xEC, 0xEE, 0xF1);
        return {};
    case Qt::ForegroundRole:
        if (failed) return QColor(0x8B, 0x00, 0x00);
        return {};
    case Qt::DecorationRole:
        // The marks appear only in the time column.
        if (index.column() != modbus::ColumnTime) return {};
        if (failed) return failed_;
        if (stray) return stray_;
        return {};
    case Qt::FontRole:
        // Only the request and answer columns get the fixed-pitch font.
        if (isBytesColumn(index.column())) return fixed_;
        return {};
    case Qt::ToolTipRole: {
        const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        // On a failed row, the time cell's tip names the result column's text. Any other cell
        // shows its own text, and an empty cell shows no tip.
        if (failed && index.column() == modbus::ColumnTime) {
            const QModelIndex result = index.siblingAtColumn(modbus::ColumnResult);
            return QStringLiteral("Failed: ") + QIdentityProxyModel::data(result, Qt::DisplayRole).toString();
        }
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::AccessibleTextRole: {
        const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        // Only the time column gets the spoken prefix, once per row.
        if (index.column() != modbus::ColumnTime) return text;
        if (failed) return QStringLiteral("Failed, ") + text;
        if (stray) return QStringLiteral("Stray input, ") + text;
        return text;
    }
    // Every other role, including the display and saved texts, comes from the source unchanged.
    default: return QIdentityProxyModel::data(index, role);
    }
}

}  // namespace monitor
