// START SCAN and STOP, the spinner, the scan worker and the finish that shows its result.

#include "byte_text.h"
#include "job_notifier.h"
#include "residue_row.h"
#include "results_model.h"
#include "vazere_cleaner_app.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <cstring>

namespace vazere {

void VazereCleanerApp::connect_scan_controls() {
    connect(run_scan_button, &QPushButton::clicked, this, [this] { start_scan(current_scan_path); });
    // STOP ends what runs: a cleaning, or else a scan.
    connect(stop_scan_button, &QPushButton::clicked, this, [this] {
        if (cleaning_control.running()) {
            stop_cleaning();
        } else {
            stop_scan();
        }
    });
    // F5 and Esc act exactly as the buttons do, and only while their button can be pressed.
    auto* scan_key = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(scan_key, &QShortcut::activated, this, [this] {
        if (run_scan_button->isVisible() && run_scan_button->isEnabled()) {
            run_scan_button->click();
        }
    });
    auto* stop_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop_key, &QShortcut::activated, this, [this] {
        if (stop_scan_button->isVisible() && stop_scan_button->isEnabled()) {
            stop_scan_button->click();
        }
    });
}

void VazereCleanerApp::stop_scan() {
    // A press that reaches STOP after the finish (a queued click, a screen reader's late action)
    // belongs to no scan.
    if (!scan_control.stop()) {
        return;
    }
    const bool had_focus = stop_scan_button->hasFocus();
    stop_scan_button->setEnabled(false); // passes its focus on to the next control
    focus_after_stop_ = had_focus ? QApplication::focusWidget() : nullptr;
    log(tr("Stopping scan..."));
}

void VazereCleanerApp::start_scan(const std::string& path) {
    if (cleaning_control.running()) {
        return; // the rows are the cleaning's until it ends
    }
    _render_rows({});

    // STOP takes the place and, from a keyboard user, the focus of START SCAN. Never both shown
    // at once: their cell would grow, and the window with it.
    const bool pass_focus = run_scan_button->hasFocus();
    if (pass_focus) {
        run_scan_button->clearFocus(); // hidden without handing the focus to the next control
    }
    run_scan_button->hide();
    stop_scan_button->show();
    stop_scan_button->setEnabled(true);
    if (pass_focus) {
        stop_scan_button->setFocus(Qt::OtherFocusReason);
    }
    focus_after_stop_ = nullptr;
    clean_selected_button->setEnabled(false);
    clean_all_button->setEnabled(false);

    const QString shown_path = display_text(path);
    progress_label->setText(tr("Scanning %1 ...").arg(shown_path));
    progress_container->show();
    progress_bar->setRange(0, 0);

    status_label->setText(tr("Scanning..."));
    create_filter_bubbles({SCANNING_LABEL});

    // The scan's own stop signal starts clear and its `scanning_active` true.
    scan_control.begin();
    job_notifier->job_started();
    scan_icons = {QStringLiteral("-"), QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("/")};
    scan_icon_idx = 0;
    _animate_scan();

    const QString mode = scan_mode_var;
    log(tr("Scan: %1 | mode: %2").arg(shown_path, mode));
    scan_control.run(path, mode, this, [this](ScanResult result) { _finish_scan(std::move(result)); });
}

void VazereCleanerApp::_animate_scan() {
    if (!scan_control.scanning_active()) {
        return;
    }
    const QString& icon = scan_icons[static_cast<std::size_t>(scan_icon_idx) % scan_icons.size()];
    stop_scan_button->setText(tr("%1 SCANNING...").arg(icon));
    ++scan_icon_idx;
    // A chain of ticks belongs to one scan: a superseded scan's chain ends at its next tick.
    run_later(400, [this, number = scan_control.number()] {
        if (number == scan_control.number()) {
            _animate_scan();
        }
    });
}

void VazereCleanerApp::_finish_scan(ScanResult result) {
    if (!scan_control.accept(result)) {
        return; // a superseded scan's, or one already shown
    }
    progress_bar->setRange(0, 1);
    progress_container->hide();
    // The focus goes back to START SCAN when it was on STOP, or where STOP passed it when pressed
    // and the user has not moved it since.
    const bool pass_focus =
        stop_scan_button->hasFocus() || (focus_after_stop_ != nullptr && focus_after_stop_->hasFocus());
    focus_after_stop_ = nullptr;
    if (stop_scan_button->hasFocus()) {
        stop_scan_button->clearFocus();
    }
    stop_scan_button->hide();
    run_scan_button->show();
    if (pass_focus) {
        run_scan_button->setFocus(Qt::OtherFocusReason);
    }

    if (result.failure) {
        log(tr("Scan ended early: %1. The results may be incomplete.")
                .arg(QString::fromStdString(result.failure.message())));
    }
    const ModeScan& scan = result.scan;
    if (scan.start_error != 0) {
        // Not "No residues found.": nothing was looked at.
        const QString failure =
            tr("Cannot scan %1: %2")
                .arg(display_text(scan.origin.path), QString::fromLocal8Bit(std::strerror(scan.start_error)));
        status_label->setText(failure);
        log(failure);
        log(tr("Scan complete. Nothing found."));
        create_filter_bubbles({NO_RESULTS_LABEL});
        return;
    }
    if (scan.total == 0) {
        status_label->setText(QString::fromStdString(scan.summary()));
        log(tr("Scan complete. Nothing found."));
        create_filter_bubbles({NO_RESULTS_LABEL});
        job_notifier->job_ended(JobKind::scan, status_label->text());
        return;
    }
    status_label->setText(QString::fromStdString(scan.summary()));
    log(tr("Scan complete. %1 items found (%2).")
            .arg(QString::number(scan.total), QString::fromStdString(scan.total_str)));

    std::vector<QString> bubbles{ALL_FILTER};
    for (const auto* categories : {&mode_categories("ai"), &mode_categories("npm")}) {
        for (const std::string& category : *categories) {
            const ResidueList* list = scan.results.find(category);
            if (list != nullptr && !list->empty()) {
                bubbles.push_back(QString::fromStdString(category));
            }
        }
    }
    create_filter_bubbles(bubbles);

    std::vector<ResidueRow> rows =
        make_rows(scan.results, mode_categories(result.mode.toStdString()), scan.origin);
    const auto count = rows.size();
    _render_rows(std::move(rows));
    scan_header_count->setText(tr("%1 items").arg(count));

    clean_selected_button->setEnabled(true);
    clean_all_button->setEnabled(true);
    update_bubble_selection(ALL_FILTER);
    job_notifier->job_ended(JobKind::scan, status_label->text());
}

} // namespace vazere
