/*
 * Wraps each placed widget in a cell widget whose layout puts the spacing around it, so the grid
 * sees spacing and content as one item. The cell hides and shows with its content. In an elastic
 * cell given less height than it asks for, the top and bottom spacing shrink by the same share,
 * down to a quarter, while the content keeps its height.
 */
#include "grid_cell.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <memory>

namespace vazere {

namespace {

// Lays out one content widget with spacing around it. Elastic spacing above and below is given up
// first when the cell gets less height than it asks for, down to a quarter of it, so that the
// content itself never shrinks or overflows the cell.
class CellLayout : public QLayout {
public:
    CellLayout(QWidget* owner, QWidget* content, QMargins spacing, Qt::Alignment alignment, bool elastic)
        : QLayout(owner), spacing_(spacing), elastic_(elastic) {
        setContentsMargins(0, 0, 0, 0);
        // Makes the content a child of the owner; its single item is held in item_ rather than in
        // a list.
        addChildWidget(content);
        item_ = std::make_unique<QWidgetItemV2>(content);
        item_->setAlignment(alignment);
    }

    void addItem(QLayoutItem*) override {} // one content only, given at construction
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_.get() : nullptr; }
    QLayoutItem* takeAt(int index) override { return index == 0 ? item_.release() : nullptr; }
    Qt::Orientations expandingDirections() const override { return item_->expandingDirections(); }

    QSize sizeHint() const override { return item_->sizeHint() + outer(1.0); }
    // An elastic cell may shrink to a quarter of its vertical spacing; the horizontal spacing is
    // always counted whole.
    QSize minimumSize() const override { return item_->minimumSize() + outer(elastic_ ? MIN_SHARE : 1.0); }
    QSize maximumSize() const override {
        // Clamped so that adding the spacing to an unbounded content maximum cannot pass Qt's
        // largest widget size.
        return (item_->maximumSize() + outer(1.0)).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    bool hasHeightForWidth() const override { return item_->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        // The content is given the width less the side spacing; the top and bottom spacing are
        // added back in full.
        return item_->heightForWidth(width - spacing_.left() - spacing_.right()) + spacing_.top() +
               spacing_.bottom();
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const int vertical = spacing_.top() + spacing_.bottom();
        const int content = item_->hasHeightForWidth()
                                ? item_->heightForWidth(rect.width() - spacing_.left() - spacing_.right())
                                : item_->sizeHint().height();
        double share = 1.0;
        // Example: content 40 high, spacing 10 above and below, cell 30 high. The share is (30 -
        // 40) / 20 = -0.5, clamped to 0.25, giving 2 pixels at top and bottom and leaving the
        // content 26 high.
        if (elastic_ && vertical > 0 && rect.height() < content + vertical) {
            share = std::clamp(double(rect.height() - content) / vertical, MIN_SHARE, 1.0);
        }
        // Truncated the same way as in outer(), so the spacing used here matches what minimumSize
        // counted.
        const int top = static_cast<int>(spacing_.top() * share);
        const int bottom = static_cast<int>(spacing_.bottom() * share);
        item_->setGeometry(rect.adjusted(spacing_.left(), top, -spacing_.right(), -bottom));
    }

private:
    static constexpr double MIN_SHARE = 0.25;

    QSize outer(double vertical_share) const {
        return {spacing_.left() + spacing_.right(), static_cast<int>(spacing_.top() * vertical_share) +
                                                        static_cast<int>(spacing_.bottom() * vertical_share)};
    }

    QMargins spacing_;
    bool elastic_;
    std::unique_ptr<QLayoutItem> item_;
};

// The cell around one content widget; it is shown and hidden together with its content.
class GridCell : public QWidget {
public:
    GridCell(QWidget* content, QMargins spacing, Qt::Alignment alignment, bool elastic) {
        new CellLayout(this, content, spacing, alignment, elastic);
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // These events come from hiding or showing the content itself, and the cell follows them;
        // the event is passed on, never consumed.
        if (event->type() == QEvent::HideToParent) {
            hide();
        } else if (event->type() == QEvent::ShowToParent) {
            show();
        }
        return QWidget::eventFilter(watched, event);
    }
};

} // namespace

void place(QGridLayout* grid, QWidget* content, int row, int column, QMargins spacing,
           Qt::Alignment alignment, int row_span, int column_span) {
    grid->addWidget(new GridCell(content, spacing, alignment, false), row, column, row_span, column_span);
}

void place_elastic(QGridLayout* grid, QWidget* content, int row, int column, QMargins spacing,
                   Qt::Alignment alignment) {
    // An elastic cell always spans a single row and column.
    grid->addWidget(new GridCell(content, spacing, alignment, true), row, column);
}

} // namespace vazere
