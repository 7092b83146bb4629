/*
 * Shows a centred line of text over a thin bar while long work runs. show_moving reveals the block
 * with a bar that runs without an end. prepare_count turns the bar into a counter from 0 to a
 * total. show_step and show_count then change the text and the position, and finish hides the
 * block again. The bar's range decides its kind: (0, 0) runs endlessly, and any other range
 * counts.
 */
#include "progress_block.h"

#include "eliding_label.h"
#include "fonts.h"
#include "grid_cell.h"

#include <QGridLayout>
#include <QProgressBar>

namespace vazere {

ProgressBlock::ProgressBlock(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progress_container"));
    auto* grid = tight_layout<QGridLayout>(this);
    grid->setColumnStretch(0, 1);

    // A long path is shortened in its middle rather than widening the window.
    label_ = new ElidingLabel(Qt::ElideMiddle);
    label_->setObjectName(QStringLiteral("progress_label"));
    label_->setFont(pixel_font(10, false, true));
    label_->setAlignment(Qt::AlignCenter);
    place(grid, label_, 0, 0, {0, 0, 0, 2});

    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("progress_bar"));
    bar_->setFixedHeight(10);
    bar_->setTextVisible(false);
    bar_->setRange(0, 1); // still; a range of (0, 0) sets it moving
    bar_->setValue(0);
    place(grid, bar_, 1, 0, {10, 0, 10, 5});
    hide();
}

void ProgressBlock::show_moving(const QString& text) {
    label_->setText(text);
    show();
    bar_->setRange(0, 0);
}

void ProgressBlock::prepare_count(int total) {
    // This replaces the endless range that show_moving set, so call it after show_moving; it
    // leaves the block visible or hidden as it was.
    bar_->setRange(0, total);
    bar_->setValue(0);
    label_->clear();
}

void ProgressBlock::show_step(const QString& text) {
    label_->setText(text);
}

void ProgressBlock::show_count(int value) {
    bar_->setValue(value);
}

void ProgressBlock::finish() {
    // This returns the bar to the constructor's still (0, 1) range, so the next show starts from
    // rest.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    hide();
}

} // namespace vazere
