#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace vazere {

// The program's id: the name of its desktop entry and of its icon in the icon theme.
inline const QString APP_ID = QStringLiteral("org.vazere.VazereCleaner");

enum class JobKind { scan, cleaning };

// Tells a user who has turned to another window that a long scan or cleaning has ended: a
// desktop notification (org.freedesktop.Notifications) whose body is the status line's text, and
// an alert on the window. A job that ends while the window is active, or that took no longer than
// the threshold, tells nothing. The notification is sent without waiting for an answer, so a
// desktop without a notification service costs nothing.
class JobNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DEFAULT_THRESHOLD{10'000};

    // `window` is the one whose activity decides and which is alerted.
    explicit JobNotifier(QWidget* window, std::chrono::milliseconds threshold = DEFAULT_THRESHOLD);

    // A job begins now; a job still open is forgotten.
    void job_started();
    // The job begun last has ended and the status line reads `status`. Does nothing without a
    // job_started() since the last end.
    void job_ended(JobKind kind, const QString& status);

    // Test seams: how long a job must have taken; the bus the notification goes to (the session
    // bus, looked up only when one is sent, unless set); a monotonic clock in milliseconds; and
    // the alert, QApplication::alert unless replaced.
    void set_threshold(std::chrono::milliseconds threshold) { threshold_ = threshold; }
    void set_bus(const QDBusConnection& bus) { bus_ = bus; }
    void set_clock(std::function<std::int64_t()> milliseconds_now) { clock_ = std::move(milliseconds_now); }
    std::function<void(QWidget* window)> alert;

Q_SIGNALS:
    // A notification sent by job_ended() was answered: taken by the service (true), or refused,
    // unanswered or without a service to take it (false).
    void notification_answered(bool taken);

private:
    void notify(JobKind kind, const QString& status);

    QPointer<QWidget> window_;
    std::chrono::milliseconds threshold_;
    std::optional<QDBusConnection> bus_;
    std::function<std::int64_t()> clock_;
    std::optional<std::int64_t> started_at_;
};

} // namespace vazere
