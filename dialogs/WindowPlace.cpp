#include "dialogs/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace dialogs {

QRect besideRect(const QRect& owner, const QSize& size, const QRect& area)
{
    QRect placed(QPoint(0, 0), size.boundedTo(area.size()));
    const int roomRight = area.right() - owner.right();
    const int roomLeft = owner.left() - area.left();
    if (roomRight >= placed.width()) placed.moveLeft(owner.right() + 1);
    else if (roomLeft >= placed.width()) placed.moveRight(owner.left() - 1);
    else if (roomRight >= roomLeft) placed.moveRight(area.right());
    else placed.moveLeft(area.left());
    // An owner partly or wholly off the screens does not take the list with it.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(owner.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

void placeBeside(QWidget& window, const QWidget& owner)
{
    const QRect ownerFrame = owner.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(ownerFrame.center());
    if (screen == nullptr) screen = owner.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame's extra (title bar, borders) is the window manager's; the size asked for is the window's own.
    const QSize extra = window.frameGeometry().size() - window.size();
    const QRect frame = besideRect(ownerFrame, window.size() + extra, screen->availableGeometry());
    window.resize(frame.size() - extra);
    window.move(frame.topLeft());
}

namespace {

constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 200;
// The part of a frame's top a person needs to take it: a title bar's height and some width.
constexpr int kGripHeight = 24;
constexpr int kGripWidth = 100;

int clampInto(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

enum class Side { Below, Right, Left, Above };

QRect band(Side side, const QRect& owner, const QRect& area)
{
    switch (side) {
    case Side::Below: return QRect(QPoint(area.left(), owner.bottom() + 1), area.bottomRight());
    case Side::Right: return QRect(QPoint(owner.right() + 1, area.top()), area.bottomRight());
    case Side::Left: return QRect(area.topLeft(), QPoint(owner.left() - 1, area.bottom()));
    case Side::Above: return QRect(area.topLeft(), QPoint(area.right(), owner.top() - 1));
    }
    return {};
}

// The frame in the band, as near the owner as it can be, lined up with its edge.
QRect placeIn(Side side, const QRect& room, const QRect& owner, const QSize& size)
{
    QRect frame(QPoint(), size);
    const bool vertical = side == Side::Below || side == Side::Above;
    const int x = vertical ? clampInto(owner.left(), size.width(), room.left(), room.right())
                           : (side == Side::Right ? room.left() : room.right() - size.width() + 1);
    const int y = vertical ? (side == Side::Below ? room.top() : room.bottom() - size.height() + 1)
                           : clampInto(owner.top(), size.height(), room.top(), room.bottom());
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}

}  // namespace

QRect firstPlaceNear(const QRect& owner, int keepClearTo, const QSize& wanted, const QRect& area)
{
    const QSize size = wanted.boundedTo(area.size());
    const QSize least(std::min(size.width(), kMinimumWidth), std::min(size.height(), kMinimumHeight));
    QRect best;
    for (const Side side : {Side::Below, Side::Right, Side::Left, Side::Above}) {
        const QRect room = band(side, owner, area);
        if (room.width() < least.width() || room.height() < least.height()) continue;
        const QRect frame = placeIn(side, room, owner, size.boundedTo(room.size()));
        if (frame.size() == size) return frame;
        if (best.isNull() || frame.width() * frame.height() > best.width() * best.height()) best = frame;
    }
    if (!best.isNull()) return best;
    // No room beside the window: over its lower part, which leaves its tool bar and menus in reach.
    const int top = std::max(area.bottom() - size.height() + 1, std::min(keepClearTo + 1, area.bottom() - least.height() + 1));
    QRect frame(QPoint(clampInto(owner.left(), size.width(), area.left(), area.right()), top),
                QSize(size.width(), area.bottom() - top + 1));
    return frame;
}

bool placeOnScreens(const QRect& frame, const QList<QRect>& screens)
{
    const QRect grip(frame.topLeft(), QSize(frame.width(), kGripHeight));
    const int wanted = std::min(frame.width(), kGripWidth);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect shared = grip.intersected(screen);
        return shared.width() >= wanted && shared.height() >= std::min(kGripHeight, 8) && shared.top() == grip.top();
    });
}


std::string keptPlace(const QWidget& window)
{
    return window.saveGeometry().toBase64().toStdString();
}

namespace {

// A kept size smaller than this is no place a person left the window in: a hand-edited or spoilt value.
constexpr int kLeastKeptWidth = 200;
constexpr int kLeastKeptHeight = 120;

// Earlier versions kept "x,y,width,height": the frame's corner and the inner size.
std::optional<QRect> oldKeptPlace(const QString& kept)
{
    const QStringList parts = kept.split(',');
    if (parts.size() != 4) return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (values[2] < kLeastKeptWidth || values[3] < kLeastKeptHeight) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    return areas;
}

}  // namespace

bool restoreKeptPlace(QWidget& window, const std::string& kept)
{
    const QString text = QString::fromStdString(kept).trimmed();
    if (text.isEmpty()) return false;
    const QList<QRect> screens = screenAreas();
    if (const std::optional<QRect> old = oldKeptPlace(text)) {
        if (!placeOnScreens(*old, screens)) return false;
        window.resize(old->size());
        window.move(old->topLeft());
        return true;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    const QRect before = window.geometry();
    // Qt moves a place kept on a screen that is gone onto one there is. A record cut short can still be
    // taken by Qt as a window of no size; that, and a window still out of reach, goes back where it was,
    // for the caller to place it.
    if (!window.restoreGeometry(*decoded)) return false;
    const bool usable = window.width() >= kLeastKeptWidth && window.height() >= kLeastKeptHeight;
    if (usable && placeOnScreens(window.frameGeometry(), screens)) return true;
    window.setGeometry(before);
    return false;
}

}  // namespace dialogs
