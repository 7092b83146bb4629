// The notice of a long job's end: a desktop notification on a private bus, with a stand-in
// notification service, and the alert on the window; nothing for a short job or an active window.

#include "job_notifier.h"
#include "private_bus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace vazere;
using namespace vazere::test;

Q_DECLARE_METATYPE(vazere::JobKind)

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");

// A notifier for a window behind another one, on the private bus, with a clock the test moves.
struct Desk {
    PrivateBus bus;
    StandInService notifications;
    QWidget window;
    QWidget other; // the active one, unless the test activates `window`
    JobNotifier* notifier = new JobNotifier(&window);
    std::int64_t now = 1'000'000;
    std::vector<QWidget*> alerted;

    Desk() {
        notifications.reply = {uint{7}};
        notifier->set_clock([this] { return now; });
        notifier->alert = [this](QWidget* target) { alerted.push_back(target); };
        window.setWindowTitle(QStringLiteral("window"));
        other.setWindowTitle(QStringLiteral("other"));
    }

    // Starts the bus, the stand-in (unless `with_service` is false) and both windows, `other` active.
    bool start(bool with_service = true) {
        if (!bus.started()) {
            return false;
        }
        notifier->set_bus(bus.connect(QStringLiteral("client")));
        if (with_service && !bus.serve(SERVICE, PATH, &notifications)) {
            return false;
        }
        window.show();
        other.show();
        other.activateWindow();
        return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&other);
    }

    // A job of `milliseconds` that ends with the status line reading `status`.
    void job(std::int64_t milliseconds, const QString& status, JobKind kind = JobKind::scan) {
        notifier->job_started();
        now += milliseconds;
        notifier->job_ended(kind, status);
    }
};

#define START_DESK(desk, ...)                                                                                \
    if (!(desk).start(__VA_ARGS__)) {                                                                        \
        QVERIFY2((desk).bus.started(), qPrintable((desk).bus.errors()));                                     \
        QFAIL("the stand-in or the windows could not be set up");                                            \
    }

} // namespace

class TestJobNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void a_long_job_is_told_data();
    void a_long_job_is_told();
    void only_jobs_longer_than_the_threshold_data();
    void only_jobs_longer_than_the_threshold();
    void nothing_while_the_window_is_active();
    void no_service_costs_nothing();
    void a_silent_service_never_holds_the_window();
};

void TestJobNotifier::initTestCase() {
    PrivateBus probe;
    if (!probe.started()) {
        QSKIP(qPrintable(QStringLiteral("no private D-Bus: ") + probe.errors()));
    }
}

void TestJobNotifier::a_long_job_is_told_data() {
    QTest::addColumn<JobKind>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("summary");

    QTest::addRow("scan with finds") << JobKind::scan << QStringLiteral("Found 12 items — 3.4 GB")
                                     << QStringLiteral("Scan finished");
    QTest::addRow("scan without finds")
        << JobKind::scan << QStringLiteral("No residues found.") << QStringLiteral("Scan finished");
    QTest::addRow("cleaning of every row")
        << JobKind::cleaning << QStringLiteral("Everything clean! ✨") << QStringLiteral("Cleaning finished");
    QTest::addRow("cleaning of some rows")
        << JobKind::cleaning << QStringLiteral("Cleaned 3 items.") << QStringLiteral("Cleaning finished");
}

void TestJobNotifier::a_long_job_is_told() {
    QFETCH(JobKind, kind);
    QFETCH(QString, status);
    QFETCH(QString, summary);
    Desk desk;
    START_DESK(desk);
    QSignalSpy answers(desk.notifier, &JobNotifier::notification_answered);

    desk.job(60'000, status, kind);
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{1});
    const QDBusMessage& call = desk.notifications.calls[0];
    QCOMPARE(call.interface(), SERVICE);
    QCOMPARE(call.member(), QStringLiteral("Notify"));
    QCOMPARE(call.signature(), QStringLiteral("susssasa{sv}i"));
    const QVariantList args = call.arguments();
    QCOMPARE(args[0].toString(), QStringLiteral("Vazere Cleaner"));
    QCOMPARE(args[1].toUInt(), 0u); // a new notification, replacing none
    QCOMPARE(args[2].toString(), QStringLiteral("org.vazere.VazereCleaner"));
    QCOMPARE(args[3].toString(), summary);
    QCOMPARE(args[4].toString(), status);
    QCOMPARE(args[5].toStringList(), QStringList());
    const QVariantMap hints = qdbus_cast<QVariantMap>(args[6]);
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(),
             QStringLiteral("org.vazere.VazereCleaner"));
    QCOMPARE(args[7].toInt(), -1);

    QCOMPARE(desk.alerted, std::vector<QWidget*>{&desk.window});
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers[0][0].toBool(), true);
}

void TestJobNotifier::only_jobs_longer_than_the_threshold_data() {
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("took");
    QTest::addColumn<bool>("told");

    QTest::addRow("10 s, took 10.001 s") << 10'000 << 10'001 << true;
    QTest::addRow("10 s, took exactly 10 s") << 10'000 << 10'000 << false;
    QTest::addRow("10 s, took 3 s") << 10'000 << 3'000 << false;
    QTest::addRow("10 s, took no time") << 10'000 << 0 << false;
    QTest::addRow("1 s, took 1.5 s") << 1'000 << 1'500 << true;
    QTest::addRow("1 min, took 59 s") << 60'000 << 59'000 << false;
}

void TestJobNotifier::only_jobs_longer_than_the_threshold() {
    QFETCH(int, threshold);
    QFETCH(int, took);
    QFETCH(bool, told);
    Desk desk;
    START_DESK(desk);
    if (threshold != 10'000) {
        desk.notifier->set_threshold(std::chrono::milliseconds(threshold));
    }
    desk.job(took, QStringLiteral("the job"));
    // A later long job is the witness: a notification of the first would have reached the
    // stand-in before it.
    desk.job(3'600'000, QStringLiteral("the witness"));
    QTRY_VERIFY(!desk.notifications.calls.empty() &&
                desk.notifications.calls.back().arguments().value(4) == QStringLiteral("the witness"));
    QCOMPARE(desk.notifications.calls.size(), told ? std::size_t{2} : std::size_t{1});
    QCOMPARE(desk.alerted.size(), told ? std::size_t{2} : std::size_t{1});
}

void TestJobNotifier::nothing_while_the_window_is_active() {
    Desk desk;
    START_DESK(desk);
    desk.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk.window));

    desk.job(60'000, QStringLiteral("seen already"));
    // An end without a start, as after a cleaning with nothing to remove, tells nothing either.
    desk.notifier->job_ended(JobKind::cleaning, QStringLiteral("no job"));
    QVERIFY(desk.alerted.empty());

    desk.other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk.other));
    desk.job(60'000, QStringLiteral("the witness"));
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{1});
    QCOMPARE(desk.notifications.calls[0].arguments().value(4).toString(), QStringLiteral("the witness"));
}

void TestJobNotifier::no_service_costs_nothing() {
    Desk desk;
    START_DESK(desk, false);
    QSignalSpy answers(desk.notifier, &JobNotifier::notification_answered);
    desk.job(60'000, QStringLiteral("Found 1 items — 4.00 KB"));
    // The bus answers at once that nobody owns the name; the window still alerts.
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers[0][0].toBool(), false);
    QCOMPARE(desk.alerted.size(), std::size_t{1});

    // Nor does a session without a bus at all.
    desk.notifier->set_bus(QDBusConnection(QStringLiteral("no such connection")));
    desk.job(60'000, QStringLiteral("Found 1 items — 4.00 KB"));
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers[1][0].toBool(), false);
    QCOMPARE(desk.alerted.size(), std::size_t{2});
}

void TestJobNotifier::a_silent_service_never_holds_the_window() {
    Desk desk;
    START_DESK(desk);
    desk.notifications.silent = true;
    desk.job(60'000, QStringLiteral("first"));
    // The stand-in runs on this thread: it can only have the call once job_ended has returned
    // without waiting for an answer.
    QVERIFY(desk.notifications.calls.empty());
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{1});
    desk.job(60'000, QStringLiteral("second"));
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{2});
}

QTEST_MAIN(TestJobNotifier)
#include "test_job_notifier.moc"
