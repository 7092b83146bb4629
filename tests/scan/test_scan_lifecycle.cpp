// A scan from START SCAN to the rows on screen: every state, text and enabled state on the way,
// STOP, a second scan, and changes of mode and scope while a scan runs.

#include "results_model.h"
#include "scan_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

using namespace vazere;
using namespace vazere::test;

namespace {

// .claude (100 bytes) and project/.cursor (1024 bytes) for the AI mode, project/node_modules
// (2048 bytes) for the NPM mode, and a file that matches nothing.
struct ScanTree {
    TempDir dir;
    ScanTree() {
        // The AI-mode finds are .claude (100 bytes) and project/.cursor (1024 bytes). Together
        // that is 1124 bytes, which the status shows as 1.1 KB (1124 / 1024 ≈ 1.098).
        make_file(dir / ".claude/settings.json", 100);
        make_file(dir / "project/.cursor/state", 1024);
        // Only NPM mode matches node_modules: one item of 2048 bytes, shown as 2.0 KB (2048 /
        // 1024).
        make_file(dir / "project/node_modules/pkg/index.js", 2048);
        // notes.txt matches neither mode, so it never becomes a row and never counts toward a
        // total.
        make_file(dir / "notes.txt", 10);
    }
    std::string root() const { return dir.path(); }
    // Joins a relative path onto the root with the same operator TempDir offers, so expected row
    // paths compare equal as plain strings.
    std::string at(const std::string& relative) const { return dir / relative; }
    // The root as a QString, for building the label and log texts the window shows.
    QString shown_root() const { return QString::fromStdString(dir.path()); }
};

// Collects each residue row's path in model order, so one QCOMPARE checks both which finds came
// back and their grouping order.
std::vector<std::string> row_paths(VazereCleanerApp& window) {
    std::vector<std::string> paths;
    for (const auto& row : results_model(window)->residue_rows()) {
        paths.push_back(row->path);
    }
    return paths;
}

} // namespace

// Each private slot is one QtTest case, run in declaration order by QTEST_MAIN. Every case builds
// its own tree and window, so no state passes between cases.
class TestScanLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_scan_that_finds_items();
    void a_scan_in_npm_mode();
    void a_scan_that_finds_nothing();
    void empty_matches_total_zero_bytes();
    void the_spinner_turns_until_the_worker_is_done();
    void stop_ends_the_walk_at_the_next_directory();
    void stop_before_the_first_directory_finds_nothing();
    void a_second_scan_clears_the_rows_at_once();
    void a_mode_change_during_a_scan();
    void a_scope_change_during_a_scan();
    void closing_the_window_during_a_scan();
    void a_superseded_scans_result_is_dropped();
    void stop_after_the_finish_does_nothing();
    void a_scan_that_could_not_go_on_says_so();
    void start_scan_button_and_keys();
};

void TestScanLifecycle::a_scan_that_finds_items() {
    ScanTree tree;
    ShownWindow window;
    // The walk is held when it reaches project, so the running state can be read before any result
    // arrives. Nothing after that point runs until gate->open().
    const auto gate = hold_walk_at(*window, tree.root() + "/project");

    window->start_scan(tree.root());
    // While the walk runs.
    QVERIFY(!run_scan_button(*window)->isVisible());
    QVERIFY(stop_scan_button(*window)->isVisible());
    QVERIFY(stop_scan_button(*window)->isEnabled());
    QCOMPARE(stop_scan_button(*window)->text(), QStringLiteral("- SCANNING..."));
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QVERIFY(!clean_all_button(*window)->isEnabled());
    QVERIFY(progress_container(*window)->isVisible());
    QCOMPARE(progress_bar(*window)->maximum(), 0); // moving
    QCOMPARE(progress_label(*window)->text(),
             QStringLiteral("Scanning ") + tree.shown_root() + QStringLiteral(" ..."));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Scanning..."));
    // While scanning, the filter bar holds a single "Scanning..." bubble, and that bubble is also
    // the active filter.
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("Scanning...")});
    QCOMPARE(active_filter(*window), QStringLiteral("Scanning..."));
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Scan: ") + tree.shown_root() + QStringLiteral(" | mode: ai"));
    QCOMPARE(scan_header_count(*window)->text(), QString()); // untouched at the start

    // Opening the gate lets the walk finish. QTRY_VERIFY then polls, spinning the event loop,
    // until the worker's result has reached the window.
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 2 items \u2014 1.1 KB"));
    QCOMPARE(last_log_line(*window), QStringLiteral("Scan complete. 2 items found (1.1 KB)."));
    QVERIFY(!stop_scan_button(*window)->isVisible());
    QVERIFY(!progress_container(*window)->isVisible());
    QCOMPARE(progress_bar(*window)->maximum(), 1); // still
    QVERIFY(clean_selected_button(*window)->isEnabled());
    QVERIFY(clean_all_button(*window)->isEnabled());
    // One bubble per category found, after All. node_modules is no find in AI mode, so there is no
    // Node Modules bubble.
    QCOMPARE(bubble_labels(*window), (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Claude"),
                                                           QStringLiteral("IDE Agents")}));
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("2 items"));
    // Grouped by category in the mode's order, every row shown and unchecked.
    QCOMPARE(row_paths(*window),
             (std::vector<std::string>{tree.root() + "/.claude", tree.root() + "/project/.cursor"}));
    QCOMPARE(results_model(*window)->shown_count(), 2);
    for (const auto& row : results_model(*window)->residue_rows()) {
        QVERIFY(!row->checked);
    }
}

void TestScanLifecycle::a_scan_in_npm_mode() {
    ScanTree tree;
    ShownWindow window;
    // Clicking the NPM radio before any scan switches the mode, and the start line in the log
    // names npm.
    QTest::mouseClick(npm_radio(*window), Qt::LeftButton);
    window->start_scan(tree.root());
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Scan: ") + tree.shown_root() + QStringLiteral(" | mode: npm"));
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 1 item \u2014 2.0 KB"));
    QCOMPARE(bubble_labels(*window),
             (std::vector<QString>{QStringLiteral("All"), QStringLiteral("Node Modules")}));
    QCOMPARE(row_paths(*window), std::vector<std::string>{tree.root() + "/project/node_modules"});
    // With exactly one find the header uses the singular, "1 item".
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("1 item"));
}

void TestScanLifecycle::a_scan_that_finds_nothing() {
    // empty is only a second, separate folder that holds no matches.
    TempDir empty;
    ScanTree tree;
    ShownWindow window;
    // A first full scan puts "2 items" in the header, so the blank header at the next start shows
    // it was cleared, not merely never set.
    window->start_scan(tree.root());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("2 items"));
    const auto gate = hold_walk_at(*window, empty.path());
    window->start_scan(empty.path());
    QCOMPARE(scan_header_count(*window)->text(), QString()); // no count while nothing is counted
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("No residues found."));
    QCOMPARE(last_log_line(*window), QStringLiteral("Scan complete. Nothing found."));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("No results")});
    QCOMPARE(active_filter(*window), QStringLiteral("No results"));
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QVERIFY(!clean_all_button(*window)->isEnabled());
    // Once the empty result lands, the header reads "0 items", unlike the blank it showed during
    // the scan.
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("0 items"));
    QCOMPARE(results_model(*window)->rowCount(), 0);
    QVERIFY(!progress_container(*window)->isVisible());

    // A target that does not exist was not scanned at all, and says so.
    window->start_scan(empty / "gone");
    QTRY_VERIFY(!scan_running(*window));
    // The status carries the system's error text for the start instead of "No residues found.",
    // while the bubble still reads "No results".
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Cannot scan %1: No such file or directory")
                                                .arg(QString::fromStdString(empty / "gone")));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("No results")});
}

void TestScanLifecycle::empty_matches_total_zero_bytes() {
    TempDir dir;
    make_dirs(dir / ".gemini");
    ShownWindow window;
    window->start_scan(dir.path());
    QTRY_VERIFY(!scan_running(*window));
    // A matched folder with nothing in it totals zero, and the zero total prints as "0B", without
    // the decimal and space of "100.0 B".
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 1 item \u2014 0B"));
}

void TestScanLifecycle::the_spinner_turns_until_the_worker_is_done() {
    ScanTree tree;
    ShownWindow window;
    std::vector<std::function<void()>> ticks;
    // set_run_later replaces the window's timer: each delayed action is stored instead of
    // scheduled, so the test fires spinner ticks by hand. Each request must ask for 400 ms.
    window->set_run_later([&](int milliseconds, std::function<void()> action) {
        QCOMPARE(milliseconds, 400);
        ticks.push_back(std::move(action));
    });
    const auto gate = hold_walk_at(*window, tree.root());
    window->start_scan(tree.root());
    // Starting a scan arms exactly one tick.
    QCOMPARE(ticks.size(), std::size_t{1});
    const QStringList frames{QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("/"),
                             QStringLiteral("-"), QStringLiteral("\\")};
    for (const QString& frame : frames) {
        // A tick that runs while the worker is busy re-arms itself by appending a new action, and
        // the test always fires the newest one. Moved-from entries stay in the vector, so its size
        // counts arms, not pending ticks.
        auto tick = std::move(ticks.back());
        tick();
        QCOMPARE(stop_scan_button(*window)->text(), frame + QStringLiteral(" SCANNING..."));
    }

    stop_scan_button(*window)->click(); // the spinner goes on turning on a disabled STOP
    auto tick = std::move(ticks.back());
    tick();
    QCOMPARE(stop_scan_button(*window)->text(), QStringLiteral("| SCANNING..."));
    QVERIFY(!stop_scan_button(*window)->isEnabled());

    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    // The next tick sees the worker done and ends the chain; the hidden STOP keeps its last frame.
    const std::size_t armed = ticks.size();
    tick = std::move(ticks.back());
    tick();
    QCOMPARE(ticks.size(), armed);
    QCOMPARE(stop_scan_button(*window)->text(), QStringLiteral("| SCANNING..."));
}

void TestScanLifecycle::stop_ends_the_walk_at_the_next_directory() {
    ScanTree tree;
    ShownWindow window;
    const auto gate = hold_walk_at(*window, tree.root() + "/project");
    window->start_scan(tree.root());
    // Waiting for reached() makes sure the worker is parked at project, so the STOP click lands
    // mid-walk.
    QTRY_VERIFY(gate->reached());

    QTest::mouseClick(stop_scan_button(*window), Qt::LeftButton);
    // The click sets the stop signal at once. The worker only acts on it at its next directory, so
    // the scan is still running and the status still says "Scanning...".
    QVERIFY(scan_control(*window)->stop_requested());
    // STOP disables itself, so further clicks do nothing until the scan ends, but it stays
    // visible.
    QVERIFY(!stop_scan_button(*window)->isEnabled());
    QVERIFY(stop_scan_button(*window)->isVisible());
    QCOMPARE(last_log_line(*window), QStringLiteral("Stopping scan..."));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Scanning..."));

    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    // The start directory was in hand and is finished; nothing below "project" is visited, and
    // nothing calls the list complete.
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Stopped: 1 item found \u2014 100.0 B"));
    QCOMPARE(last_log_line(*window), QStringLiteral("Scan stopped. 1 item found before the stop (100.0 B)."));
    QCOMPARE(row_paths(*window), std::vector<std::string>{tree.root() + "/.claude"});
    QVERIFY(scan_control(*window)->stop_requested()); // until the next start clears it

    // The next scan starts with a usable STOP and a cleared signal.
    scan_control(*window)->set_hooks({});
    window->start_scan(tree.root());
    QVERIFY(stop_scan_button(*window)->isEnabled());
    QVERIFY(!scan_control(*window)->stop_requested());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 2 items \u2014 1.1 KB"));
}

void TestScanLifecycle::stop_before_the_first_directory_finds_nothing() {
    ScanTree tree;
    ShownWindow window;
    // The walk is held at the root itself, before any child is looked at, so a stop here ends with
    // no rows.
    const auto gate = hold_walk_at(*window, tree.root());
    window->start_scan(tree.root());
    QTRY_VERIFY(gate->reached());
    stop_scan_button(*window)->click();
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Stopped: nothing found"));
    QCOMPARE(last_log_line(*window), QStringLiteral("Scan stopped. Nothing found before the stop."));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("No results")});
}

void TestScanLifecycle::a_second_scan_clears_the_rows_at_once() {
    ScanTree tree;
    ShownWindow window;
    window->start_scan(tree.root());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(results_model(*window)->rowCount(), 2);

    const auto gate = hold_walk_at(*window, tree.root());
    window->start_scan(tree.root());
    // The old rows go as soon as start_scan returns, while the new walk is still held, and Clean
    // Selected is disabled along with them.
    QCOMPARE(results_model(*window)->rowCount(), 0);
    QVERIFY(results_model(*window)->residue_rows().empty());
    QCOMPARE(scan_header_count(*window)->text(), QString()); // no count of rows that are gone
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    // The same tree scanned again gives the same two rows.
    QCOMPARE(results_model(*window)->rowCount(), 2);
}

// The question on screen cannot change under a scan: the rows it brings answer the header and the
// target they were asked for.
void TestScanLifecycle::a_mode_change_during_a_scan() {
    ScanTree tree;
    ShownWindow window;
    const auto gate = hold_walk_at(*window, tree.root());
    window->start_scan(tree.root());
    // The radio is locked while a scan runs: the click leaves AI mode checked and the title
    // unchanged, and the result is still AI mode's two finds.
    QTest::mouseClick(npm_radio(*window), Qt::LeftButton);
    QVERIFY(!npm_radio(*window)->isChecked());
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("AI Tools Cleanup"));
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 2 items \u2014 1.1 KB"));
    QCOMPARE(scan_header_title(*window)->text(), QStringLiteral("AI Tools Cleanup"));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("2 items"));
}

void TestScanLifecycle::a_scope_change_during_a_scan() {
    ScanTree tree;
    ShownWindow window;
    // The chosen folder sets the scope. The System click made during the scan must replace neither
    // the target nor the displayed path.
    window->choose_folder(tree.root());
    const auto gate = hold_walk_at(*window, tree.root());
    window->start_scan(tree.root());
    QTest::mouseClick(system_btn(*window), Qt::LeftButton);
    QCOMPARE(window->scan_target(), tree.root());
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: ") + tree.shown_root());
    gate->open();
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 2 items \u2014 1.1 KB"));
    QCOMPARE(path_display(*window)->text(), QStringLiteral("Target: ") + tree.shown_root());
}

void TestScanLifecycle::closing_the_window_during_a_scan() {
    ScanTree tree;
    // The window is held by unique_ptr so the test can destroy it while the worker is parked.
    auto window = std::make_unique<ShownWindow>();
    const auto gate = hold_walk_at(**window, tree.root());
    (*window)->start_scan(tree.root());
    // The weak_ptr observes the running job's shared state without keeping it alive. It expires
    // only when every owner, the worker and its posted call included, has let go.
    const std::weak_ptr<const JobState> scan_signals = scan_control(**window)->current_job();
    QTRY_VERIFY(gate->reached());
    window.reset(); // the worker holds nothing the window frees
    gate->open();
    // The worker's posted call holds the scan's signals until it has run; it finds no window.
    QTRY_VERIFY(scan_signals.expired());
}

void TestScanLifecycle::a_superseded_scans_result_is_dropped() {
    ScanTree first;
    TempDir second;
    // The second target holds one 10-byte find, so its result (one row, 10.0 B) is easy to tell
    // from the first tree's two finds.
    make_file(second / ".gemini/a", 10);
    ShownWindow window;
    const auto gate = hold_walk_at(*window, first.root());
    window->start_scan(first.root());
    // number() is read before the second start, which must raise it by exactly one.
    const std::uint64_t first_number = scan_control(*window)->number();
    const std::weak_ptr<const JobState> first_signals = scan_control(*window)->current_job();
    QTRY_VERIFY(gate->reached());

    // A second start supersedes the held scan: the first worker's signal is set, the new scan's
    // is a different one and clear.
    window->start_scan(second.path());
    QCOMPARE(scan_control(*window)->number(), first_number + 1);
    // lock() succeeds here because the first worker is still parked at the gate and still holds
    // its job state.
    QVERIFY(first_signals.lock()->stop.stop_requested());
    QVERIFY(!scan_control(*window)->stop_requested());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(row_paths(*window), std::vector<std::string>{second / ".gemini"});
    // The log is captured now, so the test can show it does not grow when the stale result lands.
    const QString log = log_textbox(*window)->toPlainText();

    // The first worker ends; its result arrives and changes nothing.
    gate->open();
    // When the first job's state expires, its worker has ended and its posted result has run.
    QTRY_VERIFY(first_signals.expired());
    QCOMPARE(row_paths(*window), std::vector<std::string>{second / ".gemini"});
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 1 item \u2014 10.0 B"));
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

// Out of descriptors, the walk ends early: the window lists what it found and says the list may
// be short.
void TestScanLifecycle::a_scan_that_could_not_go_on_says_so() {
    ScanTree tree;
    ShownWindow window;
    // The walk runs out of descriptors at the folder after the finds, as it would at any other.
    scan_control(*window)->set_threads(1);
    ScanHooks hooks;
    // on_directory is called with each directory's path. It throws a system_error for
    // too_many_files_open only at project, and the walk must end early instead of failing the
    // scan.
    hooks.on_directory = [last = tree.at("project")](std::string_view directory) {
        if (directory == last) {
            throw std::system_error(std::make_error_code(std::errc::too_many_files_open));
        }
    };
    scan_control(*window)->set_hooks(std::move(hooks));
    window->start_scan(tree.root());
    QTRY_VERIFY(!scan_running(*window));
    // Only .claude was recorded before the throw. project/.cursor lies below the folder where the
    // walk stopped.
    QCOMPARE(row_paths(*window), std::vector<std::string>{tree.at(".claude")});
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 1 item \u2014 100.0 B"));
    const QStringList lines = log_lines(*window);
    // The last two log lines are the early-end warning, carrying the error's system text, followed
    // by the usual completion line with the partial count.
    QCOMPARE(
        lines.mid(lines.size() - 2),
        (QStringList{QStringLiteral("Scan ended early: Too many open files. The results may be incomplete."),
                     QStringLiteral("Scan complete. 1 item found (100.0 B).")}));
}

void TestScanLifecycle::stop_after_the_finish_does_nothing() {
    ScanTree tree;
    ShownWindow window;
    window->start_scan(tree.root());
    QTRY_VERIFY(!scan_running(*window));
    // The log after a finished scan is the baseline, and the late STOP clicks must add nothing to
    // it.
    const QString log = log_textbox(*window)->toPlainText();
    // STOP is hidden but enabled: a late click or a screen reader's press can still reach it.
    stop_scan_button(*window)->click();
    stop_scan_button(*window)->click();
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
    // No stop signal is set, so the next scan does not start in a stopped state.
    QVERIFY(!scan_control(*window)->stop_requested());
    QVERIFY(stop_scan_button(*window)->isEnabled());
}

void TestScanLifecycle::start_scan_button_and_keys() {
    ScanTree tree;
    ShownWindow window;
    window->choose_folder(tree.root());
    const auto gate = hold_walk_at(*window, tree.root());
    // The button scans the folder chosen above, the same as start_scan, and the scan is already
    // running when the click returns.
    QTest::mouseClick(run_scan_button(*window), Qt::LeftButton);
    QVERIFY(scan_running(*window));
    QCOMPARE(last_log_line(*window),
             QStringLiteral("Scan: ") + tree.shown_root() + QStringLiteral(" | mode: ai"));
    // Escape on the window acts as STOP: it sets the signal and logs the stopping line.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(scan_control(*window)->stop_requested());
    QCOMPARE(last_log_line(*window), QStringLiteral("Stopping scan..."));
    gate->open();
    QTRY_VERIFY(!scan_running(*window));

    scan_control(*window)->set_hooks({});
    // F5 starts a scan of the same target; with the hooks cleared, it runs to the end.
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(scan_running(*window));
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Found 2 items \u2014 1.1 KB"));
}

QTEST_MAIN(TestScanLifecycle)
#include "test_scan_lifecycle.moc"
