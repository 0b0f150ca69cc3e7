/*
 * Paints the status strip's two panels itself: the light as a picture or a filled circle, and the
 * port as centred text on a coloured background. Each setter repaints only when something the
 * panel shows has changed.
 */
#include "portsetup/StatusPanels.h"

#include <algorithm>

#include <QPainter>

namespace modbus {

void LightPanel::SetLight(const QColor& colour, const QPixmap& picture)
{
    // A pixmap's cache key stands for its contents, so setting the same colour and picture again
    // schedules no repaint.
    if (colour == colour_ && picture.cacheKey() == picture_.cacheKey()) return;
    colour_ = colour;
    picture_ = picture;
    update();
}

void LightPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPoint centre = rect().center();
    if (!picture_.isNull()) {
        const QSize size = picture_.deviceIndependentSize().toSize();
        painter.drawPixmap(centre.x() - size.width() / 2 + 1, centre.y() - size.height() / 2 + 1, picture_);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour_.darker(160), 1));
    painter.setBrush(colour_);
    // A 12-pixel circle whose box starts 5.5 pixels left of and above the centre.
    painter.drawEllipse(QRectF(centre.x() - 5.5, centre.y() - 5.5, 12, 12));
}

void PortPanel::SetText(const QString& text)
{
    // The accessible name is still empty on the first call, so even the default text "COMx" gets
    // its name once.
    if (text == text_ && !accessibleName().isEmpty()) return;
    text_ = text;
    // Drawn, not a label: a screen reader learns the port from the name alone.
    setAccessibleName(QStringLiteral("Port: ") + (text == QStringLiteral("----") ? QStringLiteral("none") : text));
    fitWidth();
    update();
}

void PortPanel::SetAskedWidth(int width)
{
    askedWidth_ = width;
    fitWidth();
}

// For example, an asked width of 60 and a text 90 pixels wide give 98, while a short name keeps
// the asked 60.
void PortPanel::fitWidth()
{
    // Drawn centred: a text wider than the panel loses both its ends ("p://127.0.0.1:40").
    setFixedWidth(std::max(askedWidth_, fontMetrics().horizontalAdvance(text_) + 8));
}

void PortPanel::SetColours(const QColor& background, const QColor& foreground)
{
    if (background == background_ && foreground == foreground_) return;
    background_ = background;
    foreground_ = foreground;
    update();
}

void PortPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An invalid colour, which the fields hold until SetColours gives one, paints in the palette's
    // button colours instead.
    painter.fillRect(rect(), background_.isValid() ? background_ : palette().color(QPalette::Button));
    painter.setPen(foreground_.isValid() ? foreground_ : palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace modbus
