/*
 * Draws the band above the results: a title and a wrapping description stacked on the left, and a
 * plain-text count on the right. show_mode fills the title and description for one of two scan
 * modes. It also sets the "look" property that the style sheet matches to colour the band, and
 * empties the count, which show_count fills later.
 */
#include "section_header.h"

#include "fonts.h"
#include "grid_cell.h"
#include "style.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vazere {

SectionHeader::SectionHeader(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("scan_header_frame"));
    auto* grid = tight_layout<QGridLayout>(this);
    // Column 0 takes all spare width, so the count keeps only the width it needs at the right
    // edge.
    grid->setColumnStretch(0, 1);

    auto* text_block = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(text_block);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("scan_header_title"));
    title_->setFont(pixel_font(14, true));
    stack->addWidget(title_);
    stack->addSpacing(2);
    description_ = new QLabel;
    description_->setObjectName(QStringLiteral("scan_header_desc"));
    description_->setFont(pixel_font(11));
    description_->setWordWrap(true); // lets the window narrow without cutting the text off
    stack->addWidget(description_);
    place(grid, text_block, 0, 0, {12, 10, 12, 10});

    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("scan_header_count"));
    count_->setFont(pixel_font(13, true));
    count_->setTextFormat(Qt::PlainText);
    place(grid, count_, 0, 1, {16, 10, 16, 10}, Qt::AlignRight | Qt::AlignVCenter);
}

void SectionHeader::show_mode(ScanMode mode) {
    const bool ai = mode == ScanMode::ai;
    setProperty("look", ai ? QStringLiteral("ai") : QStringLiteral("npm"));
    // The style sheet does not notice a changed dynamic property by itself, so the band is
    // polished again to pick up the npm or ai colour.
    restyle(this);
    if (ai) {
        title_->setText(tr("AI Tools Cleanup"));
        description_->setText(tr("Identify and remove cache, logs, and configs left by AI "
                                 "assistants (Gemini, Claude, Cursor...)."));
    } else {
        title_->setText(tr("NPM Modules Cleanup"));
        description_->setText(
            tr("Free up space by removing heavy node_modules directories from web projects."));
    }
    clear_count();
}

// "%n" with the count makes tr choose the plural form; for example, 1 gives the singular where a
// translation has one.
void SectionHeader::show_count(int count) {
    count_->setText(tr("%n items", nullptr, count));
}

void SectionHeader::clear_count() {
    count_->clear();
}

} // namespace vazere
