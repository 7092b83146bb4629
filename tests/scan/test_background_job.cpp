// The one way the window runs background work: a job's reports reach the event thread in order,
// and only while it is the current job; a stopped job that does not end is given up.
#include "background_job.h"
#include "gate.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace vazere;
using namespace vazere::test;

namespace {

// Timers that fire when the test says so.
struct HeldTimers {
    std::vector<std::function<void()>> armed;

    RunLater run_later() {
        return [this](int, std::function<void()> action) { armed.push_back(std::move(action)); };
    }
    void fire_all() {
        auto now = std::move(armed);
        armed.clear();
        for (auto& action : now) {
            action();
        }
    }
};

} // namespace

class TestBackgroundJob : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reports_arrive_in_order_until_the_job_finishes();
    void what_ends_a_job_drops_its_later_reports_data();
    void what_ends_a_job_drops_its_later_reports();
    void a_stopped_job_that_does_not_end_is_given_up();
    void a_job_that_ends_in_time_is_not_given_up();
    void reports_outlive_no_runner();
};

void TestBackgroundJob::reports_arrive_in_order_until_the_job_finishes() {
    JobRunner runner;
    std::vector<int> seen;
    const std::uint64_t number = runner.start([&seen](const JobContext& job) {
        for (int i = 0; i < 50; ++i) {
            job.report([&seen, i] { seen.push_back(i); });
        }
    });
    QCOMPARE(number, std::uint64_t{1});
    QVERIFY(runner.is_running());
    QTRY_COMPARE(seen.size(), std::size_t{50});
    for (int i = 0; i < 50; ++i) {
        QCOMPARE(seen[static_cast<std::size_t>(i)], i);
    }
    runner.finish();
    QVERIFY(!runner.is_running());
    QTRY_VERIFY(runner.current_job().use_count() == 1); // the worker let go of the job's state
}

void TestBackgroundJob::what_ends_a_job_drops_its_later_reports_data() {
    QTest::addColumn<QString>("ending");
    QTest::addRow("finished") << QStringLiteral("finish");
    QTest::addRow("superseded") << QStringLiteral("supersede");
    QTest::addRow("given up") << QStringLiteral("give up");
}

void TestBackgroundJob::what_ends_a_job_drops_its_later_reports() {
    QFETCH(QString, ending);
    JobRunner runner;
    HeldTimers timers;
    runner.set_run_later(timers.run_later());
    const auto gate = std::make_shared<Gate>();
    int before = 0;
    int after = 0;
    runner.start([gate, &before, &after](const JobContext& job) {
        job.report([&before] { ++before; });
        gate->wait();
        job.report([&after] { ++after; });
    });
    const std::weak_ptr<const JobState> first = runner.current_job();
    QTRY_COMPARE(before, 1);
    QTRY_VERIFY(gate->reached());
    if (ending == QStringLiteral("finish")) {
        runner.finish();
    } else if (ending == QStringLiteral("supersede")) {
        runner.start([](const JobContext&) {});
        QCOMPARE(runner.number(), std::uint64_t{2});
        QVERIFY(first.lock()->stop.stop_requested());
        QVERIFY(!runner.stop_requested()); // the new job's stop is its own
    } else {
        QVERIFY(runner.stop());
        timers.fire_all();
        QVERIFY(!runner.is_running());
    }
    gate->open();
    // The worker and its last report are done: only the runner may still hold its last job.
    QTRY_VERIFY(first.use_count() <= 1);
    QCOMPARE(after, 0);
}

void TestBackgroundJob::a_stopped_job_that_does_not_end_is_given_up() {
    JobRunner runner;
    HeldTimers timers;
    runner.set_run_later(timers.run_later());
    QSignalSpy unanswered(&runner, &JobRunner::unanswered);
    const auto gate = std::make_shared<Gate>();
    auto saw_stop = std::make_shared<std::atomic<bool>>(false);
    runner.start([gate, saw_stop](const JobContext& job) {
        gate->wait(); // stands for a call the kernel holds
        saw_stop->store(job.stop_requested());
    });
    QTRY_VERIFY(gate->reached());
    QVERIFY(runner.stop());
    QVERIFY(runner.is_running()); // it may still end on its own
    QCOMPARE(timers.armed.size(), std::size_t{1});
    timers.fire_all();
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered.at(0).at(0).value<std::uint64_t>(), std::uint64_t{1});
    QVERIFY(!runner.is_running());
    QVERIFY(!runner.stop()); // nothing runs any more

    // A new job starts at once beside the one held, and the held one, let out, saw its stop.
    bool ran = false;
    runner.start([&ran](const JobContext& job) { job.report([&ran] { ran = true; }); });
    QTRY_VERIFY(ran);
    gate->open();
    QTRY_VERIFY(saw_stop->load());
}

void TestBackgroundJob::a_job_that_ends_in_time_is_not_given_up() {
    JobRunner runner;
    HeldTimers timers;
    runner.set_run_later(timers.run_later());
    QSignalSpy unanswered(&runner, &JobRunner::unanswered);
    bool ended = false;
    runner.start([&runner, &ended](const JobContext& job) {
        while (!job.stop_requested()) {
            std::this_thread::yield();
        }
        job.report([&runner, &ended] {
            ended = true;
            runner.finish();
        });
    });
    QVERIFY(runner.stop());
    QTRY_VERIFY(ended);
    timers.fire_all();
    QCOMPARE(unanswered.count(), 0);
}

void TestBackgroundJob::reports_outlive_no_runner() {
    auto runner = std::make_unique<JobRunner>();
    const auto gate = std::make_shared<Gate>();
    auto reported = std::make_shared<std::atomic<int>>(0);
    runner->start([gate, reported](const JobContext& job) {
        gate->wait();
        job.report([reported] { ++*reported; });
    });
    const std::weak_ptr<const JobState> job = runner->current_job();
    QTRY_VERIFY(gate->reached());
    gate->open();
    runner.reset(); // waits for the worker, whose report is then on its way to nobody
    QTRY_VERIFY(job.expired());
    QCOMPARE(reported->load(), 0);
}

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "test_background_job.moc"
