// The cleaning controller on its own, with a stand-in for the removal: the order of its reports,
// what it tells the log, STOP, and how it ends its worker when it goes.

#include "cleaning_controller.h"
#include "worker_gates.h"

#include <QSignalSpy>
#include <QTest>
#include <mutex>

using namespace vazere;
using namespace vazere::test;
using namespace Qt::StringLiterals;

namespace {

PlannedRemoval planned(const std::string& path, std::uint64_t row, bool whole_row) {
    PlannedRemoval removal;
    removal.target.find_path = path;
    removal.row = RowId{row};
    removal.whole_row = whole_row;
    return removal;
}

// Three removals: two rows and an entry of a third row.
CleaningPlan three_removals() {
    CleaningPlan plan{planned("/t/.claude", 0, true), planned("/t/.cursor", 1, true),
                      planned("/t/.gemini", 2, false)};
    plan[2].target.entry_name = "e";
    return plan;
}

RemovalResult removed() {
    return {true, RemovalRefusal::none, {}, {}};
}

RemovalResult refused() {
    return {false, RemovalRefusal::not_what_was_found, {}, {}};
}

// The removals a stand-in was asked for, from the worker.
struct Asked {
    std::mutex mutex;
    std::vector<std::string> paths;
    void add(const std::string& path) {
        std::lock_guard lock(mutex);
        paths.push_back(path);
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return paths;
    }
};

struct Spies {
    explicit Spies(CleaningController* controller)
        : started(controller, &CleaningController::started),
          removal_started(controller, &CleaningController::removal_started),
          removal_ended(controller, &CleaningController::removal_ended),
          finished(controller, &CleaningController::finished),
          messages(controller, &CleaningController::message) {}

    // The reports in the order they came, as "started 0", "ended 0 true", ...
    QStringList order() const {
        QStringList order;
        for (qsizetype i = 0; i < removal_started.count(); ++i) {
            order << QStringLiteral("started %1").arg(removal_started.at(i).at(0).value<std::size_t>());
        }
        return order;
    }
    QStringList message_lines() const {
        QStringList lines;
        for (const QList<QVariant>& message : messages) {
            lines << message.at(0).toString();
        }
        return lines;
    }
    CleaningOutcome outcome() const { return finished.at(0).at(0).value<CleaningOutcome>(); }

    QSignalSpy started;
    QSignalSpy removal_started;
    QSignalSpy removal_ended;
    QSignalSpy finished;
    QSignalSpy messages;
};

} // namespace

class TestCleaningController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reports_each_removal_in_order();
    void a_second_start_while_one_runs_is_refused();
    void stop_ends_after_the_removal_in_progress();
    void stop_gives_up_a_removal_that_does_not_answer();
    void going_away_lets_a_stuck_removal_go();
};

void TestCleaningController::reports_each_removal_in_order() {
    CleaningController controller;
    Spies spies(&controller);
    Asked asked;
    const Remover remove = [&asked](const FoundTarget& target, const std::stop_token&) {
        asked.add(target.path());
        return target.path() == "/t/.cursor" ? refused() : removed();
    };
    QVERIFY(controller.start(three_removals(), remove));
    QVERIFY(controller.is_running());
    QCOMPARE(controller.number(), std::uint64_t{1});
    QCOMPARE(spies.started.count(), 1);
    QCOMPARE(spies.started.at(0).at(0).value<std::size_t>(), std::size_t{3});

    QTRY_COMPARE(spies.finished.count(), 1);
    QVERIFY(!controller.is_running());
    QCOMPARE(asked.taken(), (std::vector<std::string>{"/t/.claude", "/t/.cursor", "/t/.gemini/e"}));
    QCOMPARE(spies.order(), (QStringList{u"started 0"_s, u"started 1"_s, u"started 2"_s}));
    QCOMPARE(spies.removal_ended.count(), 3);
    const std::vector<bool> successes{true, false, true};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(spies.removal_ended.at(i).at(0).value<std::size_t>(), static_cast<std::size_t>(i));
        QCOMPARE(spies.removal_ended.at(i).at(1).toBool(), successes[static_cast<std::size_t>(i)]);
    }
    QCOMPARE(spies.message_lines(),
             (QStringList{u"Successfully deleted /t/.claude"_s,
                          u"Failed to delete /t/.cursor: It is no longer what the scan found"_s,
                          u"Successfully deleted /t/.gemini/e"_s}));
    const CleaningOutcome outcome = spies.outcome();
    QCOMPARE(spies.finished.at(0).at(1).value<std::size_t>(), std::size_t{3});
    QCOMPARE(outcome.succeeded, 2);
    QCOMPARE(outcome.failed, 1);
    QCOMPARE(outcome.dropped, std::vector<RowId>{RowId{0}}); // the entry's row stays
}

void TestCleaningController::a_second_start_while_one_runs_is_refused() {
    CleaningController controller;
    Spies spies(&controller);
    const auto gate = std::make_shared<Gate>();
    controller.set_hooks({[gate](std::size_t) { gate->wait(); }});
    const Remover remove = [](const FoundTarget&, const std::stop_token&) { return removed(); };
    QVERIFY(controller.start(three_removals(), remove));
    QTRY_VERIFY(gate->reached());
    QVERIFY(!controller.start(three_removals(), remove));
    QCOMPARE(controller.number(), std::uint64_t{1});
    QCOMPARE(spies.started.count(), 1);
    gate->open();
    QTRY_COMPARE(spies.finished.count(), 1);
    QCOMPARE(spies.outcome().succeeded, 3);
}

void TestCleaningController::stop_ends_after_the_removal_in_progress() {
    CleaningController controller;
    Spies spies(&controller);
    QVERIFY(!controller.stop()); // nothing runs yet
    const auto gate = std::make_shared<Gate>();
    controller.set_hooks({[gate](std::size_t index) {
        if (index == 1) {
            gate->wait();
        }
    }});
    Asked asked;
    QVERIFY(controller.start(three_removals(), [&asked](const FoundTarget& target, const std::stop_token&) {
        asked.add(target.path());
        return removed();
    }));
    QTRY_VERIFY(gate->reached());
    QVERIFY(controller.stop());
    gate->open();
    QTRY_COMPARE(spies.finished.count(), 1);

    QCOMPARE(asked.taken(), (std::vector<std::string>{"/t/.claude", "/t/.cursor"}));
    QCOMPARE(spies.finished.at(0).at(1).value<std::size_t>(), std::size_t{2});
    QCOMPARE(spies.message_lines().back(), u"Cleaning stopped: 2 of 3 removals done."_s);
    QVERIFY(!controller.stop()); // a late press belongs to no cleaning
}

void TestCleaningController::stop_gives_up_a_removal_that_does_not_answer() {
    CleaningController controller;
    Spies spies(&controller);
    // The second removal stands for one inside a file system that does not answer; it tells
    // whether it saw the stop once it is let out.
    const auto gate = std::make_shared<Gate>();
    auto asked = std::make_shared<Asked>();
    auto saw_stop = std::make_shared<std::atomic<bool>>(false);
    QVERIFY(controller.start(three_removals(),
                             [gate, asked, saw_stop](const FoundTarget& target, const std::stop_token& stop) {
                                 asked->add(target.path());
                                 if (target.path() == "/t/.cursor") {
                                     gate->wait();
                                     saw_stop->store(stop.stop_requested());
                                 }
                                 return removed();
                             }));
    const std::weak_ptr<const JobState> given_up = controller.current_job();
    QTRY_VERIFY(gate->reached());
    QVERIFY(controller.stop());
    QVERIFY(controller.is_running()); // it may still end on its own
    QTRY_COMPARE_WITH_TIMEOUT(spies.finished.count(), 1, 10000);

    QVERIFY(!controller.is_running());
    QCOMPARE(spies.finished.at(0).at(1).value<std::size_t>(), std::size_t{1});
    QCOMPARE(spies.outcome().succeeded, 1);
    QCOMPARE(spies.outcome().failed, 1);
    QCOMPARE(spies.removal_ended.count(), 2);
    QCOMPARE(spies.removal_ended.at(1).at(1).toBool(), false);
    QCOMPARE(spies.message_lines(),
             (QStringList{u"Successfully deleted /t/.claude"_s,
                          u"Failed to delete /t/.cursor: The file system did not answer"_s,
                          u"Cleaning stopped: 1 of 3 removals done."_s}));

    // A new cleaning starts at once, and the one given up never speaks again.
    const Remover quick = [](const FoundTarget&, const std::stop_token&) { return removed(); };
    QVERIFY(controller.start(three_removals(), quick));
    QTRY_COMPARE(spies.finished.count(), 2);
    gate->open();
    QTRY_VERIFY(given_up.expired());
    QVERIFY(saw_stop->load());
    QCOMPARE(spies.removal_ended.count(), 2 + 3);
    QCOMPARE(spies.finished.count(), 2);
    QCOMPARE(spies.outcome().failed, 1); // the first cleaning's outcome, untouched
    QCOMPARE(asked->taken(), (std::vector<std::string>{"/t/.claude", "/t/.cursor"}));
}

void TestCleaningController::going_away_lets_a_stuck_removal_go() {
    auto controller = std::make_unique<CleaningController>();
    const auto gate = std::make_shared<Gate>();
    // The removal stands for one inside a file system that does not answer.
    auto asked = std::make_shared<Asked>();
    controller->start(three_removals(), [gate, asked](const FoundTarget& target, const std::stop_token&) {
        asked->add(target.path());
        gate->wait();
        return removed();
    });
    const std::weak_ptr<const JobState> cleaning = controller->current_job();
    QTRY_VERIFY(gate->reached());
    controller.reset();
    QVERIFY(WorkerThread::any_let_go());

    // Let out, the worker sees the stop and removes nothing more.
    gate->open();
    QTRY_VERIFY(cleaning.expired());
    QCOMPARE(asked->taken(), std::vector<std::string>{"/t/.claude"});
    QTRY_VERIFY(!WorkerThread::any_let_go()); // the worker returned
}

QTEST_MAIN(TestCleaningController)
#include "test_cleaning_controller.moc"
