/*
 * Places items left to right and wraps to a new line when the next item would pass the right edge.
 * A single routine, arrange, both measures the height for a width and sets the items' geometry, so
 * heightForWidth reports exactly what setGeometry lays out. Items keep their size hints, and empty
 * items are skipped everywhere. The layout deletes its items when it is destroyed.
 */
#include "flow_layout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace vazere {

FlowLayout::FlowLayout(QWidget* owner, int least_width, int horizontal_gap, int vertical_gap)
    : QLayout(owner), least_width_(least_width), horizontal_gap_(horizontal_gap),
      vertical_gap_(vertical_gap) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

int FlowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width, 0), false) + margins.top() + margins.bottom();
}

QSize FlowLayout::minimumSize() const {
    const QMargins margins = contentsMargins();
    int widest = 0;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            widest = std::max(widest, item->minimumSize().width());
        }
    }
    // The least width is that of the widest single item, since each item must fit on a line alone,
    // but never below least_width_. The least height is the wrapped height at that width.
    const int width = std::max(least_width_, widest + margins.left() + margins.right());
    return {width, heightForWidth(width)};
}

QSize FlowLayout::sizeHint() const {
    // Every item on one line.
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? horizontal_gap_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    // minimumSize is never narrower than least_width_, so the bound leaves least_width_ as the
    // only floor on the width; the height gets no floor.
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom())
        .expandedTo(minimumSize().boundedTo(QSize(least_width_, 0)));
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int line_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // Wraps only when the line already holds an item, so an item wider than the area still
        // gets a line of its own. Example: area 100 wide, items 60 and 50 with a gap of 8; the
        // second would end at 118, so it moves down.
        if (x > area.x() && x + size.width() > area.x() + area.width()) {
            x = area.x();
            y += line_height + vertical_gap_;
            line_height = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), size));
        }
        x += size.width() + horizontal_gap_;
        line_height = std::max(line_height, size.height());
    }
    // Height from the area's top to the bottom of the last line; 0 when no item is visible.
    return y + line_height - area.y();
}

} // namespace vazere
