// The program's own mark, drawn rather than shipped, so the splash always has
// a logo even when the brand folder has none. The picture tool draws the
// brand's files with the same strokes.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace dialogs {

// The brand's blue and orange (the splash background and the program name).
inline const QColor kBrandBlue{0, 108, 171};
inline const QColor kBrandOrange{255, 116, 0};

// A round dial with a scale, a needle and a flow wave, filling `area` (kept square, centred).
void drawDialMark(QPainter& painter, const QRectF& area);
// The mark and the word "Setwright" beside it, on a transparent ground.
QPixmap builtinLogo(const QSize& size);

}  // namespace dialogs
