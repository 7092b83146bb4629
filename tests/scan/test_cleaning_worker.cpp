// Cleaning on its worker thread as the window runs it: the progress it shows, the actions it
// refuses meanwhile, STOP, closing the window, and the order of the log.

#include "byte_text.h"
#include "results_model.h"
#include "results_view.h"
#include "scan_support.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <filesystem>

using namespace vazere;
using namespace vazere::test;

namespace {

const std::vector<std::string>& ROWS = CLEAN_TREE_ROWS;

std::string row_path(const CleanTree& tree, std::size_t row) {
    return tree.at(ROWS[row]);
}

QString deleted(const CleanTree& tree, std::size_t row) {
    return QStringLiteral("Successfully deleted ") + tree.shown(ROWS[row]);
}

void scan(VazereCleanerApp& window, const CleanTree& tree) {
    window.start_scan(tree.dir.path());
    QTRY_VERIFY(!scan_running(window));
    QCOMPARE(results_model(window)->residue_rows().size(), ROWS.size());
}

// One-shot timers the window arms, kept to be run by hand.
struct Timers {
    std::vector<std::pair<int, std::function<void()>>> armed;
    void install(VazereCleanerApp& window) {
        window.set_run_later([this](int milliseconds, std::function<void()> action) {
            armed.emplace_back(milliseconds, std::move(action));
        });
    }
};

QStringList accessible_actions_of_first_row(VazereCleanerApp& window) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(results_view(window));
    // Child 0 is the list's hidden header; the lines follow.
    QAccessibleInterface* line = list != nullptr ? list->child(1) : nullptr;
    QAccessibleActionInterface* actions = line != nullptr ? line->actionInterface() : nullptr;
    return actions != nullptr ? actions->actionNames() : QStringList{QStringLiteral("no interface")};
}

} // namespace

class TestCleaningWorker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_held_cleaning_shows_progress_and_refuses_row_actions();
    void stop_ends_after_the_removal_in_progress_data();
    void stop_ends_after_the_removal_in_progress();
    void a_quick_cleaning_never_shows_its_progress();
    void a_stopped_cleaning_shows_the_first_row_left();
    void stop_ends_a_big_removal_part_way();
    void closing_the_window_during_a_cleaning();
};

void TestCleaningWorker::a_held_cleaning_shows_progress_and_refuses_row_actions() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree);
    Timers timers;
    timers.install(*window);
    const auto gate = hold_removal_at(*window, 1);
    const std::uint64_t scans = scan_control(*window)->number();

    std::uint64_t freed = 0;
    for (const auto& row : results_model(*window)->residue_rows()) {
        freed += row->facts.freed_bytes;
    }
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QVERIFY(cleaning_control(*window)->is_running());
    QTRY_VERIFY(gate->reached());
    // The first removal's message is logged as it ends; the second's removal is still in hand.
    QTRY_COMPARE(progress_label(*window)->text(), QStringLiteral("Cleaning 2 of 3: ") + tree.shown(ROWS[1]));
    QCOMPARE(log_lines(*window).back(), deleted(tree, 0));
    QVERIFY(!exists(row_path(tree, 0)));
    QVERIFY(exists(row_path(tree, 1)));
    // The removed find has left the list already; the status line tells of the cleaning.
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{2});
    QCOMPARE(*results_model(*window)->path_at(results_model(*window)->index(0, 0)), row_path(tree, 1));
    QCOMPARE(scan_header_count(*window)->text(), QStringLiteral("2 items"));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Cleaning..."));
    QCOMPARE(progress_bar(*window)->maximum(), 3);
    QCOMPARE(progress_bar(*window)->value(), 1);
    QCOMPARE(window->cursor().shape(), Qt::BusyCursor);

    // The progress block waits 300 ms before it shows.
    QVERIFY(!progress_container(*window)->isVisible());
    QCOMPARE(timers.armed.size(), std::size_t{1});
    QCOMPARE(timers.armed[0].first, 300);
    timers.armed[0].second();
    QVERIFY(progress_container(*window)->isVisible());

    // STOP stands where START SCAN stood, and has the focus the clean button had.
    QCOMPARE(window->focusWidget(), stop_scan_button(*window));
    QVERIFY(!run_scan_button(*window)->isVisible());
    QVERIFY(stop_scan_button(*window)->isVisible());
    QVERIFY(stop_scan_button(*window)->isEnabled());
    QCOMPARE(stop_scan_button(*window)->text(), QStringLiteral("STOP"));
    QCOMPARE(stop_scan_button(*window)->accessibleName(), QStringLiteral("Stop cleaning"));

    // Nothing that changes the rows or starts a scan acts, and each shows it cannot.
    QVERIFY(!clean_selected_button(*window)->isEnabled());
    QVERIFY(!clean_all_button(*window)->isEnabled());
    QVERIFY(!check_all_button(*window)->isEnabled());
    QVERIFY(!check_none_button(*window)->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F5);
    QCOMPARE(scan_control(*window)->number(), scans);
    QPushButton* claude = bubble(*window, QStringLiteral("Claude"));
    QVERIFY(!claude->isEnabled());
    QTest::mouseClick(claude, Qt::LeftButton);
    QCOMPARE(active_filter(*window), QStringLiteral("All"));
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    for (const auto& row : results_model(*window)->residue_rows()) {
        QVERIFY(!row->checked);
    }
    // The list can be read and moved through; only its checks are the cleaning's.
    QVERIFY(results_view(*window)->isEnabled());
    results_view(*window)->setFocus();
    results_view(*window)->setCurrentIndex(results_model(*window)->index(0, 0));
    QTest::keyClick(results_view(*window), Qt::Key_Space);
    QTest::mouseClick(results_view(*window)->viewport(), Qt::LeftButton, {},
                      results_view(*window)->visualRect(results_model(*window)->index(0, 0)).center());
    for (const auto& row : results_model(*window)->residue_rows()) {
        QVERIFY(!row->checked);
    }
    QTest::keyClick(results_view(*window), Qt::Key_Down);
    QCOMPARE(results_view(*window)->currentIndex(), results_model(*window)->index(1, 0));
    const QStringList actions = accessible_actions_of_first_row(*window);
    QVERIFY(!actions.contains(QStringLiteral("toggle")));
    QVERIFY2(actions.contains(QStringLiteral("Expand")), qPrintable(actions.join(u',')));

    // The question on screen is the cleaning's.
    QVERIFY(!npm_radio(*window)->isEnabled());
    QTest::mouseClick(npm_radio(*window), Qt::LeftButton);
    QCOMPARE(window->scan_mode(), ScanMode::ai);

    gate->open();
    QTRY_VERIFY(!cleaning_control(*window)->is_running());
    // Then the steps of a cleaning that ran at once, with every message in its order.
    const QStringList lines = log_lines(*window);
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{deleted(tree, 0), deleted(tree, 1), deleted(tree, 2)}));
    QCOMPARE(status_label(*window)->text(),
             QStringLiteral("Everything clean! ✨ %1 freed.").arg(size_text(freed)));
    QCOMPARE(bubble_labels(*window), std::vector<QString>{QStringLiteral("Everything clean! ✨")});
    QVERIFY(!clean_all_button(*window)->isEnabled());
    QVERIFY(!progress_container(*window)->isVisible());
    QVERIFY(run_scan_button(*window)->isVisible());
    QVERIFY(!stop_scan_button(*window)->isVisible());
    QCOMPARE(stop_scan_button(*window)->accessibleName(), QStringLiteral("Stop scan"));
    QVERIFY(results_view(*window)->isEnabled());
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(exists(tree.dir / "keep.txt"));
}

void TestCleaningWorker::stop_ends_after_the_removal_in_progress_data() {
    QTest::addColumn<int>("stopped_in"); // the removal in progress at the press
    QTest::addColumn<bool>("by_key");    // Esc instead of a click on STOP
    QTest::addRow("in the first removal") << 0 << false;
    QTest::addRow("in the second removal, by Esc") << 1 << true;
    QTest::addRow("in the last removal: nothing is left to skip") << 2 << false;
}

void TestCleaningWorker::stop_ends_after_the_removal_in_progress() {
    QFETCH(int, stopped_in);
    QFETCH(bool, by_key);
    const auto done = static_cast<std::size_t>(stopped_in) + 1;
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree);
    // Every row checked, so that those left show they keep their checks.
    results_model(*window)->set_all_visible(true, filter_bar(*window)->active_filter());
    std::uint64_t freed = 0; // by the removals that will be done
    for (std::size_t row = 0; row < done; ++row) {
        freed += results_model(*window)->residue_rows()[row]->facts.freed_bytes;
    }
    const auto gate = hold_removal_at(*window, static_cast<std::size_t>(stopped_in));
    QTest::mouseClick(clean_selected_button(*window), Qt::LeftButton);
    QTRY_VERIFY(gate->reached());

    if (by_key) {
        QTest::keyClick(window.get(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(stop_scan_button(*window), Qt::LeftButton);
    }
    QVERIFY(!stop_scan_button(*window)->isEnabled());
    QVERIFY(cleaning_control(*window)->is_running());
    QCOMPARE(progress_label(*window)->text(), QStringLiteral("Stopping…"));
    gate->open();
    QTRY_VERIFY(!cleaning_control(*window)->is_running());

    // The removal in progress ended; nothing later in the order was touched.
    for (std::size_t row = 0; row < ROWS.size(); ++row) {
        QCOMPARE(exists(row_path(tree, row)), row >= done);
    }
    QStringList expected;
    for (std::size_t row = 0; row < done; ++row) {
        expected << deleted(tree, row);
    }
    if (done < ROWS.size()) {
        expected << QStringLiteral("Cleaning stopped: %1 of 3 removals done.").arg(done);
    }
    const QStringList lines = log_lines(*window);
    QCOMPARE(lines.mid(lines.size() - expected.size()), expected);

    const auto& rows = results_model(*window)->residue_rows();
    QCOMPARE(rows.size(), ROWS.size() - done);
    if (done < ROWS.size()) {
        QCOMPARE(status_label(*window)->text(),
                 (done == 1 ? QStringLiteral("Cleaned %1 item \u2014 %2 freed.")
                            : QStringLiteral("Cleaned %1 items \u2014 %2 freed."))
                     .arg(done)
                     .arg(size_text(freed)));
        for (const auto& row : rows) {
            QVERIFY(row->checked);
        }
        QVERIFY(clean_selected_button(*window)->isEnabled());
        QVERIFY(clean_all_button(*window)->isEnabled());
        QVERIFY(bubble(*window, QStringLiteral("All"))->isEnabled());
    } else {
        QCOMPARE(status_label(*window)->text(),
                 QStringLiteral("Everything clean! ✨ %1 freed.").arg(size_text(freed)));
    }
    QVERIFY(run_scan_button(*window)->isVisible());
    QVERIFY(!stop_scan_button(*window)->isVisible());

    // A press that reaches STOP after the end does nothing.
    const QString log = log_textbox(*window)->toPlainText();
    stop_scan_button(*window)->click();
    QCOMPARE(log_textbox(*window)->toPlainText(), log);
}

void TestCleaningWorker::a_quick_cleaning_never_shows_its_progress() {
    CleanTree tree;
    ShownWindow window;
    scan(*window, tree);
    Timers timers;
    timers.install(*window);
    QVERIFY(results_model(*window)->set_checked(results_model(*window)->index(0, 0), true));
    const QString freed = size_text(results_model(*window)->residue_rows()[0]->facts.freed_bytes);
    clean_with(*window, clean_selected_button(*window));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Cleaned 1 item \u2014 %1 freed.").arg(freed));
    QCOMPARE(timers.armed.size(), std::size_t{1});
    timers.armed[0].second(); // 300 ms after the click, the cleaning has ended
    QVERIFY(!progress_container(*window)->isVisible());
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

    // A click with nothing to remove starts no worker and arms nothing.
    clean_with(*window, clean_selected_button(*window));
    QCOMPARE(log_lines(*window).back(), QStringLiteral("No items selected."));
    QCOMPARE(timers.armed.size(), std::size_t{1});
}

void TestCleaningWorker::closing_the_window_during_a_cleaning() {
    CleanTree tree;
    auto window = std::make_unique<ShownWindow>();
    scan(**window, tree);
    const auto gate = hold_removal_at(**window, 1);
    QTest::mouseClick(clean_all_button(**window), Qt::LeftButton);
    const std::weak_ptr<const JobState> cleaning = cleaning_control(**window)->current_job();
    QTRY_VERIFY(gate->reached());
    window.reset(); // the worker holds nothing the window frees
    gate->open();
    // The removal in progress ends, the next is not begun, and the worker's calls back find no
    // window.
    QTRY_VERIFY(cleaning.expired());
    QVERIFY(!exists(row_path(tree, 0)));
    QVERIFY(!exists(row_path(tree, 1)));
    QVERIFY(exists(row_path(tree, 2)));
}

void TestCleaningWorker::a_stopped_cleaning_shows_the_first_row_left() {
    TempDir dir;
    constexpr int FINDS = 40;
    for (int n = 0; n < FINDS; ++n) {
        make_file(dir / QStringLiteral("p%1/.claude/a").arg(n, 2, 10, QLatin1Char('0')).toStdString(), 10);
    }
    ShownWindow window;
    window->resize(800, 560);
    window->start_scan(dir.path());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(results_model(*window)->rowCount(), FINDS);
    QScrollBar* scroll = results_view(*window)->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0); // more rows than the list shows at once

    const auto gate = hold_removal_at(*window, 12);
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QTRY_VERIFY(gate->reached());
    QTest::mouseClick(stop_scan_button(*window), Qt::LeftButton);
    gate->open();
    QTRY_VERIFY(!cleaning_control(*window)->is_running());

    QCOMPARE(results_model(*window)->rowCount(), FINDS - 13);
    QCOMPARE(scroll->value(), 0);
    const QModelIndex top = results_view(*window)->indexAt(QPoint(10, 10));
    QCOMPARE(top, results_model(*window)->index(0, 0));
    QCOMPARE(*results_model(*window)->path_at(top), dir / "p13/.claude");
}

// STOP during the removal of a folder of many files ends it at its next entry: the find stays
// listed with what is left of it, and the log says it was stopped part-way.
void TestCleaningWorker::stop_ends_a_big_removal_part_way() {
    TempDir dir;
    constexpr int FILES = 10'000;
    for (int n = 0; n < FILES; ++n) {
        make_file(dir / ("p/.claude/f" + std::to_string(n)), 1);
    }
    make_file(dir / "q/.cursor/c", 1);
    ShownWindow window;
    window->start_scan(dir.path());
    QTRY_VERIFY(!scan_running(*window));
    QCOMPARE(results_model(*window)->rowCount(), 2);

    const std::uint64_t freed_before = results_model(*window)->residue_rows()[0]->facts.freed_bytes;
    const auto gate = hold_removal_at(*window, 0);
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QTRY_VERIFY(gate->reached());
    QTest::mouseClick(stop_scan_button(*window), Qt::LeftButton);
    QElapsedTimer stopping;
    stopping.start();
    gate->open(); // the removal begins with STOP already pressed
    QTRY_VERIFY(!cleaning_control(*window)->is_running());
    qInfo("from STOP to the end of the cleaning: %lld ms", static_cast<long long>(stopping.elapsed()));

    const QString big = QString::fromStdString(dir / "p/.claude");
    QCOMPARE(log_lines(*window).mid(log_lines(*window).size() - 2),
             (QStringList{QStringLiteral("Stopped while deleting %1: part of it was removed.").arg(big),
                          QStringLiteral("Cleaning stopped: 0 of 2 removals done.")}));
    QCOMPARE(results_model(*window)->rowCount(), 2);
    int left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(big.toStdString())) {
        ++left;
    }
    QVERIFY2(left > 0 && left < FILES, qPrintable(QString::number(left)));
    // The find is measured again, so that its row, and what the cleaning freed, are told as they are.
    const ResidueRow& stopped = *results_model(*window)->residue_rows()[0];
    QCOMPARE(stopped.facts.files, static_cast<std::uint64_t>(left));
    QCOMPARE(status_label(*window)->text(), QStringLiteral("Removed 0 items \u2014 %1 freed.")
                                                .arg(size_text(freed_before - stopped.facts.freed_bytes)));
    QVERIFY(exists(dir / "q/.cursor/c"));
}

QTEST_MAIN(TestCleaningWorker)
#include "test_cleaning_worker.moc"
