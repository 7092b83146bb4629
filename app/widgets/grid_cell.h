#pragma once

#include <QMargins>
#include <Qt>

class QGridLayout;
class QWidget;

namespace vazere {

// A layout of `owner` with no margins and no spacing of its own: the spacing of its cells is
// given cell by cell, as place() does.
template <typename Layout> Layout* tight_layout(QWidget* owner) {
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Puts `content` into a cell of `grid` with `spacing` around it (left, top, right, bottom).
// The spacing is part of the cell, not of the content: hiding the content hides the whole cell,
// so a hidden widget takes no space and comes back into the same cell with the same spacing.
// An empty `alignment` lets the content fill the cell. Hide the content after placing it.
void place(QGridLayout* grid, QWidget* content, int row, int column, QMargins spacing,
           Qt::Alignment alignment = {}, int row_span = 1, int column_span = 1);

// As place(), but where the column is shorter than its content asks for, the spacing above and
// below gives way (down to a quarter) before the content shrinks. At its asked-for height and
// above, the cell is exactly as place() makes it.
void place_elastic(QGridLayout* grid, QWidget* content, int row, int column, QMargins spacing,
                   Qt::Alignment alignment = {});

} // namespace vazere
