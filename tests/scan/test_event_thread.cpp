/*
 * Checks post_to_event_thread when it is called from a plain std::thread. Calls posted by a worker
 * must run later on the application's thread, in the order they were posted, and the data the
 * worker built must arrive intact. A call whose context object is destroyed before the event loop
 * reaches it must be dropped, while a call posted to a live context still runs.
 */
#include "event_thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

using namespace vazere;

class TestEventThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a worker built before posting reaches the event thread whole (also what
    // ThreadSanitizer checks in its run), and the calls run there in the order posted.
    void calls_from_a_worker_run_in_order_on_the_event_thread() {
        QObject context;
        std::vector<int> seen;
        bool all_on_event_thread = true;
        std::thread worker([&context, &seen, &all_on_event_thread] {
            for (int i = 0; i < 100; ++i) {
                // Each payload holds i + 1 copies of i (for i = 3 that is {3, 3, 3, 3}), so a
                // matching size and last value show the vector arrived whole.
                auto payload = std::make_unique<std::vector<int>>(static_cast<std::size_t>(i) + 1, i);
                post_to_event_thread(&context, [&seen, &all_on_event_thread, i,
                                                payload = std::shared_ptr(std::move(payload))] {
                    all_on_event_thread = all_on_event_thread && QThread::currentThread() == qApp->thread();
                    if (payload->size() == static_cast<std::size_t>(i) + 1 && payload->back() == i) {
                        seen.push_back(i);
                    }
                });
            }
        });
        // Joining first means all 100 posts are made before the main thread handles any event, so
        // an empty `seen` shows that posting alone runs nothing.
        worker.join();
        QVERIFY(seen.empty()); // nothing runs before the event loop turns
        QTRY_COMPARE(seen.size(), std::size_t{100});
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(seen[static_cast<std::size_t>(i)], i);
        }
        QVERIFY(all_on_event_thread);
    }

    void a_call_whose_context_is_gone_does_not_run() {
        auto gone = std::make_unique<QObject>();
        QObject kept;
        int runs = 0;
        // The QPointer is made on the main thread while the object still lives; the worker only
        // passes it on.
        std::thread worker([context = QPointer<QObject>(gone.get()), &kept, &runs] {
            post_to_event_thread(context, [&runs] { runs += 10; });
            post_to_event_thread(&kept, [&runs] { runs += 1; });
        });
        worker.join();
        // The object goes after both posts but before any event is handled, so only the call bound
        // to `kept` may run: runs ends at 1, not 11.
        gone.reset();
        QTRY_COMPARE(runs, 1);
        // One more turn of the loop shows that the dropped call is not merely late.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(TestEventThread)
#include "test_event_thread.moc"
