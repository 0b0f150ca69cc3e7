// Draws the pictures the program ships under img/: the brand's icons and
// logos, the tool bar glyphs, the home page icons, the Modbus lights and the
// device command pictures. The files are committed; run this again after changing a
// drawing:
//   cmake --build build --target setwright-draw-pictures
//   QT_QPA_PLATFORM=offscreen build/tools/pictures/setwright-draw-pictures img
// and to look at them all at once:
//   QT_QPA_PLATFORM=offscreen build/tools/pictures/setwright-draw-pictures img --sheet /tmp/pictures.png
#include "dialogs/BuiltinLogo.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

using dialogs::kBrandBlue;
using dialogs::kBrandOrange;

// A shared palette for the drawings below. The brand blue and orange come from the dialogs header.
const QColor kInk(52, 60, 70);
const QColor kPaper(252, 252, 250);
const QColor kGreen(46, 160, 67);
const QColor kRed(214, 45, 32);
const QColor kYellow(245, 190, 20);
const QColor kFolder(240, 180, 60);

using Drawing = std::function<void(QPainter&)>;

// Draws in a 32 by 32 grid at four times the size, then scales down smoothly.
QImage glyph(const Drawing& draw, int size = 32, const QColor& ground = Qt::transparent)
{
    // Drawing happens at four times the target size, then the image is scaled down smoothly. This
    // softens edges beyond what antialiasing alone gives at small sizes.
    const int scale = 4;
    QImage big(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    big.fill(ground);
    QPainter painter(&big);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawings use a 32-unit grid. For size 32 the factor is 4, so 32 units span 128 pixels. For
    // size 16 the factor is 2, so the 64-pixel canvas is still four times the final 16 pixels.
    painter.scale(size * scale / 32.0, size * scale / 32.0);
    draw(painter);
    painter.end();
    // The canvas is always square, so ignoring the aspect ratio changes nothing. The smooth
    // transformation averages each 4 by 4 block.
    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Round caps and joins keep short strokes and corners soft at small sizes.
QPen pen(const QColor& colour, qreal width) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A field instrument's front: housing, display, two keys.
void instrument(QPainter& p, const QRectF& r)
{
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(96, 106, 118));
    body.setColorAt(1, QColor(58, 66, 76));
    p.setPen(pen(QColor(40, 44, 52), 0.8));
    p.setBrush(body);
    // The corner radius is 14% of the width on both axes, so tall rectangles keep round rather
    // than oval corners.
    p.drawRoundedRect(r, r.width() * 0.14, r.width() * 0.14);
    // The display spans 15% to 85% of the width and 14% to 52% of the height.
    const QRectF display(r.left() + r.width() * 0.15, r.top() + r.height() * 0.14, r.width() * 0.7, r.height() * 0.38);
    QLinearGradient lcd(display.topLeft(), display.bottomLeft());
    lcd.setColorAt(0, QColor(190, 232, 250));
    lcd.setColorAt(1, QColor(120, 196, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(lcd);
    p.drawRoundedRect(display, 1, 1);
    p.setPen(pen(QColor(20, 70, 110), r.height() * 0.06));
    const qreal y = display.center().y();
    // A single dark bar across the display's middle, inset 18% at each end, stands for its
    // readout.
    p.drawLine(QPointF(display.left() + display.width() * 0.18, y), QPointF(display.right() - display.width() * 0.18, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kBrandOrange);
    const qreal key = r.width() * 0.16;
    // The two keys sit at 33% and 67% of the width, on a row at 74% of the height. Their diameter
    // is 16% of the width; the left key is orange and the right one light grey.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.33, r.top() + r.height() * 0.74), key / 2, key / 2);
    p.setBrush(QColor(220, 224, 230));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.67, r.top() + r.height() * 0.74), key / 2, key / 2);
}

// A sheet of paper with a folded corner.
void document(QPainter& p, const QRectF& r, const QColor& paper = kPaper)
{
    // The fold is 30% of the width. The outline cuts the top-right corner diagonally, and the fold
    // triangle drawn afterwards fills the cut with a darker grey.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(pen(QColor(120, 128, 138), 1.0));
    p.setBrush(paper);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(220, 224, 230));
    p.drawPath(corner);
}

// Draws `lines` strokes spread evenly from the top to the bottom of `r`. Odd-numbered strokes stop
// a quarter of the width short, so the lines look like text.
void textLines(QPainter& p, const QRectF& r, int lines, const QColor& colour)
{
    p.setPen(pen(colour, 1.2));
    for (int i = 0; i < lines; ++i) {
        // Dividing by lines - 1 puts the last stroke on the bottom edge. For example, height 7
        // with 3 lines gives y = 20, 23.5 and 27 in readDevice. The max keeps a single line from
        // dividing by zero.
        const qreal y = r.top() + i * (r.height() / std::max(1, lines - 1));
        const qreal end = i % 2 == 0 ? r.right() : r.right() - r.width() * 0.25;
        p.drawLine(QPointF(r.left(), y), QPointF(end, y));
    }
}

// A thick arrow from `from` to `to`.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 3.2)
{
    // The head is 1.9 times the stroke width long, and the shaft stops where the head begins. With
    // width 3.0 the head is 5.7 units.
    const QLineF line(from, to);
    const qreal head = width * 1.9;
    const QLineF shaft(from, line.pointAt(1.0 - head / line.length()));
    p.setPen(pen(colour.darker(115), width));
    p.drawLine(shaft);
    // Only the normal's direction matters. It is resized to 0.85 of the head length and used as
    // the half-width offset on either side of the head's base.
    QLineF normal = line.normalVector();
    normal.setLength(head * 0.85);
    const QPointF base = line.pointAt(1.0 - head / line.length());
    const QPointF side = normal.p2() - normal.p1();
    QPolygonF tip({to, base + side, base - side});
    p.setPen(pen(colour.darker(115), 1.0));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

// A round badge with a symbol, at the lower right.
void badge(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, const std::function<void(QPainter&)>& mark)
{
    // The white outline separates the badge from the drawing beneath it. The translation lets
    // `mark` draw around its own origin, and save/restore keeps the translation from reaching
    // later drawing.
    p.setPen(pen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
    p.save();
    p.translate(centre);
    mark(p);
    p.restore();
}

// plus, cross and check all draw white around the origin that badge translated to. `size` is the
// half-span of the mark.
void plus(QPainter& p, qreal size)
{
    p.setPen(pen(Qt::white, 2.0));
    p.drawLine(QPointF(-size, 0), QPointF(size, 0));
    p.drawLine(QPointF(0, -size), QPointF(0, size));
}

void cross(QPainter& p, qreal size)
{
    p.setPen(pen(Qt::white, 2.0));
    p.drawLine(QPointF(-size, -size), QPointF(size, size));
    p.drawLine(QPointF(-size, size), QPointF(size, -size));
}

void check(QPainter& p, qreal size)
{
    p.setPen(pen(Qt::white, 2.0));
    p.drawPolyline(QPolygonF({QPointF(-size, 0), QPointF(-size * 0.25, size * 0.75), QPointF(size, -size * 0.7)}));
}

// Ten points 36 degrees apart alternate between the full radius and 45% of it, which gives five
// tips. Starting at -90 degrees puts the first tip straight up, since y grows downward.
void star(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal r = i % 2 == 0 ? radius : radius * 0.45;
        points << centre + QPointF(qCos(angle) * r, qSin(angle) * r);
    }
    p.setPen(pen(colour.darker(130), 0.8));
    p.setBrush(colour);
    p.drawPolygon(points);
}

// There are 16 steps of 22.5 degrees. Each step adds two points 12 degrees apart, alternating
// between the full radius and 76% of it, so eight teeth alternate with eight gaps.
void gear(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = qDegreesToRadians(i * 180.0 / teeth - 6);
        const qreal a1 = qDegreesToRadians(i * 180.0 / teeth + 6);
        const qreal r = i % 2 == 0 ? radius : radius * 0.76;
        const QPointF q0 = centre + QPointF(qCos(a0) * r, qSin(a0) * r);
        const QPointF q1 = centre + QPointF(qCos(a1) * r, qSin(a1) * r);
        if (i == 0)
            path.moveTo(q0);
        else
            path.lineTo(q0);
        path.lineTo(q1);
    }
    path.closeSubpath();
    // The odd-even fill rule makes the centre circle a hole rather than being filled along with
    // the outline.
    path.addEllipse(centre, radius * 0.32, radius * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(colour.darker(140), 0.7));
    p.setBrush(colour);
    p.drawPath(path);
}

// A nine-pin serial connector seen from the front.
void serialConnector(QPainter& p, const QRectF& r)
{
    // The shell is a trapezoid that narrows by 12% of the width on each side at the bottom, like a
    // D-shaped shell.
    QPolygonF shell({r.topLeft(), r.topRight(), QPointF(r.right() - r.width() * 0.12, r.bottom()),
                     QPointF(r.left() + r.width() * 0.12, r.bottom())});
    QLinearGradient metal(r.topLeft(), r.bottomLeft());
    metal.setColorAt(0, QColor(200, 206, 214));
    metal.setColorAt(1, QColor(140, 148, 160));
    p.setPen(pen(QColor(80, 88, 100), 1.0));
    p.setBrush(metal);
    p.drawPolygon(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The top row has five pins, from 22% to 78% of the width. The bottom row has four, from 29%
    // to 71%, shifted by half a pitch.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(r.left() + r.width() * (0.22 + i * 0.14), r.top() + r.height() * 0.33), 1.1, 1.1);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(r.left() + r.width() * (0.29 + i * 0.14), r.top() + r.height() * 0.68), 1.1, 1.1);
}

// A USB plug, pointing up.
void usbPlug(QPainter& p, const QRectF& r)
{
    // The metal head takes the top 38% of the height, and the grip follows from there for 45%. The
    // cord is a line from 83% of the height to the bottom.
    const QRectF head(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.38);
    p.setPen(pen(QColor(90, 96, 106), 1.0));
    p.setBrush(QColor(210, 214, 220));
    p.drawRect(head);
    p.setBrush(kInk);
    p.drawRect(QRectF(head.left() + head.width() * 0.2, head.top() + head.height() * 0.3, head.width() * 0.2, head.height() * 0.25));
    p.drawRect(QRectF(head.left() + head.width() * 0.6, head.top() + head.height() * 0.3, head.width() * 0.2, head.height() * 0.25));
    // Both gradient ends share y = 0, so the shading runs from left to right across the grip.
    QLinearGradient grip(QPointF(r.left(), 0), QPointF(r.right(), 0));
    grip.setColorAt(0, kBrandBlue.lighter(130));
    grip.setColorAt(1, kBrandBlue.darker(120));
    p.setBrush(grip);
    p.drawRoundedRect(QRectF(r.left(), head.bottom(), r.width(), r.height() * 0.45), 1.5, 1.5);
    p.setPen(pen(kInk, 2.0));
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.83), QPointF(r.center().x(), r.bottom()));
}

void cable(QPainter& p, const QPointF& from, const QPointF& to)
{
    // Each control point lies 6 units straight beside its end, so the cable leaves and arrives
    // horizontally.
    QPainterPath path(from);
    path.cubicTo(QPointF(from.x() + 6, from.y()), QPointF(to.x() - 6, to.y()), to);
    p.setPen(pen(kInk, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The plug body is a 5 by 5 square ending at `tip`. Two pins stick out 2 units past it, 1.3 units
// above and below the centre.
void plugEnd(QPainter& p, const QPointF& tip)
{
    p.setPen(pen(QColor(80, 88, 100), 0.8));
    p.setBrush(QColor(190, 196, 204));
    p.drawRoundedRect(QRectF(tip.x() - 5, tip.y() - 2.5, 5, 5), 1, 1);
    p.setPen(pen(QColor(120, 128, 138), 1.4));
    p.drawLine(QPointF(tip.x(), tip.y() - 1.3), QPointF(tip.x() + 2, tip.y() - 1.3));
    p.drawLine(QPointF(tip.x(), tip.y() + 1.3), QPointF(tip.x() + 2, tip.y() + 1.3));
}

// The notch at the top right is 16% of the width on both edges, since both offsets use the width.
// On top sit the shutter with its slot and a label with three lines.
void floppy(QPainter& p, const QRectF& r)
{
    QPainterPath body;
    body.moveTo(r.topLeft());
    body.lineTo(r.right() - r.width() * 0.16, r.top());
    body.lineTo(r.right(), r.top() + r.width() * 0.16);
    body.lineTo(r.bottomRight());
    body.lineTo(r.bottomLeft());
    body.closeSubpath();
    QLinearGradient shade(r.topLeft(), r.bottomRight());
    shade.setColorAt(0, kBrandBlue.lighter(125));
    shade.setColorAt(1, kBrandBlue.darker(125));
    p.setPen(pen(kBrandBlue.darker(160), 1.0));
    p.setBrush(shade);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 230, 236));
    p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top() + 1, r.width() * 0.5, r.height() * 0.3));
    p.setBrush(kBrandBlue.darker(130));
    p.drawRect(QRectF(r.left() + r.width() * 0.55, r.top() + 2, r.width() * 0.1, r.height() * 0.22));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(r.left() + r.width() * 0.14, r.top() + r.height() * 0.52, r.width() * 0.72, r.height() * 0.42), 1, 1);
    p.setPen(pen(QColor(170, 176, 186), 0.8));
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * (0.64 + i * 0.1);
        p.drawLine(QPointF(r.left() + r.width() * 0.24, y), QPointF(r.right() - r.width() * 0.24, y));
    }
}

// The back panel carries a tab from 35% to 45% of the width, then a sheet peeks out. The front,
// drawn last, starts at 45% of the height and covers the lower part of the sheet.
void folder(QPainter& p, const QRectF& r)
{
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 3);
    back.lineTo(r.left() + r.width() * 0.35, r.top() + 3);
    back.lineTo(r.left() + r.width() * 0.45, r.top() + 6);
    back.lineTo(r.right(), r.top() + 6);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setPen(pen(kFolder.darker(150), 1.0));
    p.setBrush(kFolder.darker(110));
    p.drawPath(back);
    document(p, QRectF(r.left() + 4, r.top() + 7, r.width() - 8, r.height() - 9));
    QPolygonF front({QPointF(r.left() + 2, r.top() + r.height() * 0.45), QPointF(r.right() + 2, r.top() + r.height() * 0.45),
                     QPointF(r.right() - 2, r.bottom()), QPointF(r.left(), r.bottom())});
    QLinearGradient shade(QPointF(0, r.top()), QPointF(0, r.bottom()));
    shade.setColorAt(0, kFolder.lighter(115));
    shade.setColorAt(1, kFolder);
    p.setPen(pen(kFolder.darker(150), 1.0));
    p.setBrush(shade);
    p.drawPolygon(front);
}

// Two axes, then an orange line that ends at the top-right corner.
void chart(QPainter& p, const QRectF& r)
{
    p.setPen(pen(QColor(150, 156, 166), 0.8));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topLeft());
    QPolygonF line({QPointF(r.left() + 1, r.bottom() - r.height() * 0.2), QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.55),
                    QPointF(r.left() + r.width() * 0.55, r.bottom() - r.height() * 0.4), QPointF(r.right(), r.top())});
    p.setPen(pen(kBrandOrange, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

// Qt's arc angles are in degrees, counterclockwise from three o'clock. Starting at 120 and
// sweeping 280 ends at 400, which is 40 degrees, where the head is drawn.
void circularArrow(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(box, 120);
    arc.arcTo(box, 120, 280);
    p.setPen(pen(colour, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    const qreal a = qDegreesToRadians(40.0);
    // The sine is negated because screen y grows downward, while Qt's angles run counterclockwise
    // on screen.
    const QPointF end = centre + QPointF(qCos(a) * radius, -qSin(a) * radius);
    const QPointF tangent(-qSin(a), -qCos(a));
    const QPointF normal(qCos(a), -qSin(a));
    // `normal` is the outward radial direction and `tangent` runs along the circle. The head is 8
    // units wide across the arc's end.
    QPolygonF head({end - tangent * 4.5, end + normal * 4.0 + tangent * 1.0, end - normal * 4.0 + tangent * 1.0});
    p.setPen(pen(colour, 0.8));
    p.setBrush(colour);
    p.drawPolygon(head);
}

// ---- The tool bar and home page glyphs ---------------------------------------

void portSetup(QPainter& p)
{
    // Coordinates below are in the 32-unit grid of glyph. Parts drawn later cover earlier ones, so
    // the gear sits over the cable's end.
    serialConnector(p, QRectF(2, 7, 24, 12));
    cable(p, QPointF(14, 19), QPointF(8, 29));
    gear(p, QPointF(23.5, 23.5), 7.5, kBrandOrange);
}

void usbSetup(QPainter& p)
{
    usbPlug(p, QRectF(5, 3, 12, 26));
    gear(p, QPointF(23, 22), 7.5, kBrandOrange);
}

void connectDevice(QPainter& p)
{
    instrument(p, QRectF(15, 5, 15, 22));
    cable(p, QPointF(1, 25), QPointF(10, 16));
    plugEnd(p, QPointF(13, 16));
    // Connect and release differ only in where the cable ends and in the badge: a green check
    // here, a red cross there.
    badge(p, QPointF(7, 8), 5.5, kGreen, [](QPainter& q) { check(q, 2.6); });
}

void releaseDevice(QPainter& p)
{
    instrument(p, QRectF(15, 5, 15, 22));
    cable(p, QPointF(1, 27), QPointF(7, 20));
    plugEnd(p, QPointF(10, 20));
    badge(p, QPointF(7, 8), 5.5, kRed, [](QPainter& q) { cross(q, 2.3); });
}

void readDevice(QPainter& p)
{
    instrument(p, QRectF(2, 2, 15, 21));
    document(p, QRectF(17, 12, 13, 18));
    textLines(p, QRectF(19.5, 20, 7, 7), 3, QColor(150, 160, 172));
    // Read and write mirror each other. The arrow runs from the instrument to the sheet in blue
    // here, and from the sheet to the instrument in orange in writeDevice.
    arrow(p, QPointF(11, 20), QPointF(21, 27), kBrandBlue, 3.0);
}

void writeDevice(QPainter& p)
{
    document(p, QRectF(2, 12, 13, 18));
    textLines(p, QRectF(4.5, 20, 7, 7), 3, QColor(150, 160, 172));
    instrument(p, QRectF(15, 2, 15, 21));
    arrow(p, QPointF(9, 22), QPointF(20, 14), kBrandOrange, 3.0);
}

void readLogData(QPainter& p)
{
    document(p, QRectF(5, 2, 22, 28));
    chart(p, QRectF(9, 9, 13, 9));
    textLines(p, QRectF(9, 22, 13, 4), 2, QColor(150, 160, 172));
}

void newConfig(QPainter& p)
{
    document(p, QRectF(5, 2, 19, 26));
    textLines(p, QRectF(8, 10, 11, 9), 4, QColor(180, 186, 196));
    badge(p, QPointF(24, 24), 6.5, kBrandOrange, [](QPainter& q) { plus(q, 3.0); });
}

void leaveConfig(QPainter& p)
{
    document(p, QRectF(3, 2, 19, 26));
    textLines(p, QRectF(6, 10, 11, 9), 4, QColor(180, 186, 196));
    arrow(p, QPointF(15, 22), QPointF(30, 22), kRed, 3.2);
}

void loadConfig(QPainter& p)
{
    folder(p, QRectF(2, 9, 26, 20));
    arrow(p, QPointF(22, 16), QPointF(22, 2), kBrandBlue, 3.0);
}

// The save glyph is the floppy alone, filling 24 of the 32 units.
void saveConfig(QPainter& p) { floppy(p, QRectF(4, 4, 24, 24)); }

void factoryDefaults(QPainter& p)
{
    circularArrow(p, QPointF(16, 16), 11, kBrandBlue);
    // The gear is drawn after the arrow, inside its 11-unit circle.
    gear(p, QPointF(16, 16), 6, kBrandOrange);
}

void saveDefault(QPainter& p)
{
    floppy(p, QRectF(2, 2, 23, 23));
    star(p, QPointF(24, 24), 7.5, kYellow);
}

void loadDefault(QPainter& p)
{
    document(p, QRectF(4, 2, 19, 26));
    textLines(p, QRectF(7, 10, 11, 9), 4, QColor(180, 186, 196));
    star(p, QPointF(23, 23), 7.5, kYellow);
}

void about(QPainter& p)
{
    // The gradient's centre is up and to the left of the disc at (16, 16), which gives the disc a
    // highlight. The dot and bar drawn after it form a white "i".
    QRadialGradient disc(QPointF(12, 10), 18);
    disc.setColorAt(0, kBrandBlue.lighter(140));
    disc.setColorAt(1, kBrandBlue.darker(110));
    p.setPen(pen(kBrandBlue.darker(150), 1.0));
    p.setBrush(disc);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.2, 1.2);
}

// A short list of commands: a bullet and a line for each, the list's own sign for "more in here".
void moreCommands(QPainter& p)
{
    QLinearGradient sheet(QPointF(0, 4), QPointF(0, 28));
    sheet.setColorAt(0, kPaper);
    sheet.setColorAt(1, QColor(226, 232, 240));
    p.setPen(pen(QColor(120, 130, 142), 1.0));
    p.setBrush(sheet);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    // Rows sit at y = 10, 16 and 22. Only the first bullet is orange, and the last line is
    // shorter.
    for (int row = 0; row < 3; ++row) {
        const qreal y = 10 + row * 6;
        p.setPen(Qt::NoPen);
        p.setBrush(row == 0 ? kBrandOrange : kBrandBlue);
        p.drawEllipse(QPointF(9.5, y), 1.9, 1.9);
        p.setPen(pen(kInk, 2.0));
        p.drawLine(QPointF(13.5, y), QPointF(row == 2 ? 20.5 : 23.5, y));
    }
}

void restartDevice(QPainter& p)
{
    instrument(p, QRectF(9, 7, 14, 19));
    // Restart and reset share the drawing and differ only in the colour of the circling arrow.
    circularArrow(p, QPointF(16, 16), 14, kGreen);
}

void factoryReset(QPainter& p)
{
    instrument(p, QRectF(9, 7, 14, 19));
    circularArrow(p, QPointF(16, 16), 14, kBrandOrange);
}

// The Modbus state light: a lit bead, or a dark one when the port is closed.
void light(QPainter& p, const QColor& colour)
{
    // The gradient's centre is offset up and to the left like the highlight. The semi-transparent
    // white ellipse adds a reflection.
    QRadialGradient bead(QPointF(12.5, 11), 14);
    bead.setColorAt(0, colour.lighter(170));
    bead.setColorAt(0.45, colour);
    bead.setColorAt(1, colour.darker(170));
    p.setPen(pen(colour.darker(220), 1.6));
    p.setBrush(bead);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(12.5, 11.5), 4.5, 3.2);
}

// ---- Brand files --------------------------------------------------------------

QImage programIcon(int size)
{
    // The icon is drawn at its final size, without the enlargement that glyph uses.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    dialogs::drawDialMark(p, QRectF(0, 0, size, size));
    return image;
}

// The family list is a fallback: the first family found on the system is used.
QFont brandFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({"Verdana", "DejaVu Sans"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The maker's mark and name; `withProduct` adds the product line below.
QImage brandLogo(const QSize& size, bool withProduct)
{
    // Shrinks the mark and lettering together by 5% per pass until the mark, the gap of 0.15 of
    // the mark, and the wider of the two texts fit in 90% of the width. The loop also stops once
    // the mark is under 10. For 176 by 84 without the product line, the mark starts at 65.52, with
    // 22 px and 10 px fonts, aiming at 158.4.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = size.height();
    qreal mark = h * (withProduct ? 0.6 : 0.78);
    // Shrink mark and lettering together until the whole fits the width with a margin.
    QFont name;
    QFont line;
    qreal textWidth = 0;
    for (;;) {
        name = brandFont(static_cast<int>(mark * 0.34), true);
        line = brandFont(static_cast<int>(mark * 0.16), false);
        textWidth = std::max(QFontMetricsF(name).horizontalAdvance("VANDERMEER"),
                             QFontMetricsF(line).horizontalAdvance("FLOW INSTRUMENTS"));
        if (mark * 1.15 + textWidth <= size.width() * 0.9 || mark < 10) break;
        mark *= 0.95;
    }
    // With the product line the block starts at 10% of the height to leave room below. Without it
    // the mark is centred vertically.
    const qreal top = withProduct ? h * 0.1 : (h - mark) / 2;
    // The mark, gap and text together are centred horizontally.
    const qreal left = (size.width() - mark * 1.15 - textWidth) / 2;
    dialogs::drawDialMark(p, QRectF(left, top, mark, mark));
    const qreal textLeft = left + mark * 1.15;
    p.setFont(name);
    p.setPen(kBrandBlue);
    // The text boxes are 4 units wider than the measured text, which leaves slack against
    // clipping. The name fills the upper half of the mark's height, and the second line sits from
    // 56%.
    p.drawText(QRectF(textLeft, top + mark * 0.06, textWidth + 4, mark * 0.5), Qt::AlignLeft | Qt::AlignVCenter,
               "VANDERMEER");
    p.setFont(line);
    p.setPen(kBrandOrange.darker(110));
    p.drawText(QRectF(textLeft, top + mark * 0.56, textWidth + 4, mark * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               "FLOW INSTRUMENTS");
    if (withProduct) {
        p.setPen(pen(QColor(210, 216, 224), 1.0));
        // A divider at 80% of the height, from 12% to 88% of the width. Below it the product line
        // is set in a font 7.5% of the height.
        p.drawLine(QPointF(size.width() * 0.12, h * 0.8), QPointF(size.width() * 0.88, h * 0.8));
        p.setFont(brandFont(static_cast<int>(h * 0.075), false));
        p.setPen(QColor(90, 98, 110));
        p.drawText(QRectF(0, h * 0.82, size.width(), h * 0.16), Qt::AlignCenter,
                   "Flow computers - Batch controllers - Totalizers");
    }
    return image;
}

// Three instrument fronts for "every series", as no model is chosen yet.
QImage allSeries()
{
    // RGB32 without alpha, since the result is written as JPEG. The three fronts sit at x = 8, 60
    // and 112, each 46 wide, and the middle one is raised 10 pixels.
    QImage image(167, 167, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const char* letters[] = {"R", "S", "T"};
    for (int i = 0; i < 3; ++i) {
        const QRectF body(8 + i * 52, 34 + (i == 1 ? -10 : 0), 46, 74);
        // save and restore keep the pen and brush that instrument sets from carrying into the
        // letters.
        p.save();
        instrument(p, body);
        p.restore();
        p.setFont(brandFont(15, true));
        p.setPen(kBrandBlue);
        p.drawText(QRectF(body.left(), body.bottom() + 6, body.width(), 22), Qt::AlignCenter, letters[i]);
    }
    p.setFont(brandFont(12, false));
    p.setPen(QColor(90, 98, 110));
    p.drawText(QRectF(0, 140, 167, 22), Qt::AlignCenter, "All series");
    return image;
}

// The parent folder is created first, so a fresh output folder works. A failure is reported on
// stderr and returned rather than thrown, so the caller can continue with the remaining pictures.
bool save(const QImage& image, const QString& path, const char* format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, format);
    // Quality 92 applies only to JPEG; other formats keep the writer's defaults.
    if (QByteArray(format) == "jpg") writer.setQuality(92);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// BMP keeps no transparency: the home page icons sit on white.
QImage onWhite(const QImage& image)
{
    // Drawing onto a white RGB32 image blends the transparent edges against white, so the BMP has
    // no dark fringes where alpha would have been.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    return flat;
}

}  // namespace

// Every picture of the folder read back from its file, side by side at twice the size, to look at.
bool contactSheet(const QString& img, const QString& out)
{
    // Files are listed subfolder by subfolder in this fixed order, and by name within each. .txt
    // files are skipped.
    QStringList files;
    for (const char* sub : {"toolbar", "icons", "modbus", "5", "units"})
        for (const QString& name : QDir(img + "/" + sub).entryList(QDir::Files, QDir::Name))
            if (!name.endsWith(".txt")) files << img + "/" + sub + "/" + name;
    QImage sheet(1200, 900, QImage::Format_RGB32);
    sheet.fill(QColor(236, 238, 240));
    QPainter p(&sheet);
    p.setFont(brandFont(10, false));
    int x = 10;
    int y = 10;
    int rowHeight = 0;
    for (const QString& file : files) {
        QImageReader reader(file);
        // Reading by content rather than by suffix also handles files whose suffix does not match
        // their format.
        reader.setDecideFormatFromContent(true);
        QImage image = reader.read();
        // Files that cannot be read are skipped instead of ending the sheet.
        if (image.isNull()) continue;
        // Images up to 64 pixels wide are doubled with the fast transformation, so each pixel
        // stays a crisp block.
        if (image.width() <= 64) image = image.scaled(image.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
        // Each cell is at least 110 pixels wide, so the file name under a small picture has room.
        const int w = std::max(image.width(), 110);
        // When a picture would pass the right edge, a new row starts below the tallest picture of
        // the current row, plus 24 pixels for the names.
        if (x + w > sheet.width()) {
            x = 10;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        p.drawImage(x, y, image);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + image.height() + 2, w, 16), Qt::AlignLeft, QFileInfo(file).fileName());
        x += w + 12;
        rowHeight = std::max(rowHeight, image.height());
    }
    p.end();
    // The result is the result of writing the sheet; a skipped file does not change it.
    return sheet.save(out);
}

int main(int argc, char** argv)
{
    // A QGuiApplication must exist before fonts and text painting are used. The offscreen platform
    // from the usage notes lets this run without a display.
    QGuiApplication application(argc, argv);
    // The sheet mode only reads the folder and draws nothing into it.
    if (argc == 4 && QByteArray(argv[2]) == "--sheet")
        return contactSheet(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    // Desktop icon mode writes only the program icon, one PNG per size, into the given folder.
    if (argc == 3 && QByteArray(argv[1]) == "--desktop-icons") {
        // The sizes of the freedesktop icon theme a menu or file manager asks for.
        bool ok = true;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            ok &= save(programIcon(size), QString::fromLocal8Bit(argv[2]) + QString("/setwright-%1.png").arg(size), "png");
        return ok ? 0 : 1;
    }
    // Any other argument count, or misplaced flags, prints the usage and exits with 2, which is
    // distinct from the 1 used when writing fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s IMG-FOLDER [--sheet OUT.png] | --desktop-icons FOLDER\n", argv[0]);
        return 2;
    }
    const QString img = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    // Each tool bar glyph is a 32-pixel PNG with a transparent background, named after its
    // command.
    const std::pair<const char*, Drawing> toolbar[] = {
        {"port-setup", portSetup},         {"connect-device", connectDevice}, {"release-device", releaseDevice},
        {"read-device", readDevice},       {"write-device", writeDevice},     {"read-log-data", readLogData},
        {"new-config", newConfig},         {"leave-config", leaveConfig},     {"load-config", loadConfig},
        {"save-config", saveConfig},       {"factory-defaults", factoryDefaults}, {"save-default", saveDefault},
        {"load-default", loadDefault},     {"about", about},                 {"more-commands", moreCommands},
    };
    // ok &= save(...) still writes every picture after a failure. The exit code is 1 if any write
    // failed.
    for (const auto& [name, draw] : toolbar) ok &= save(glyph(draw), img + "/toolbar/" + name + ".png", "png");

    // The home page file names are used as given, spaces included. Each picture is flattened onto
    // white for BMP.
    const std::pair<const char*, Drawing> home[] = {
        {"config usb5_whiteBG.bmp", usbSetup},       {"connect device5_whiteBG.bmp", connectDevice},
        {"data readout_whiteBG.bmp", readDevice},    {"data write_whiteBG.bmp", writeDevice},
        {"Read log data.bmp", readLogData},          {"new file_whiteBG.bmp", newConfig},
        {"restartdevice.bmp", restartDevice},        {"factoryreset.bmp", factoryReset},
    };
    for (const auto& [name, draw] : home) ok &= save(onWhite(glyph(draw)), img + "/icons/" + name, "bmp");

    const std::pair<const char*, QColor> lights[] = {
        {"light-off", QColor(60, 60, 60)}, {"light-ok", kGreen}, {"light-busy", kYellow}, {"light-failed", kRed}};
    // The lights are drawn at 16 pixels. The init-capture copies `colour` into the lambda, because
    // a structured binding cannot be captured directly in C++17.
    for (const auto& [name, colour] : lights)
        ok &= save(glyph([colour = colour](QPainter& p) { light(p, colour); }, 16), img + "/modbus/" + name + ".png", "png");

    // The program icon is written at 32 and at 128 pixels in ICO format.
    ok &= save(programIcon(32), img + "/5/icon.ico", "ico");
    ok &= save(programIcon(128), img + "/5/icon_large.ico", "ico");
    // The small logo has no product line. The large one, 380 by 180, adds it below the divider.
    ok &= save(brandLogo(QSize(176, 84), false), img + "/5/logo_ID.png", "png");
    ok &= save(brandLogo(QSize(380, 180), true), img + "/5/logo.jpg", "jpg");
    ok &= save(allSeries(), img + "/units/all-series.jpg", "jpg");
    return ok ? 0 : 1;
}
