// The window tells the end of a long scan or cleaning while another window is active: the
// notification carries the status line's text at that moment. A stand-in notification service on
// a private bus receives it; the window's notifier gets a clock on which every job takes 20 s.

#include "job_notifier.h"
#include "private_bus.h"
#include "scan_support.h"

#include <QWidget>

using namespace vazere;
using namespace vazere::test;

namespace {

struct Desk {
    PrivateBus bus;
    StandInService notifications;
    CleanTree tree;
    ShownWindow window;
    QWidget other;
    std::int64_t now = 0;
    std::vector<QWidget*> alerted;

    bool start() {
        if (!bus.started() || !bus.serve(QStringLiteral("org.freedesktop.Notifications"),
                                         QStringLiteral("/org/freedesktop/Notifications"), &notifications)) {
            return false;
        }
        notifications.reply = {uint{1}};
        JobNotifier* notifier = job_notifier(*window);
        notifier->set_bus(bus.connect(QStringLiteral("client")));
        notifier->set_clock([this] { return now += 20'000; });
        notifier->alert = [this](QWidget* target) { alerted.push_back(target); };
        other.show();
        return activate(&other);
    }
    static bool activate(QWidget* widget) {
        widget->activateWindow();
        return QTest::qWaitForWindowActive(widget);
    }
    void scan() {
        window->start_scan(tree.dir.path());
        QTRY_VERIFY(!scan_running(*window));
    }
    // Summary and body of the stand-in's notification number `n`.
    QStringList told(std::size_t n) const {
        const QVariantList args = notifications.calls.at(n).arguments();
        return {args.value(3).toString(), args.value(4).toString()};
    }
};

} // namespace

class TestLongJobNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_scan_and_a_cleaning_tell_the_status_line();
    void nothing_while_the_window_is_active();
};

void TestLongJobNotice::a_scan_and_a_cleaning_tell_the_status_line() {
    Desk desk;
    QVERIFY2(desk.start(), qPrintable(desk.bus.errors()));

    desk.scan();
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{1});
    QVERIFY(status_label(*desk.window)->text().startsWith(QStringLiteral("Found 3 items — ")));
    QCOMPARE(desk.told(0),
             (QStringList{QStringLiteral("Scan finished"), status_label(*desk.window)->text()}));

    clean_with(*desk.window, clean_all_button(*desk.window));
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{2});
    // The same words as the status line: what the cleaning freed.
    QVERIFY(status_label(*desk.window)->text().startsWith(QStringLiteral("Everything clean! ✨ ")));
    QVERIFY(status_label(*desk.window)->text().endsWith(QStringLiteral(" freed.")));
    QCOMPARE(desk.told(1),
             (QStringList{QStringLiteral("Cleaning finished"), status_label(*desk.window)->text()}));
    QCOMPARE(desk.alerted, (std::vector<QWidget*>{desk.window.get(), desk.window.get()}));

    // A scan that finds nothing is told as well.
    desk.scan();
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{3});
    QCOMPARE(desk.told(2),
             (QStringList{QStringLiteral("Scan finished"), QStringLiteral("No residues found.")}));
}

void TestLongJobNotice::nothing_while_the_window_is_active() {
    Desk desk;
    QVERIFY2(desk.start(), qPrintable(desk.bus.errors()));
    QVERIFY(Desk::activate(desk.window.get()));
    desk.scan();
    // "Clean Selected" with nothing checked starts no job, so it has nothing to tell either.
    QVERIFY(Desk::activate(&desk.other));
    clean_with(*desk.window, clean_selected_button(*desk.window));
    QCOMPARE(last_log_line(*desk.window), QStringLiteral("No items selected."));
    QVERIFY(Desk::activate(desk.window.get()));
    clean_with(*desk.window, clean_all_button(*desk.window));
    QVERIFY(status_label(*desk.window)->text().startsWith(QStringLiteral("Everything clean! ✨ ")));
    QVERIFY(desk.alerted.empty());

    // The witness: a scan behind the other window is told, and is the only notification.
    QVERIFY(Desk::activate(&desk.other));
    desk.scan();
    QTRY_COMPARE(desk.notifications.calls.size(), std::size_t{1});
    QCOMPARE(desk.told(0),
             (QStringList{QStringLiteral("Scan finished"), QStringLiteral("No residues found.")}));
    QCOMPARE(desk.alerted.size(), std::size_t{1});
}

QTEST_MAIN(TestLongJobNotice)
#include "test_long_job_notice.moc"
