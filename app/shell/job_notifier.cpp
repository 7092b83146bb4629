/*
 * Times a job with a replaceable millisecond clock and reports its end only when it ran past the
 * threshold while the window was not active. The report is an asynchronous desktop notification
 * over D-Bus plus an alert on the window. job_started() must come before job_ended(), and each
 * start is reported at most once. The service's answer arrives later through
 * notification_answered().
 */
#include "job_notifier.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

namespace vazere {

namespace {

const QString NOTIFICATIONS_SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString NOTIFICATIONS_PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString NOTIFICATIONS_INTERFACE = QStringLiteral("org.freedesktop.Notifications");

// Long enough for a notification daemon started on demand; the answer only feeds a signal.
constexpr int NOTIFY_TIMEOUT_MS = 5000;

std::int64_t steady_milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

JobNotifier::JobNotifier(QWidget* window, std::chrono::milliseconds threshold)
    : QObject(window), window_(window), threshold_(threshold), clock_(steady_milliseconds) {
    setObjectName(QStringLiteral("job_notifier"));
    alert = [](QWidget* alerted) { QApplication::alert(alerted); };
}

void JobNotifier::job_started() {
    started_at_ = clock_();
}

void JobNotifier::job_ended(JobKind kind, const QString& status) {
    // An end without a recorded start is ignored.
    if (!started_at_) {
        return;
    }
    const std::int64_t took = clock_() - *started_at_;
    // Cleared before any check, so a second job_ended() for the same start does nothing.
    started_at_.reset();
    // With a threshold of 10000, a job that took 10000 tells nothing and one that took 10001
    // notifies. window_ reads null once the window is destroyed.
    if (took <= threshold_.count() || window_ == nullptr || window_->isActiveWindow()) {
        return;
    }
    notify(kind, status);
    if (alert) {
        alert(window_);
    }
}

void JobNotifier::notify(JobKind kind, const QString& status) {
    QDBusMessage call = QDBusMessage::createMethodCall(NOTIFICATIONS_SERVICE, NOTIFICATIONS_PATH,
                                                       NOTIFICATIONS_INTERFACE, QStringLiteral("Notify"));
    const QString summary = kind == JobKind::scan ? tr("Scan finished") : tr("Cleaning finished");
    // The desktop entry lets the desktop group the notification with the program and name it.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), APP_ID}};
    // The Notify arguments are app name, replaces id 0 (a new notification), icon, summary, body,
    // no actions, hints, and expiry -1 (the server's default).
    call << QStringLiteral("Vazere Cleaner") << uint{0} << APP_ID << summary << status << QStringList()
         << hints << int{-1};
    const QDBusConnection bus = bus_.value_or(QDBusConnection::sessionBus());
    if (!bus.isConnected()) {
        // A call on no bus never finishes: there is nobody to tell.
        Q_EMIT notification_answered(false);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, NOTIFY_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        // Deleted later because the watcher is still emitting the signal being handled.
        answered->deleteLater();
        Q_EMIT notification_answered(!answered->isError());
    });
}

} // namespace vazere
