// The window's side of the results list: the view in the results area, the bulk check buttons,
// filtering the rows and cleaning. The list itself (model, delegate, view, cleaning plan) is the
// results library.

#include "appearance.h"
#include "byte_text.h"
#include "cleaning.h"
#include "home_directory.h"
#include "job_notifier.h"
#include "path_text.h"
#include "removal.h"
#include "results_model.h"
#include "results_view.h"
#include "vazere_cleaner_app.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

namespace vazere {

void VazereCleanerApp::build_results_list() {
    results_model = new ResultsModel(this);
    results_model->set_home_directory(home_directory().value_or(std::string()));
    results_view = new ResultsView(results_frame);
    results_view->setObjectName(QStringLiteral("results_view"));
    results_view->setModel(results_model);
    results_view->setAccessibleName(tr("Results"));
    results_view->setAccessibleDescription(
        tr("Up and Down move, Space checks, Right expands, Left collapses, Menu opens the line's menu"));
    results_frame->layout()->addWidget(results_view);
}

void VazereCleanerApp::connect_results_controls() {
    connect(check_all_button, &QPushButton::clicked, this, [this] { set_all_visible(true); });
    connect(check_none_button, &QPushButton::clicked, this, [this] { set_all_visible(false); });
    connect(clean_selected_button, &QPushButton::clicked, this, &VazereCleanerApp::clean_selected);
    connect(clean_all_button, &QPushButton::clicked, this, &VazereCleanerApp::clean_all);

    auto* check_all_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    connect(check_all_key, &QShortcut::activated, check_all_button, &QPushButton::click);
    auto* check_none_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
    connect(check_none_key, &QShortcut::activated, check_none_button, &QPushButton::click);

    Appearance& appearance = Appearance::instance();
    results_view->set_dark(appearance.dark());
    connect(&appearance, &Appearance::changed, results_view, &ResultsView::set_dark);
}

void VazereCleanerApp::_render_rows(std::vector<ResidueRow> rows) {
    results_model->set_rows(std::move(rows));
}

void VazereCleanerApp::set_all_visible(bool state) {
    results_model->set_all_visible(state, active_filter.toStdString());
}

void VazereCleanerApp::clean_selected() {
    _start_cleaning(plan_clean_selected(results_model->residue_rows()), false);
}

void VazereCleanerApp::clean_all() {
    _start_cleaning(plan_clean_all(results_model->residue_rows(), active_filter.toStdString()), true);
}

void VazereCleanerApp::_start_cleaning(CleaningPlan plan, bool clean_all) {
    if (cleaning_control.running()) {
        return; // a click that was on its way before the buttons were disabled
    }
    cleaning_ = {};
    cleaning_.clean_all = clean_all;
    cleaning_.plan = plan;
    if (plan.empty()) {
        _finish_cleaning(0);
        return;
    }
    _show_cleaning(true);
    job_notifier->job_started();
    CleaningReports reports{
        [this](std::size_t index) { _cleaning_started(index); },
        [this](std::size_t index, RemovalResult result) { _cleaning_ended(index, std::move(result)); },
        [this](std::size_t done) { _finish_cleaning(done); },
    };
    // Removes only what the scan and the listings saw, never through a link swapped in since.
    const Remover remove = [](const FoundTarget& target) { return delete_found(target); };
    cleaning_control.start(std::move(plan), remove, this, std::move(reports));
    // A cleaning that ends at once never shows its progress.
    run_later(300, [this, number = cleaning_control.number()] {
        if (cleaning_control.running() && cleaning_control.number() == number) {
            progress_container->show();
        }
    });
}

void VazereCleanerApp::_cleaning_started(std::size_t index) {
    const std::size_t total = cleaning_.plan.size();
    progress_label->setText(tr("Cleaning %1 of %2: %3")
                                .arg(index + 1)
                                .arg(total)
                                .arg(display_text(cleaning_.plan[index].target.path())));
}

void VazereCleanerApp::_cleaning_ended(std::size_t index, RemovalResult result) {
    log(QString::fromStdString(removal_log_line(cleaning_.plan[index].target, result)));
    cleaning_.outcome.add(cleaning_.plan[index], std::move(result));
    progress_bar->setValue(static_cast<int>(index + 1));
}

void VazereCleanerApp::_finish_cleaning(std::size_t done) {
    const std::size_t total = cleaning_.plan.size();
    if (total > 0) {
        _show_cleaning(false);
    }
    const CleaningOutcome& outcome = cleaning_.outcome;
    results_model->remove_records(outcome.dropped);
    if (done < total) {
        log(tr("Cleaning stopped: %1 of %2 removals done.").arg(done).arg(total));
    }
    if (cleaning_.clean_all) {
        status_label->setText(tr("Removed %1 items.").arg(outcome.succeeded));
    } else if (total == 0) {
        log(tr("No items selected."));
    } else if (outcome.succeeded > 0) {
        status_label->setText(tr("Cleaned %1 items.").arg(outcome.succeeded));
    }
    cleaning_ = {};
    _post_clean();
    // Told after _post_clean, whose "Everything clean! ✨" replaces the count.
    job_notifier->job_ended(JobKind::cleaning, status_label->text());
}

void VazereCleanerApp::stop_cleaning() {
    if (!cleaning_control.stop()) {
        return;
    }
    stop_scan_button->setEnabled(false);
}

void VazereCleanerApp::_show_cleaning(bool cleaning) {
    // STOP stands where START SCAN stood, as during a scan. The one leaving goes first: shown
    // together for a moment, the two would make a window at its least size grow to hold both.
    (cleaning ? run_scan_button : stop_scan_button)->hide();
    (cleaning ? stop_scan_button : run_scan_button)->show();
    if (cleaning) {
        cleaning_.stop_name = stop_scan_button->accessibleName();
        cleaning_.stop_description = stop_scan_button->accessibleDescription();
        stop_scan_button->setAccessibleName(tr("Stop cleaning"));
        stop_scan_button->setAccessibleDescription(
            tr("Ends the cleaning after the removal in progress (Esc)"));
        stop_scan_button->setText(tr("STOP"));
        stop_scan_button->setEnabled(true);
    } else {
        stop_scan_button->setAccessibleName(cleaning_.stop_name);
        stop_scan_button->setAccessibleDescription(cleaning_.stop_description);
    }
    for (QWidget* control :
         {static_cast<QWidget*>(clean_selected_button), static_cast<QWidget*>(clean_all_button),
          static_cast<QWidget*>(check_none_button), static_cast<QWidget*>(check_all_button),
          static_cast<QWidget*>(results_view)}) {
        control->setEnabled(!cleaning);
    }
    for (const auto& [label, bubble] : filter_buttons) {
        bubble->setEnabled(!cleaning);
    }
    progress_bar->setRange(0, cleaning ? static_cast<int>(cleaning_.plan.size()) : 1);
    progress_bar->setValue(0);
    if (cleaning) {
        progress_label->clear();
        setCursor(Qt::BusyCursor);
    } else {
        progress_container->hide();
        unsetCursor();
    }
}

void VazereCleanerApp::_post_clean() {
    if (!results_model->residue_rows().empty()) {
        return;
    }
    status_label->setText(placeholder_text(EVERYTHING_CLEAN_LABEL));
    clean_selected_button->setEnabled(false);
    clean_all_button->setEnabled(false);
    create_filter_bubbles({EVERYTHING_CLEAN_LABEL});
}

} // namespace vazere
