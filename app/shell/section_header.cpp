// Scan mode: the section header that follows it.

#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "vazere_cleaner_app.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vazere {

void VazereCleanerApp::build_section_header(QGridLayout* main_grid) {
    scan_header_frame = new QFrame;
    scan_header_frame->setObjectName(QStringLiteral("scan_header_frame"));
    auto* grid = tight_layout<QGridLayout>(scan_header_frame);
    grid->setColumnStretch(0, 1);

    auto* text_block = new QWidget;
    auto* stack = tight_layout<QVBoxLayout>(text_block);
    scan_header_title = new QLabel;
    scan_header_title->setObjectName(QStringLiteral("scan_header_title"));
    scan_header_title->setFont(pixel_font(14, true));
    stack->addWidget(scan_header_title);
    stack->addSpacing(2);
    scan_header_desc = new QLabel;
    scan_header_desc->setObjectName(QStringLiteral("scan_header_desc"));
    scan_header_desc->setFont(pixel_font(11));
    scan_header_desc->setWordWrap(true); // lets the window narrow without cutting the text off
    stack->addWidget(scan_header_desc);
    place(grid, text_block, 0, 0, {12, 10, 12, 10});

    scan_header_count = new QLabel;
    scan_header_count->setObjectName(QStringLiteral("scan_header_count"));
    scan_header_count->setFont(pixel_font(13, true));
    scan_header_count->setTextFormat(Qt::PlainText);
    place(grid, scan_header_count, 0, 1, {16, 10, 16, 10}, Qt::AlignRight | Qt::AlignVCenter);

    place(main_grid, scan_header_frame, 3, 0, {10, 8, 10, 0});
}

void VazereCleanerApp::_update_mode_ui() {
    const bool ai = scan_mode_var == QLatin1String("ai");
    scan_header_frame->setProperty("look", ai ? QStringLiteral("ai") : QStringLiteral("npm"));
    restyle(scan_header_frame);
    if (ai) {
        scan_header_title->setText(tr("AI Tools Cleanup"));
        scan_header_desc->setText(tr("Identify and remove cache, logs, and configs left by AI "
                                     "assistants (Gemini, Claude, Cursor...)."));
    } else {
        scan_header_title->setText(tr("NPM Modules Cleanup"));
        scan_header_desc->setText(
            tr("Free up space by removing heavy node_modules directories from web projects."));
    }
    scan_header_count->clear();
}

} // namespace vazere
