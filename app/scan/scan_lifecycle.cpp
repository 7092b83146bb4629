// START SCAN and STOP, the spinner, the scan worker and the finish that shows its result.

#include "byte_text.h"
#include "residue_row.h"
#include "results_model.h"
#include "shell/home_directory.h"
#include "shell/vazere_cleaner_app.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <thread>

namespace vazere {

namespace {

// Adds without wrapping: a total beyond 64 bits stays at the largest size.
std::uint64_t saturating_sum(const ResidueList& items) {
    std::uint64_t total = 0;
    for (const ResidueItem& item : items) {
        total = item.size_bytes > UINT64_MAX - total ? UINT64_MAX : total + item.size_bytes;
    }
    return total;
}

QString size_text(std::uint64_t size_bytes) {
    return QString::fromStdString(VazereScanner::format_size(size_bytes));
}

} // namespace

void VazereCleanerApp::connect_scan_controls() {
    connect(run_scan_button, &QPushButton::clicked, this, [this] { start_scan(current_scan_path); });
    connect(stop_scan_button, &QPushButton::clicked, this, &VazereCleanerApp::stop_scan);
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
    interrupt_event->set();
    const bool had_focus = stop_scan_button->hasFocus();
    stop_scan_button->setEnabled(false); // passes its focus on to the next control
    focus_after_stop_ = had_focus ? QApplication::focusWidget() : nullptr;
    log(QStringLiteral("Stopping scan..."));
}

void VazereCleanerApp::start_scan(const std::string& path) {
    interrupt_event->clear();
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
    progress_label->setText(QStringLiteral("Scanning ") + shown_path + QStringLiteral(" ..."));
    progress_container->show();
    progress_bar->setRange(0, 0);

    status_label->setText(QStringLiteral("Scanning..."));
    create_filter_bubbles({SCANNING_LABEL});

    scanning_active->store(true);
    scan_icons = {QStringLiteral("-"), QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("/")};
    scan_icon_idx = 0;
    _animate_scan();

    const QString mode = scan_mode_var;
    log(QStringLiteral("Scan: ") + shown_path + QStringLiteral(" | mode: ") + mode);

    // The worker co-owns all it uses, so closing the window mid-scan frees nothing under it. Its
    // one call back is dropped when the window is gone by then.
    ScanOptions options;
    options.threads = scan_threads;
    options.home = home_directory();
    std::thread worker([scanner_ref = scanner, interrupt = interrupt_event, active = scanning_active,
                        hooks = scan_hooks, path, mode, window = QPointer<VazereCleanerApp>(this),
                        options]() mutable {
        options.hooks = hooks.on_directory || hooks.on_measure ? &hooks : nullptr;
        ResidueMap results = _run_scan(*scanner_ref, path, mode, *interrupt, options);
        active->store(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window = std::move(window), results = std::move(results), mode]() mutable {
                if (window) {
                    window->_finish_scan(std::move(results), mode);
                }
            },
            Qt::QueuedConnection);
    });
    worker.detach();
}

void VazereCleanerApp::_animate_scan() {
    if (!scanning_active->load()) {
        return;
    }
    const QString& icon = scan_icons[static_cast<std::size_t>(scan_icon_idx) % scan_icons.size()];
    stop_scan_button->setText(icon + QStringLiteral(" SCANNING..."));
    ++scan_icon_idx;
    run_later(400, [this] { _animate_scan(); });
}

ResidueMap VazereCleanerApp::_run_scan(const VazereScanner& scanner, const std::string& path,
                                       const QString& mode, const InterruptEvent& interrupt_event,
                                       const ScanOptions& options) {
    const ResidueMap collection = scanner.find_residues(path, interrupt_event, options);
    return build_mode_result(collection, mode_categories(mode.toStdString()));
}

void VazereCleanerApp::_finish_scan(ResidueMap results, const QString& mode) {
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

    const ResidueList* all = results.find("All");
    const std::size_t total = all != nullptr ? all->size() : 0;
    if (total == 0) {
        status_label->setText(QStringLiteral("No residues found."));
        log(QStringLiteral("Scan complete. Nothing found."));
        create_filter_bubbles({NO_RESULTS_LABEL});
        return;
    }
    const QString total_text = QString::number(total);
    const QString total_str = size_text(saturating_sum(*all));
    status_label->setText(QStringLiteral("Found %1 items \u2014 %2").arg(total_text, total_str));
    log(QStringLiteral("Scan complete. %1 items found (%2).").arg(total_text, total_str));

    std::vector<QString> bubbles{QStringLiteral("All")};
    for (const auto* categories : {&AI_CATS, &NPM_CATS}) {
        for (const std::string& category : *categories) {
            const ResidueList* list = results.find(category);
            if (list != nullptr && !list->empty()) {
                bubbles.push_back(QString::fromStdString(category));
            }
        }
    }
    create_filter_bubbles(bubbles);

    std::vector<ResidueRow> rows = make_rows(results, mode_categories(mode.toStdString()));
    const auto count = rows.size();
    _render_rows(std::move(rows));
    scan_header_count->setText(QStringLiteral("%1 items").arg(count));

    clean_selected_button->setEnabled(true);
    clean_all_button->setEnabled(true);
    update_bubble_selection(QStringLiteral("All"));
}

} // namespace vazere
