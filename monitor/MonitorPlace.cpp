/*
 * Works out where the monitor's frame goes and whether a frame kept from earlier can still be
 * reached on the screens there are now. firstMonitorPlace tries a band on each side of the owner
 * in a fixed order (below, right, left, above), places the frame in each band with placeIn, and
 * takes the first band where the whole size fits, else the largest partial fit. With no usable
 * band it covers the owner's lower part. placeOnScreens looks only at a strip along the frame's
 * top, where it is dragged. Nothing is shared between calls.
 */
#include "monitor/MonitorPlace.h"

#include <algorithm>

namespace monitor {
namespace {

constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 200;
// The part of a frame's top a person needs to take it: a title bar's height and some width.
constexpr int kGripHeight = 24;
constexpr int kGripWidth = 100;

// Gives the start at which a span of `length` ends no later than `high`, but never starts before
// `low`; when the span is longer than the range, `low` wins and the span runs past `high`.
// Example: start 900, length 300, low 0, high 1023 gives min(900, 724) = 724.
int clampInto(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

enum class Side { Below, Right, Left, Above };

// The whole strip of the area on one side of the owner; the ±1 comes from QRect's inclusive right
// and bottom. An owner reaching past the area's edge leaves a band of no size, which
// firstMonitorPlace skips as too small.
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
    // Along the side the frame starts level with the owner's left or top edge, clamped into the
    // band; across the side it touches the owner.
    const int x = vertical ? clampInto(owner.left(), size.width(), room.left(), room.right())
                           : (side == Side::Right ? room.left() : room.right() - size.width() + 1);
    const int y = vertical ? (side == Side::Below ? room.top() : room.bottom() - size.height() + 1)
                           : clampInto(owner.top(), size.height(), room.top(), room.bottom());
    frame.moveTopLeft(QPoint(x, y));
    return frame;
}

}  // namespace

QRect firstMonitorPlace(const QRect& owner, int keepClearTo, const QSize& wanted, const QRect& area)
{
    const QSize size = wanted.boundedTo(area.size());
    // The smallest band worth using: the minimum, or the whole size when that is smaller. Example:
    // wanted 800x600 on a 1920x1080 area gives size 800x600 and least 400x200.
    const QSize least(std::min(size.width(), kMinimumWidth), std::min(size.height(), kMinimumHeight));
    QRect best;
    for (const Side side : {Side::Below, Side::Right, Side::Left, Side::Above}) {
        const QRect room = band(side, owner, area);
        if (room.width() < least.width() || room.height() < least.height()) continue;
        const QRect frame = placeIn(side, room, owner, size.boundedTo(room.size()));
        if (frame.size() == size) return frame;
        // The comparison is strict, so on equal areas the earlier side in the order keeps the
        // place.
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
    // A frame only counts as reachable when a single screen holds at least min(width, 100) pixels
    // of this strip and at least 8 rows of it. The strip's top must also lie on that screen.
    // Example: a frame 1000 wide at x = -950 shares 50 pixels with a screen starting at x = 0, so
    // it fails.
    const QRect grip(frame.topLeft(), QSize(frame.width(), kGripHeight));
    const int wanted = std::min(frame.width(), kGripWidth);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect shared = grip.intersected(screen);
        return shared.width() >= wanted && shared.height() >= std::min(kGripHeight, 8) && shared.top() == grip.top();
    });
}

}  // namespace monitor
