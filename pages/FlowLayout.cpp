/*
 * Places items in rows from left to right and starts a new row when the next item's size hint
 * would pass the right edge. One routine, arrange, both measures and places. heightForWidth calls
 * it with apply false to learn the height a width needs, and setGeometry calls it with apply true
 * to move the items. The layout owns its items: takeAt hands one back to the caller, and the
 * destructor deletes any that are still held.
 */
#include "pages/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int margin, int spacing) : QLayout(parent), spacing_(spacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int FlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_.at(index) : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item in each direction, not a whole row, so any width that
    // holds one item is accepted.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        // Hidden items take neither space nor spacing.
        if (item->isEmpty()) continue;
        const QSize size = item->sizeHint();
        // A row wraps only once it already holds an item, so an item wider than the area gets a
        // row of its own instead of leaving an empty row. The +1 is needed because QRect::right is
        // the last pixel inside. Example: for an area spanning 8..107 with x at 60, an item 50
        // wide gives 110 > 108, so it wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing_;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing_;
        rowHeight = std::max(rowHeight, size.height());
    }
    // y began at rect.y() plus the top margin, so the result is top margin + rows + bottom margin.
    // Example: margins of 8 and one row 20 high give 36.
    return y + rowHeight - rect.y() + m.bottom();
}
