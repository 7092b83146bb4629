// The main area: its grid, the progress block, the results area and the footer.

#include "eliding_label.h"
#include "fonts.h"
#include "grid_cell.h"
#include "style.h"
#include "vazere_cleaner_app.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vazere {

void VazereCleanerApp::build_main_area(QGridLayout* window_grid) {
    main_area = new QWidget;
    main_area->setObjectName(QStringLiteral("main_area"));
    window_grid->addWidget(main_area, 0, 1);

    auto* grid = new QGridLayout(main_area);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    build_tips(grid);
    build_filter_bar(grid);
    build_progress(grid);
    build_section_header(grid);
    build_results(grid);
    build_footer(grid);
    build_log(grid);
}

void VazereCleanerApp::build_progress(QGridLayout* main_grid) {
    progress_container = new QWidget;
    progress_container->setObjectName(QStringLiteral("progress_container"));
    auto* grid = tight_layout<QGridLayout>(progress_container);
    grid->setColumnStretch(0, 1);

    // A long path is shortened in its middle rather than widening the window.
    progress_label = new ElidingLabel(Qt::ElideMiddle);
    progress_label->setObjectName(QStringLiteral("progress_label"));
    progress_label->setFont(pixel_font(10, false, true));
    progress_label->setAlignment(Qt::AlignCenter);
    place(grid, progress_label, 0, 0, {0, 0, 0, 2});

    progress_bar = new QProgressBar;
    progress_bar->setObjectName(QStringLiteral("progress_bar"));
    progress_bar->setFixedHeight(10);
    progress_bar->setTextVisible(false);
    progress_bar->setRange(0, 1); // still; a range of (0, 0) sets it moving
    progress_bar->setValue(0);
    place(grid, progress_bar, 1, 0, {10, 0, 10, 5});

    place(main_grid, progress_container, 2, 0, {10, 8, 10, 0});
    progress_container->hide();
}

void VazereCleanerApp::build_results(QGridLayout* main_grid) {
    results_frame = new QFrame;
    results_frame->setObjectName(QStringLiteral("results_frame"));
    tight_layout<QVBoxLayout>(results_frame); // build_results_list() puts the view in it
    place(main_grid, results_frame, 4, 0, {10, 8, 10, 8});
    build_results_list();
}

void VazereCleanerApp::build_footer(QGridLayout* main_grid) {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    auto* row = tight_layout<QHBoxLayout>(footer);

    auto* maker = new QLabel(QStringLiteral("VO Rededad Edavuro"));
    maker->setFont(pixel_font(14, true));
    maker->setContentsMargins(5, 0, 5, 0);
    row->addWidget(maker);

    // A long path is shortened in its middle, where a path's least telling part is.
    path_display = new ElidingLabel(Qt::ElideMiddle);
    path_display->setObjectName(QStringLiteral("path_display"));
    path_display->setFont(pixel_font(10, false, true));
    path_display->setContentsMargins(15, 0, 15, 0);
    row->addWidget(path_display);
    show_target();

    row->addStretch(1);

    // The status keeps its whole text up to a width that holds every status the program writes; the
    // target gives way first.
    status_label = new ElidingLabel(Qt::ElideRight, 240);
    status_label->setText(tr("Ready to scan"));
    status_label->setObjectName(QStringLiteral("status_label"));
    // Its name is its text, so that each new text is announced as the name changing.
    status_label->setAccessibleDescription(tr("Status"));
    status_label->setFont(pixel_font(11));
    status_label->setContentsMargins(10, 0, 10, 0);
    row->addWidget(status_label);

    place(main_grid, footer, 5, 0, {10, 0, 10, 5});
}

} // namespace vazere
