/*
 * Places a widget in a grid inside a cell whose margins give the spacing around it. The cell
 * follows its content's visibility, so a hidden widget leaves neither its margins nor a gap in the
 * grid.
 */
#include "grid_cell.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace vazere {

namespace {

// The cell around one content widget; it is shown and hidden together with its content.
class GridCell : public QWidget {
public:
    GridCell(QWidget* content, QMargins spacing, Qt::Alignment alignment) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(spacing);
        layout->setSpacing(0);
        layout->addWidget(content, 0, alignment);
        // Explicit hide() and show() on the content send HideToParent and ShowToParent, which the
        // filter mirrors onto the cell.
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::HideToParent) {
            hide();
        } else if (event->type() == QEvent::ShowToParent) {
            show();
        }
        // The base returns false, so the content still receives the event.
        return QWidget::eventFilter(watched, event);
    }
};

} // namespace

void place(QGridLayout* grid, QWidget* content, int row, int column, QMargins spacing,
           Qt::Alignment alignment, int row_span, int column_span) {
    grid->addWidget(new GridCell(content, spacing, alignment), row, column, row_span, column_span);
}

} // namespace vazere
