/*
 * Places controls from left to right and breaks to a new line when the next one would pass the
 * right edge. One routine, arrange, does both the measuring for heightForWidth and the placing for
 * setGeometry, so the height promised and the height used come from the same rules. Hidden
 * controls count as empty and take neither room nor spacing.
 */
#include "ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace brindle {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

// The layout owns its items, so they are deleted here; takeAt returns null once the list is empty,
// which ends the loop. Deleting a widget's item leaves the widget itself alone.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacings(int horizontal, int vertical) {
    _horizontal = horizontal;
    _vertical = vertical;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
    invalidate();
}

// The caller owns the item it gets back. An index out of range gives null, as Qt expects of a
// layout.
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? _horizontal : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// In an area 100 wide with a spacing of 8, three controls 40 wide would start at 0, 48 and 96; the
// third would end at 136, so it opens a second line.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        int x;
        int width;
        int height;
    };
    QList<Placed> line;
    int y = area.y();
    int lineHeight = 0;
    // Each line's controls centred on it, as a row of a box layout would have them.
    const auto endLine = [&] {
        if (apply)
            for (const Placed& placed : std::as_const(line))
                placed.item->setGeometry(QRect(placed.x, y + (lineHeight - placed.height) / 2,
                                               placed.width, placed.height));
        y += lineHeight + _vertical;
        line.clear();
        lineHeight = 0;
    };
    int x = area.x();
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) continue;
        // A control wider than the line gets the line, and no more.
        const int width = std::min(item->sizeHint().width(), std::max(area.width(), 0));
        // The first control of a line is placed without this test, so no line is ever left empty.
        if (!line.isEmpty() && x + width > area.x() + area.width()) {
            endLine();
            x = area.x();
        }
        const int height =
            item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        line.append({item, x, width, height});
        lineHeight = std::max(lineHeight, height);
        x += width + _horizontal;
    }
    if (line.isEmpty()) return 0;
    endLine();
    return y - _vertical - rect.y() + contentsMargins().bottom();
}

} // namespace brindle
