/*
 * Paints the dial mark with QPainter, every length a fraction of the square's half side, and
 * composes it with a bold word into a transparent pixmap. builtinLogo centres mark, gap and word
 * as one row and hands drawDialMark the mark's square; drawDialMark saves and restores the
 * painter, so the caller's pen, brush and hints are unchanged afterwards.
 */
#include "dialogs/BuiltinLogo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace dialogs {

void drawDialMark(QPainter& painter, const QRectF& area)
{
    const qreal side = std::min(area.width(), area.height());
    // The drawing square is the largest one centred in `area`, so a wide area leaves margins left
    // and right.
    const QRectF box(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    const QPointF centre = box.center();
    const qreal radius = side / 2;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // Dial face: a blue disc with a lighter rim.
    QRadialGradient face(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    face.setColorAt(0, kBrandBlue.lighter(135));
    face.setColorAt(1, kBrandBlue.darker(115));
    // Pen widths scale with the side but never drop below one pixel, so tiny logos still show
    // their strokes.
    painter.setPen(QPen(kBrandBlue.darker(140), std::max<qreal>(1.0, side * 0.03)));
    painter.setBrush(face);
    painter.drawEllipse(box.adjusted(side * 0.02, side * 0.02, -side * 0.02, -side * 0.02));

    // Scale: 270 degrees of ticks, the last quarter in orange.
    const qreal tickOuter = radius * 0.80;
    for (int tick = 0; tick <= 10; ++tick) {
        // Eleven ticks 27 degrees apart sweep from 225 degrees (lower left) clockwise to -45
        // degrees (lower right), 270 degrees in all.
        const qreal angle = qDegreesToRadians(225.0 - tick * 27.0);
        // Ticks 0, 5 and 10 start nearer the centre, and are drawn thicker, marking the ends and
        // the middle of the scale.
        const qreal inner = tick % 5 == 0 ? radius * 0.60 : radius * 0.68;
        const QPointF direction(qCos(angle), -qSin(angle));
        painter.setPen(QPen(tick >= 8 ? kBrandOrange : QColor(Qt::white), std::max<qreal>(1.0, side * (tick % 5 == 0 ? 0.045 : 0.03)),
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * tickOuter);
    }

    // Flow wave across the lower half of the face.
    QPainterPath wave;
    const qreal waveY = centre.y() + radius * 0.42;
    wave.moveTo(centre.x() - radius * 0.42, waveY);
    // Two cubic segments form an S: up over the left half, down under the right, meeting at the
    // centre line.
    wave.cubicTo(centre.x() - radius * 0.21, waveY - radius * 0.16, centre.x() - radius * 0.07, waveY - radius * 0.16,
                 centre.x(), waveY);
    wave.cubicTo(centre.x() + radius * 0.07, waveY + radius * 0.16, centre.x() + radius * 0.21, waveY + radius * 0.16,
                 centre.x() + radius * 0.42, waveY);
    painter.setPen(QPen(QColor(255, 255, 255, 200), std::max<qreal>(1.0, side * 0.035), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);

    // Needle towards the upper end of the scale, with its hub.
    const qreal needleAngle = qDegreesToRadians(60.0);
    const QPointF tip = centre + QPointF(qCos(needleAngle), -qSin(needleAngle)) * radius * 0.74;
    painter.setPen(QPen(kBrandOrange, std::max<qreal>(1.5, side * 0.06), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, tip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius * 0.11, radius * 0.11);
    painter.setBrush(kBrandOrange);
    painter.drawEllipse(centre, radius * 0.05, radius * 0.05);

    painter.restore();
}

QPixmap builtinLogo(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const qreal markSide = size.height() * 0.8;
    QFont font;
    font.setFamilies({"Verdana", "DejaVu Sans"});
    font.setBold(true);
    font.setPixelSize(std::max(8, static_cast<int>(size.height() * 0.34)));
    const QString word = QStringLiteral("Setwright");
    const qreal wordWidth = QFontMetricsF(font).horizontalAdvance(word);
    const qreal gap = markSide * 0.18;
    // Mark, gap and word are centred as a group: at 400 by 100 pixels the mark is 80 wide and the
    // gap 14.4, so a 200-pixel word starts the group at 52.8.
    const qreal left = (size.width() - markSide - gap - wordWidth) / 2;
    drawDialMark(painter, QRectF(left, (size.height() - markSide) / 2, markSide, markSide));
    painter.setFont(font);
    painter.setPen(kBrandBlue);
    painter.drawText(QRectF(left + markSide + gap, 0, wordWidth + 2, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     word);
    return pixmap;
}

}  // namespace dialogs
