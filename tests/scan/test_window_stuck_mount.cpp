// The window over a file system that stops answering (a FUSE mount whose requests are held): STOP
// brings it back to idle with what it has, a row whose directory does not answer shows that it is
// being listed while the window goes on answering, and closing it does not wait for the mount.

#include "results_model.h"
#include "scan_support.h"
#include "stall_mount.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace vazere;
using namespace vazere::test;
using namespace std::chrono_literals;

namespace {

// Presses STOP and says how long the window took to be idle again; -1 when it was not within
// `limit`.
qint64 stop_and_time(VazereCleanerApp& window, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(stop_scan_button(window), Qt::LeftButton);
    const bool idle =
        QTest::qWaitFor([&] { return window.activity() == Activity::idle; }, static_cast<int>(limit.count()));
    qInfo("idle %lld ms after STOP", static_cast<long long>(clock.elapsed()));
    return idle ? clock.elapsed() : -1;
}

bool answers_events(int within_ms) {
    bool fired = false;
    QTimer::singleShot(10, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, within_ms);
}

} // namespace

class TestWindowStuckMount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void stop_gives_up_a_scan_the_mount_holds();
    void stop_gives_up_a_removal_the_mount_holds();
    void a_row_is_listed_while_the_window_answers();
    void closing_does_not_wait_for_the_mount();
};

void TestWindowStuckMount::init() {
    if (const auto reason = fuse_unavailable_reason()) {
        QSKIP(reason->c_str());
    }
}

void TestWindowStuckMount::stop_gives_up_a_scan_the_mount_holds() {
    StallMount mount;
    make_file(mount.backing() + "/tree/stuck/sub/f", 1);
    const std::string scanned = mount.mount_point() + "/tree";
    mount.block("readdir", "tree/stuck");
    ShownWindow window;
    window->start_scan(scanned);
    QVERIFY(mount.wait_blocked(1, 20s));

    QVERIFY(stop_and_time(*window, 10s) >= 0);
    QVERIFY(log_lines(*window).contains(QStringLiteral("Scan ended early: %1 did not answer. The results may "
                                                       "be incomplete.")
                                            .arg(QString::fromStdString(scanned))));
    QVERIFY(run_scan_button(*window)->isVisible());
    QVERIFY(run_scan_button(*window)->isEnabled());
    QVERIFY(!progress_container(*window)->isVisible());

    // START SCAN works again at once, while the first walk is still held.
    CleanTree elsewhere;
    window->start_scan(elsewhere.dir.path());
    QTRY_VERIFY(window->activity() == Activity::idle);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
    QCOMPARE(mount.blocked(), 1);

    // The held walk, let go, changes nothing that shows.
    const QStringList lines = log_lines(*window);
    const QString status = status_label(*window)->text();
    mount.release();
    QTest::qWait(300);
    QCOMPARE(log_lines(*window), lines);
    QCOMPARE(status_label(*window)->text(), status);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{3});
}

void TestWindowStuckMount::stop_gives_up_a_removal_the_mount_holds() {
    StallMount mount;
    make_file(mount.backing() + "/tree/p/.claude/a.json", 10);
    make_file(mount.backing() + "/tree/p/.claude/b.json", 10);
    const std::string scanned = mount.mount_point() + "/tree";
    const std::string find = scanned + "/p/.claude";
    ShownWindow window;
    window->start_scan(scanned);
    QTRY_VERIFY(window->activity() == Activity::idle);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});

    // The listing comes in name order, so the first unlink is a.json's.
    mount.block("unlink", "tree/p/.claude/a.json");
    QTest::mouseClick(clean_all_button(*window), Qt::LeftButton);
    QVERIFY(mount.wait_blocked(1, 20s));

    QVERIFY(stop_and_time(*window, 10s) >= 0);
    const QStringList lines = log_lines(*window);
    QCOMPARE(lines.mid(lines.size() - 2),
             (QStringList{QStringLiteral("Failed to delete %1: The file system did not answer")
                              .arg(QString::fromStdString(find)),
                          QStringLiteral("Cleaning stopped: 0 of 1 removal done.")}));
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1}); // the find stays listed
    QVERIFY(run_scan_button(*window)->isEnabled());
    QVERIFY(results_view(*window)->isEnabled());

    // Let go, the removal stops at its next entry, and nothing of it shows.
    mount.release();
    QTRY_COMPARE(mount.served("unlink", "tree/p/.claude/a.json"), 1);
    QTest::qWait(300);
    QVERIFY(!exists(mount.backing() + "/tree/p/.claude/a.json"));
    QCOMPARE(mount.served("unlink", "tree/p/.claude/b.json"), 0);
    QVERIFY(exists(mount.backing() + "/tree/p/.claude/b.json"));
    QCOMPARE(log_lines(*window), lines);
    QCOMPARE(results_model(*window)->residue_rows().size(), std::size_t{1});
}

void TestWindowStuckMount::a_row_is_listed_while_the_window_answers() {
    StallMount mount;
    make_file(mount.backing() + "/tree/p/.claude/a.json", 10);
    make_file(mount.backing() + "/tree/p/.claude/b.json", 10);
    ShownWindow window;
    window->start_scan(mount.mount_point() + "/tree");
    QTRY_VERIFY(window->activity() == Activity::idle);
    ResultsModel* model = results_model(*window);
    const QModelIndex row = model->index(0, 0);

    mount.block("readdir", "tree/p/.claude");
    QVERIFY(model->toggle_expand(row));
    QVERIFY(mount.wait_blocked(1, 20s));
    QVERIFY(answers_events(2000));
    QCOMPARE(model->rowCount(row), 1);
    QCOMPARE(model->index(0, 0, row).data().toString().trimmed(), QStringLiteral("Listing…"));
    QVERIFY(results_view(*window)->isExpanded(row));

    // Collapse works meanwhile; the entries come in later, behind the closed row.
    QVERIFY(model->toggle_expand(row));
    QVERIFY(!results_view(*window)->isExpanded(row));
    mount.release();
    QTRY_COMPARE(model->rowCount(row), 2);
    QVERIFY(!results_view(*window)->isExpanded(row));
    QCOMPARE(model->kind(model->index(0, 0, row)), LineKind::entry);
}

void TestWindowStuckMount::closing_does_not_wait_for_the_mount() {
    StallMount mount;
    make_file(mount.backing() + "/listed/p/.claude/a.json", 10);
    make_file(mount.backing() + "/scanned/stuck/sub/f", 1);
    auto window = std::make_unique<ShownWindow>();
    (*window)->start_scan(mount.mount_point() + "/listed");
    QTRY_VERIFY((*window)->activity() == Activity::idle);
    // A listing and a scan, both held, each in a folder of its own: in the same folder the second
    // would wait in the kernel for the first before the file system sees it.
    mount.block("readdir", "listed/p/.claude");
    QVERIFY(results_model(**window)->toggle_expand(results_model(**window)->index(0, 0)));
    QVERIFY2(mount.wait_blocked(1, 20s), "the listing is not held");
    mount.block("readdir", "scanned/stuck");
    (*window)->start_scan(mount.mount_point() + "/scanned");
    QVERIFY2(mount.wait_blocked(2, 20s), qPrintable(QStringLiteral("%1 held").arg(mount.blocked())));
    const std::weak_ptr<const JobState> scan = scan_control(**window)->current_job();

    QVERIFY((*window)->close());
    QVERIFY(!(*window)->isVisible()); // off the screen at once
    QElapsedTimer clock;
    clock.start();
    {
        const EndingTogether ending; // as the program does
        window.reset();
    }
    qInfo("the window's parts let their workers go after %lld ms", static_cast<long long>(clock.elapsed()));
    QVERIFY(WorkerThread::any_let_go());

    // Let out, the workers end on their own, with nothing left to report to, and none counts as let
    // go any more.
    mount.release();
    QTRY_VERIFY(scan.expired());
    QTRY_VERIFY(!WorkerThread::any_let_go());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestWindowStuckMount test;
    const int status = QTest::qExec(&test, argc, argv);
    // As the program does: a worker let go may still run, and must not meet the static
    // destructors.
    if (WorkerThread::any_let_go()) {
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(status);
    }
    return status;
}
#include "test_window_stuck_mount.moc"
