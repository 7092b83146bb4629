/*
 * Assembles the main window and routes user actions and background work through it. The
 * constructor builds a sidebar beside a main column of tips, filter bar, progress, section header,
 * results, footer and a hidden activity log, then connects the panels' and the two controllers'
 * signals to member slots. activity_ records idle, scanning or cleaning. set_activity locks the
 * filters and checks and switches the progress display, and scope, folder and mode choices are
 * ignored unless the window is idle. A scan fills the results model when ScanController::finished
 * arrives. A cleaning runs a plan over the model's rows, removes each row or entry as its removal
 * succeeds, and sums freed_bytes_ for the final status, announcement and job notice.
 */
#include "vazere_cleaner_app.h"

#include "accessibility.h"
#include "action_block.h"
#include "activity_log.h"
#include "announcer.h"
#include "appearance.h"
#include "byte_text.h"
#include "cleaning_controller.h"
#include "cleaning_plan.h"
#include "filter_bar.h"
#include "folder_dialog.h"
#include "footer.h"
#include "grid_cell.h"
#include "home_directory.h"
#include "job_notifier.h"
#include "progress_block.h"
#include "removal.h"
#include "residue_row.h"
#include "results_area.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_controller.h"
#include "screen_fit.h"
#include "section_header.h"
#include "style.h"
#include "tips_carousel.h"
#include "translations.h"
#include "vazere_scanner.h"

#include <QFile>
#include <QGridLayout>
#include <algorithm>
#include <cstring>

namespace vazere {

// The scan target starts at the home directory, or "/" when none is found. scan_target_ holds
// file-system bytes, which are turned into text only for display.
VazereCleanerApp::VazereCleanerApp(const QString& assets_dir)
    : scanner_(std::make_shared<const VazereScanner>()), scan_target_(home_directory().value_or("/")),
      run_later_(run_later_on(this)) {
    install_accessible_interfaces(); // before the first widget
    install_english_plurals();       // before the first text with a count
    setObjectName(QStringLiteral("VazereCleanerApp"));
    setWindowTitle(tr("Vazere Cleaner - AI Residue Removal"));
    new ScreenFit(this, QSize(1100, 720));

    keep_toolkit_settings_off_disk();
    // The dialog opens at the current target, with its bytes decoded into text by the file-name
    // encoding; replacing choose_folder_ changes how a folder is asked for.
    choose_folder_ = [this] {
        return choose_folder_in_dialog(QFile::decodeName(QByteArray::fromStdString(scan_target_)));
    };
    scans_ = new ScanController(scanner_, this);
    cleanings_ = new CleaningController(this);
    job_notifier_ = new JobNotifier(this);

    // First use sets the program's style and font, which every widget below takes on.
    Appearance& appearance = Appearance::instance();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    announcer_ = new Announcer(central);
    auto* window_grid = tight_layout<QGridLayout>(central);
    window_grid->setColumnStretch(1, 1);
    window_grid->setRowStretch(0, 1);
    // A logo that fails to load leaves an empty optional. The sidebar is built either way, and
    // has_logo_ records which case happened.
    const std::optional<QPixmap> logo = load_logo(assets_dir + QStringLiteral("/icon_ui.png"));
    has_logo_ = logo.has_value();
    sidebar_ = new Sidebar(logo);
    window_grid->addWidget(sidebar_, 0, 0);
    build_main_area(window_grid);

    connect_panels();
    connect_controllers();
    connect_keyboard();
    show_ready();

    // The sheet is set on the window, so its rules reach every child built above. It is applied
    // now and again on each change of appearance.
    const auto apply_appearance = [this](bool dark) { setStyleSheet(window_style_sheet(dark)); };
    apply_appearance(appearance.dark());
    connect(&appearance, &Appearance::changed, this, apply_appearance);
}

VazereCleanerApp::~VazereCleanerApp() {
    // Both workers wind down at once; the controllers then wait for them as they go.
    scans_->stop();
    cleanings_->stop();
}

void VazereCleanerApp::build_main_area(QGridLayout* window_grid) {
    auto* main_area = new QWidget;
    main_area->setObjectName(QStringLiteral("main_area"));
    window_grid->addWidget(main_area, 0, 1);

    auto* grid = new QGridLayout(main_area);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(0);
    // Column 0 and row 4 take the spare space, so the results area grows with the window while the
    // other rows keep their height.
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    tips_ = new TipsCarousel;
    place(grid, tips_, 0, 0, {10, 5, 10, 5});
    filter_bar_ = new FilterBar;
    place(grid, filter_bar_, 1, 0, {10, 10, 10, 0});
    progress_ = new ProgressBlock;
    place(grid, progress_, 2, 0, {10, 8, 10, 0});
    // The progress block starts hidden; set_activity shows it only for a cleaning that lasts past
    // its delay.
    progress_->hide();
    header_ = new SectionHeader;
    place(grid, header_, 3, 0, {10, 8, 10, 0});
    results_ = new ResultsArea;
    place(grid, results_, 4, 0, {10, 8, 10, 8});
    footer_ = new Footer;
    // The longest statuses a cleaning writes: large counts, the widest size, and failures.
    constexpr std::uint64_t WIDEST_SIZE = 1'073'731'011; // "1023.99 MB"
    // Both the clean-all and the clean-selected wordings are passed, since their texts differ.
    footer_->keep_room_for(
        {cleaning_status(true, 9999, 9999, WIDEST_SIZE), cleaning_status(false, 9999, 9999, WIDEST_SIZE)});
    place(grid, footer_, 5, 0, {10, 0, 10, 5});
    log_ = new ActivityLog;
    place(grid, log_, 6, 0, {10, 0, 10, 8});
    // The log stays hidden until the sidebar's logs toggle calls setVisible on it.
    log_->hide();
}

void VazereCleanerApp::connect_panels() {
    connect(sidebar_, &Sidebar::scope_chosen, this, &VazereCleanerApp::choose_scope);
    connect(sidebar_, &Sidebar::custom_folder_requested, this, &VazereCleanerApp::choose_custom_folder);
    connect(sidebar_, &Sidebar::mode_chosen, this, &VazereCleanerApp::choose_mode);
    connect(sidebar_, &Sidebar::logs_toggled, log_, &ActivityLog::setVisible);
    connect(sidebar_, &Sidebar::announcement, announcer_, &Announcer::announce);

    ActionBlock* actions = sidebar_->actions();
    // The lambda reads scan_target_ when the button is pressed, so START always scans the target
    // chosen last.
    connect(actions, &ActionBlock::start_requested, this, [this] { start_scan(scan_target_); });
    connect(actions, &ActionBlock::stop_requested, this, &VazereCleanerApp::stop);
    connect(actions, &ActionBlock::clean_selected_requested, this,
            [this] { start_cleaning(plan_clean_selected(results_->model()->residue_rows()), false); });
    connect(actions, &ActionBlock::clean_all_requested, this, [this] {
        start_cleaning(plan_clean_all(results_->model()->residue_rows(), filter_bar_->active_filter()), true);
    });

    ResultsModel* model = results_->model();
    connect(model, &ResultsModel::selection_changed, this, &VazereCleanerApp::show_selection);
    connect(model, &ResultsModel::check_toggled, this, &VazereCleanerApp::announce_check);
    // Orca 43 hears no expansion change from Qt 6.4.
    connect(model, &ResultsModel::expansion_changed, this, [this](const QModelIndex&, bool expanded) {
        announcer_->announce(expanded ? tr("expanded") : tr("collapsed"));
    });
    connect(filter_bar_, &FilterBar::filter_chosen, model, &ResultsModel::apply_filter);
    // The model is the context object, so the connection ends with the model. After checking, the
    // new selection total is spoken.
    connect(filter_bar_, &FilterBar::check_all_requested, model, [this, model] {
        model->set_all_visible(true, filter_bar_->active_filter());
        announcer_->announce(selection_text());
    });
    connect(filter_bar_, &FilterBar::check_none_requested, model, [this, model] {
        model->set_all_visible(false, filter_bar_->active_filter());
        announcer_->announce(selection_text());
    });
    connect(filter_bar_, &FilterBar::bubbles_changed, this, &VazereCleanerApp::update_tab_order);
}

void VazereCleanerApp::connect_controllers() {
    connect(scans_, &ScanController::message, this, &VazereCleanerApp::log);
    connect(scans_, &ScanController::finished, this, &VazereCleanerApp::show_scan);

    connect(cleanings_, &CleaningController::message, this, &VazereCleanerApp::log);
    connect(cleanings_, &CleaningController::removal_started, this, &VazereCleanerApp::show_removal_started);
    connect(cleanings_, &CleaningController::removal_ended, this, &VazereCleanerApp::show_removal_ended);
    connect(cleanings_, &CleaningController::find_measured, this, &VazereCleanerApp::show_find_measured);
    connect(cleanings_, &CleaningController::finished, this,
            [this](const CleaningOutcome& outcome) { finish_cleaning(outcome, cleanings_->plan().size()); });
}

void VazereCleanerApp::set_run_later(RunLater run_later) {
    // One function serves the window's own delays, the carousel's flash and the action block's
    // timers, so replacing it here replaces it in all three.
    run_later_ = run_later;
    tips_->set_run_later(run_later);
    sidebar_->actions()->set_run_later(std::move(run_later));
}

void VazereCleanerApp::set_activity(Activity activity) {
    activity_ = activity;
    // Every change of activity clears stopping_, so "Stopping…" never carries over into the next
    // job.
    stopping_ = false;
    const bool cleaning = activity == Activity::cleaning;
    // The second argument says whether the model holds any rows at all.
    sidebar_->actions()->show_activity(activity, !results_->model()->residue_rows().empty());
    sidebar_->show_activity(activity);
    // Nothing that changes the rows acts during a cleaning: they are the cleaning's. The list can
    // still be read and scrolled.
    filter_bar_->set_usable(!cleaning);
    results_->model()->set_checks_locked(cleaning);
    switch (activity) {
    case Activity::scanning:
        progress_->show_moving(tr("Scanning %1 ...").arg(display_text(scanning_path_)));
        break;
    case Activity::cleaning:
        progress_->prepare_count(static_cast<int>(cleanings_->plan().size()));
        // A cleaning that ends at once never shows its progress.
        run_later_(300, [this, number = cleanings_->number()] {
            if (activity_ == Activity::cleaning && cleanings_->number() == number) {
                progress_->show();
            }
        });
        break;
    case Activity::idle:
        progress_->finish();
        break;
    }
    if (cleaning) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void VazereCleanerApp::choose_scope(ScanScope scope) {
    if (activity_ != Activity::idle || scope == scope_) {
        return; // the rows on screen answer the scope chosen; a busy window keeps it
    }
    scope_ = scope;
    // Any other scope keeps the current target; a new custom folder comes through choose_folder
    // instead.
    if (scope == ScanScope::home) {
        scan_target_ = home_directory().value_or("/");
    } else if (scope == ScanScope::system) {
        scan_target_.assign(1, '/'); // not = "/": g++ 12 warns falsely about that at -O2
    }
    sidebar_->show_scope(scope);
    show_ready();
}

void VazereCleanerApp::choose_custom_folder() {
    if (choosing_folder_) {
        return; // a press queued while the dialog was open
    }
    choosing_folder_ = true;
    const QString chosen = choose_folder_();
    choosing_folder_ = false;
    // An empty answer changes nothing.
    if (!chosen.isEmpty()) {
        // The dialog's text turned back into the bytes the file system uses.
        choose_folder(QFile::encodeName(chosen).toStdString());
    }
}

void VazereCleanerApp::choose_folder(const std::string& path) {
    // Choosing the folder already set under the custom scope is a no-op, so the list is not
    // cleared. The same path reached from another scope still switches to custom.
    if (activity_ != Activity::idle || (scope_ == ScanScope::custom && path == scan_target_)) {
        return;
    }
    scan_target_ = path;
    scope_ = ScanScope::custom;
    sidebar_->show_scope(scope_);
    show_ready();
    log(tr("Custom path: %1").arg(display_text(scan_target_)));
}

void VazereCleanerApp::choose_mode(ScanMode mode) {
    if (activity_ != Activity::idle || mode == scan_mode_) {
        return;
    }
    scan_mode_ = mode;
    show_ready();
}

void VazereCleanerApp::log(const QString& line) {
    log_->append(line);
}

void VazereCleanerApp::show_ready() {
    // The header, the target and the list answer one question: a new one leaves nothing of the
    // last one's answer on screen.
    results_->model()->set_rows({});
    header_->show_mode(scan_mode_);
    filter_bar_->show_bubbles({ALL_FILTER});
    footer_->show_status(tr("Ready to scan"));
    footer_->show_target(scan_target_);
    results_->view()->set_empty_text(
        tr("Press START SCAN to look for leftovers in %1.").arg(display_text(scan_target_)));
    // Going idle also ends the progress display and releases the check lock.
    set_activity(Activity::idle);
}

void VazereCleanerApp::show_selection() {
    sidebar_->actions()->show_selection(selection_text());
}

// Returns an empty string when there are no rows at all, which differs from "Nothing selected"
// when rows exist but none is checked.
QString VazereCleanerApp::selection_text() const {
    const ResidueRows& rows = results_->model()->residue_rows();
    if (rows.empty()) {
        return {};
    }
    const SelectionSize selected = selection_size(rows);
    const auto count = static_cast<int>(selected.removals);
    if (count == 0) {
        return tr("Nothing selected");
    }
    if (selected.at_least) {
        // %n takes count and picks the plural form through the installed translators; %1 takes the
        // freed size.
        return tr("%n selected · frees at least %1", nullptr, count).arg(size_text(selected.freed_bytes));
    }
    return tr("%n selected · frees %1", nullptr, count).arg(size_text(selected.freed_bytes));
}

void VazereCleanerApp::announce_check(const QModelIndex& index) {
    if (results_->model()->kind(index) != LineKind::row) {
        // Orca speaks an entry's check itself, as it does a check box's.
        announcer_->announce(selection_text());
        return;
    }
    // Orca 43 speaks no check change of a line that can expand, as every row can.
    QString check;
    switch (index.data(Qt::CheckStateRole).value<Qt::CheckState>()) {
    case Qt::Checked:
        check = tr("checked");
        break;
    case Qt::PartiallyChecked:
        check = tr("partly checked");
        break;
    case Qt::Unchecked:
        check = tr("not checked");
        break;
    }
    announcer_->announce(tr("%1. %2").arg(check, selection_text()));
}

void VazereCleanerApp::start_scan(const std::string& path) {
    // Only a cleaning blocks a new scan. The rows, empty text and count are cleared before the
    // controller starts.
    if (activity_ == Activity::cleaning) {
        return; // the rows are the cleaning's until it ends
    }
    results_->model()->set_rows({});
    results_->view()->set_empty_text({});
    header_->clear_count();
    scanning_path_ = path;
    set_activity(Activity::scanning);
    footer_->show_status(tr("Scanning..."));
    filter_bar_->show_bubbles({SCANNING_LABEL});
    job_notifier_->job_started();
    scans_->start(path, scan_mode_);
}

void VazereCleanerApp::stop() {
    // A press that reaches STOP after the finish (a queued click, a screen reader's late action)
    // belongs to nothing that runs.
    const bool stopped = activity_ == Activity::cleaning ? cleanings_->stop() : scans_->stop();
    // When stop returns false, nothing on screen changes.
    if (stopped) {
        sidebar_->actions()->show_stopping();
        stopping_ = true;
        progress_->show_step(tr("Stopping…"));
    }
}

void VazereCleanerApp::show_scan(const ScanResult& result) {
    const ModeScan& scan = result.scan;
    // start_error holds an errno-style code, which strerror turns into the text shown.
    if (scan.start_error) {
        // Not "No residues found.": nothing was looked at.
        const QString failure = tr("Cannot scan %1: %2")
                                    .arg(display_text(scan.origin.path),
                                         QString::fromLocal8Bit(std::strerror(scan.start_error.value())));
        footer_->show_status(failure);
        log(failure);
        log(tr("Scan complete. Nothing found."));
        filter_bar_->show_bubbles({NO_RESULTS_LABEL});
        header_->show_count(0);
        set_activity(Activity::idle);
        announcer_->announce(failure);
        return;
    }
    // Counts and sizes are narrowed to int here, because %n takes an int.
    const auto total = static_cast<int>(scan.total);
    const QString total_size = size_text(scan.total_bytes);
    if (result.stopped) {
        // What STOP left is not all there is: nothing calls it complete.
        if (total == 0) {
            footer_->show_status(tr("Stopped: nothing found"));
            log(tr("Scan stopped. Nothing found before the stop."));
        } else {
            footer_->show_status(tr("Stopped: %n items found — %1", nullptr, total).arg(total_size));
            log(tr("Scan stopped. %n items found before the stop (%1).", nullptr, total).arg(total_size));
        }
    } else if (total == 0) {
        footer_->show_status(tr("No residues found."));
        log(tr("Scan complete. Nothing found."));
    } else {
        footer_->show_status(tr("Found %n items — %1", nullptr, total).arg(total_size));
        log(tr("Scan complete. %n items found (%1).", nullptr, total).arg(total_size));
    }
    if (total == 0) {
        filter_bar_->show_bubbles({NO_RESULTS_LABEL});
        header_->show_count(0);
    } else {
        // "All" comes first, then one bubble per category that has results, in the order of
        // CATEGORIES.
        std::vector<QString> bubbles{ALL_FILTER};
        for (const Category& category : CATEGORIES) {
            if (!scan.results.in_category(category.name).empty()) {
                bubbles.push_back(QString::fromStdString(category.name));
            }
        }
        filter_bar_->show_bubbles(bubbles);
        std::vector<ResidueRow> rows = make_rows(scan.results, mode_categories(result.mode), scan.origin);
        const auto count = static_cast<int>(rows.size());
        results_->model()->set_rows(std::move(rows));
        header_->show_count(count);
    }
    set_activity(Activity::idle);
    // The announcement and the job notice both reuse the footer's status, so all three say the
    // same thing.
    announcer_->announce(footer_->status());
    job_notifier_->job_ended(JobKind::scan, footer_->status());
}

void VazereCleanerApp::start_cleaning(CleaningPlan plan, bool clean_all) {
    if (activity_ == Activity::cleaning) {
        return; // a click that was on its way before the buttons were disabled
    }
    clean_all_ = clean_all;
    // freed_bytes_ starts at zero for each cleaning; show_removal_ended and show_find_measured add
    // to it.
    freed_bytes_ = 0;
    if (plan.empty()) {
        // An empty plan still goes through finish_cleaning with planned 0. For clean selected,
        // that only logs "No items selected.".
        finish_cleaning({}, 0);
        return;
    }
    // Removes only what the scan and the listings saw, never through a link swapped in since.
    cleanings_->start(std::move(plan), [](const FoundTarget& target, const std::stop_token& stop) {
        return delete_found(target, {}, stop);
    });
    set_activity(Activity::cleaning);
    footer_->show_status(tr("Cleaning..."));
    job_notifier_->job_started();
}

void VazereCleanerApp::show_removal_started(std::size_t index) {
    // stopping_ stays set from STOP until the next set_activity.
    if (stopping_) {
        return; // the removal that was in progress at STOP; "Stopping…" stays
    }
    const CleaningPlan& plan = cleanings_->plan();
    progress_->show_step(tr("Cleaning %1 of %2: %3")
                             .arg(index + 1)
                             .arg(plan.size())
                             .arg(display_text(plan[index].target.path())));
}

void VazereCleanerApp::show_removal_ended(std::size_t index, bool success) {
    // The count advances for each removal that ends, whether or not it succeeded: index 4 shows 5.
    progress_->show_count(static_cast<int>(index + 1));
    const PlannedRemoval& removal = cleanings_->plan()[index];
    if (!success) {
        return;
    }
    // A whole-row removal adds the row's full freed size, which is read first while the model
    // still holds the row.
    if (removal.whole_row) {
        if (const ResidueRow* row = results_->model()->row(removal.row)) {
            freed_bytes_ = saturating_add(freed_bytes_, row->facts.freed_bytes);
        }
        results_->model()->remove_row(removal.row);
        header_->show_count(static_cast<int>(results_->model()->residue_rows().size()));
    } else {
        // A partial removal drops only that entry's path from its row.
        results_->model()->remove_entry(removal.row, removal.target.path());
    }
}

void VazereCleanerApp::show_find_measured(RowId row, const Measurement& measurement) {
    // What the row's removals freed: the drop in what removing the rest of it would free.
    if (const ResidueRow* measured = results_->model()->row(row);
        measured != nullptr && measured->facts.freed_bytes > measurement.facts.freed_bytes) {
        freed_bytes_ =
            saturating_add(freed_bytes_, measured->facts.freed_bytes - measurement.facts.freed_bytes);
    }
    results_->model()->set_measurement(row, measurement);
}

void VazereCleanerApp::finish_cleaning(const CleaningOutcome& outcome, std::size_t planned) {
    // dropped is not empty when rows left the list, which can leave the view scrolled past its
    // end.
    if (!outcome.dropped.empty()) {
        results_->view()->scrollToTop(); // where the first row left now stands
    }
    header_->show_count(static_cast<int>(results_->model()->residue_rows().size()));
    set_activity(Activity::idle);
    // Clean selected with nothing planned only logs and keeps the footer's status. Clean all
    // always writes a status, even for zero items.
    if (planned == 0 && !clean_all_) {
        log(tr("No items selected."));
    } else {
        footer_->show_status(cleaning_status(clean_all_, outcome.succeeded, outcome.failed, freed_bytes_));
    }
    show_what_is_left();
    // Focus moves only when removals ran, because those are what disabled the controls.
    if (planned > 0) {
        focus_after_cleaning();
    }
    // Told after the list says it is all clean, which replaces the count.
    if (planned > 0 || clean_all_) {
        announcer_->announce(footer_->status());
    }
    job_notifier_->job_ended(JobKind::cleaning, footer_->status());
}

// With failures, the failed count fills %2 after the freed size in %1, and %n still counts only
// the successes.
QString VazereCleanerApp::cleaning_status(bool clean_all, int succeeded, int failed, std::uint64_t freed) {
    const QString freed_size = size_text(freed);
    if (failed > 0) {
        return (clean_all ? tr("Removed %n items — %1 freed; %2 could not be removed (see the activity log).",
                               nullptr, succeeded)
                          : tr("Cleaned %n items — %1 freed; %2 could not be removed (see the activity log).",
                               nullptr, succeeded))
            .arg(freed_size)
            .arg(failed);
    }
    return (clean_all ? tr("Removed %n items — %1 freed.", nullptr, succeeded)
                      : tr("Cleaned %n items — %1 freed.", nullptr, succeeded))
        .arg(freed_size);
}

void VazereCleanerApp::focus_after_cleaning() {
    // The controls it had were disabled, and the focus went on to whatever came next.
    if (results_->model()->residue_rows().empty()) {
        sidebar_->actions()->focus_start();
    } else {
        results_->view()->setFocus(Qt::OtherFocusReason);
    }
}

// With no rows left, this status replaces the cleaning summary written just before it.
void VazereCleanerApp::show_what_is_left() {
    const ResidueRows& rows = results_->model()->residue_rows();
    if (rows.empty()) {
        footer_->show_status(tr("Everything clean! ✨ %1 freed.").arg(size_text(freed_bytes_)));
        filter_bar_->show_bubbles({EVERYTHING_CLEAN_LABEL});
        return;
    }
    // A category the cleaning emptied is no longer there to be shown: the list shows what is left.
    const CategoryFilter shown = filter_bar_->active_filter();
    // The bubbles are rebuilt without the selected one when the active category has no rows left,
    // and the model goes back to showing all rows.
    if (!shown.shows_all() && std::none_of(rows.begin(), rows.end(),
                                           [&](const auto& row) { return shown.matches(row->category); })) {
        std::vector<QString> bubbles;
        for (const QString& label : filter_bar_->labels()) {
            if (label != filter_bar_->selected_label()) {
                bubbles.push_back(label);
            }
        }
        filter_bar_->show_bubbles(bubbles); // "All" first, and selected
        results_->model()->apply_filter(CategoryFilter::all());
    }
}

} // namespace vazere
