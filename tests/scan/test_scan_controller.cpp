// The scan controller on its own: what it announces, in which order, for which scan, and how it
// ends its workers when it goes.

#include "fixture_tree.h"
#include "scan_controller.h"
#include "worker_gates.h"

#include <QSignalSpy>
#include <QTest>
#include <chrono>

using namespace vazere;
using namespace vazere::test;

namespace {

struct Controller {
    Controller()
        : controller(std::make_unique<ScanController>(std::make_shared<const VazereScanner>())),
          started(controller.get(), &ScanController::started),
          finished(controller.get(), &ScanController::finished),
          messages(controller.get(), &ScanController::message) {}

    // Starts a scan of `root` in the AI mode whose walk stops at `root` until the gate opens.
    std::shared_ptr<Gate> start_held(const std::string& root) {
        auto gate = hold_walk_at(*controller, root);
        controller->start(root, ScanMode::ai);
        return gate;
    }

    ScanResult result(qsizetype n) const { return finished.at(n).at(0).value<ScanResult>(); }
    QStringList message_lines() const {
        QStringList lines;
        for (const QList<QVariant>& message : messages) {
            lines << message.at(0).toString();
        }
        return lines;
    }

    std::unique_ptr<ScanController> controller;
    QSignalSpy started;
    QSignalSpy finished;
    QSignalSpy messages;
};

struct Tree {
    TempDir dir;
    Tree() {
        make_file(dir / ".claude/settings.json", 100);
        make_file(dir / "project/node_modules/pkg/index.js", 2048);
    }
    std::string root() const { return dir.path(); }
    QString shown() const { return QString::fromStdString(dir.path()); }
};

} // namespace

class TestScanController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_scan_announces_its_start_its_lines_and_its_result_data();
    void a_scan_announces_its_start_its_lines_and_its_result();
    void stop_sets_the_signal_and_says_so_once();
    void a_superseded_scan_never_finishes();
    void stop_gives_up_a_walk_that_does_not_answer();
    void going_away_waits_for_a_stopped_worker();
    void going_away_lets_a_stuck_worker_go();
};

void TestScanController::a_scan_announces_its_start_its_lines_and_its_result_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("found");
    QTest::addRow("ai") << QStringLiteral("ai") << QStringLiteral(".claude");
    QTest::addRow("npm") << QStringLiteral("npm") << QStringLiteral("project/node_modules");
}

void TestScanController::a_scan_announces_its_start_its_lines_and_its_result() {
    QFETCH(QString, mode);
    QFETCH(QString, found);
    Tree tree;
    Controller c;
    QVERIFY(!c.controller->is_running());
    const std::uint64_t number = c.controller->start(tree.root(), *parse_scan_mode(mode.toStdString()));
    QCOMPARE(number, std::uint64_t{1});
    QVERIFY(c.controller->is_running());
    QCOMPARE(c.started.count(), 1);
    QCOMPARE(c.started.at(0).at(0).value<std::uint64_t>(), number);
    QCOMPARE(c.message_lines(), QStringList{QStringLiteral("Scan: %1 | mode: %2").arg(tree.shown(), mode)});

    QTRY_COMPARE(c.finished.count(), 1);
    QVERIFY(!c.controller->is_running());
    const ScanResult result = c.result(0);
    QCOMPARE(result.number, number);
    QCOMPARE(result.mode, *parse_scan_mode(mode.toStdString()));
    QCOMPARE(result.scan.total, std::size_t{1});
    QCOMPARE(result.scan.results.all().front().path, tree.dir / found.toStdString());
    QCOMPARE(c.messages.count(), 1); // nothing more to say of a walk that ran to its end
}

void TestScanController::stop_sets_the_signal_and_says_so_once() {
    Tree tree;
    Controller c;
    QVERIFY(!c.controller->stop()); // nothing runs yet
    QCOMPARE(c.messages.count(), 0);

    const auto gate = c.start_held(tree.root());
    QTRY_VERIFY(gate->reached());
    QVERIFY(c.controller->stop());
    QVERIFY(c.controller->stop_requested());
    QCOMPARE(c.message_lines().back(), QStringLiteral("Stopping scan..."));
    gate->open();
    QTRY_COMPARE(c.finished.count(), 1);
    QCOMPARE(c.result(0).scan.total, std::size_t{0}); // stopped at its start directory

    // Once finished, a late STOP belongs to no scan.
    const qsizetype said = c.messages.count();
    QVERIFY(!c.controller->stop());
    QCOMPARE(c.messages.count(), said);
}

void TestScanController::a_superseded_scan_never_finishes() {
    Tree first;
    Tree second;
    Controller c;
    const auto gate = hold_walk_at(*c.controller, first.root());
    const std::uint64_t first_number = c.controller->start(first.root(), ScanMode::ai);
    const std::weak_ptr<const JobState> first_signals = c.controller->current_job();
    QTRY_VERIFY(gate->reached());

    c.controller->set_hooks({});
    const std::uint64_t second_number = c.controller->start(second.root(), ScanMode::ai);
    QCOMPARE(second_number, first_number + 1);
    QVERIFY(first_signals.lock()->stop.stop_requested());
    QVERIFY(!c.controller->stop_requested());
    QTRY_COMPARE(c.finished.count(), 1);
    QCOMPARE(c.result(0).number, second_number);

    // The first worker ends, and its result is dropped unseen.
    gate->open();
    QTRY_VERIFY(first_signals.expired());
    QCOMPARE(c.finished.count(), 1);
    QCOMPARE(c.started.count(), 2);
}

void TestScanController::stop_gives_up_a_walk_that_does_not_answer() {
    Tree tree;
    make_file(tree.dir / "stalled/x", 1);
    Controller c;
    // The walk hands over the start's finds and is then held in "stalled", as a walk thread is
    // in a directory on a file system that does not answer: the gate stands for the kernel.
    const auto gate = hold_walk_at(*c.controller, tree.dir / "stalled");
    c.controller->set_threads(1);
    const std::uint64_t number = c.controller->start(tree.root(), ScanMode::ai);
    const std::weak_ptr<const JobState> given_up = c.controller->current_job();
    QTRY_VERIFY(gate->reached());
    QVERIFY(c.controller->stop());
    QTRY_COMPARE_WITH_TIMEOUT(c.finished.count(), 1, 10000);

    QVERIFY(!c.controller->is_running());
    QCOMPARE(c.result(0).number, number);
    QCOMPARE(c.message_lines().mid(1), (QStringList{QStringLiteral("Stopping scan..."),
                                                    QStringLiteral("Scan ended early: %1 did not answer. "
                                                                   "The results may be incomplete.")
                                                        .arg(tree.shown())}));

    // A new scan runs at once beside the one still held, and the held one, let out, is dropped.
    c.controller->set_hooks({});
    c.controller->start(tree.root(), ScanMode::ai);
    QTRY_COMPARE(c.finished.count(), 2);
    QCOMPARE(c.result(1).scan.total, std::size_t{1});
    gate->open();
    QTRY_VERIFY(given_up.expired());
    QCOMPARE(c.finished.count(), 2);
}

void TestScanController::going_away_waits_for_a_stopped_worker() {
    Tree tree;
    Controller c;
    const auto gate = c.start_held(tree.root());
    const std::weak_ptr<const JobState> scan_signals = c.controller->current_job();
    QTRY_VERIFY(gate->reached());
    gate->open();
    c.controller.reset(); // stops the walk, and joins its worker
    QVERIFY(!WorkerThread::any_let_go());
    QTRY_VERIFY(scan_signals.expired()); // its posted result found no controller
}

void TestScanController::going_away_lets_a_stuck_worker_go() {
    Tree tree;
    Controller c;
    const auto gate = c.start_held(tree.root());
    const std::weak_ptr<const JobState> scan_signals = c.controller->current_job();
    QTRY_VERIFY(gate->reached());

    // The worker cannot see its stop signal: it stands for one inside a call that does not return.
    const auto before = std::chrono::steady_clock::now();
    c.controller.reset();
    const auto waited = std::chrono::steady_clock::now() - before;
    QVERIFY(WorkerThread::any_let_go());
    QVERIFY2(waited >= WorkerThread::LET_GO_AFTER / 2, // it waited, rather than letting go at once
             qPrintable(QString::number(std::chrono::duration<double, std::milli>(waited).count())));

    // The worker co-owns what it uses: let out, it ends without the controller.
    gate->open();
    QTRY_VERIFY(scan_signals.expired());
    QTRY_VERIFY(!WorkerThread::any_let_go()); // the worker returned
}

QTEST_MAIN(TestScanController)
#include "test_scan_controller.moc"
