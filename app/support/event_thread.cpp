#include "event_thread.h"

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace vazere {

namespace {

// The one place that posts to the event thread otherwise than QMetaObject::invokeMethod(context, f,
// Qt::QueuedConnection), and why: Qt's queue lock is invisible to ThreadSanitizer (the
// distribution's Qt is not built for it), and invokeMethod allocates the call's functor inside Qt,
// after anything the poster could announce, so every report looks like a race (measured: 39 of them
// in test_background_job alone under ThreadSanitizer, none with this event). Here the call travels
// in an event of our own, posted to the application object, which ignores it; Qt then deletes the
// event on the event thread and the destructor makes the call. The hand-off is announced to the
// sanitizer: the poster releases the event once built, the destructor acquires it first.
class CallEvent : public QEvent {
public:
    CallEvent(QPointer<QObject> context, std::function<void()> call)
        : QEvent(type()), context_(std::move(context)), call_(std::move(call)) {}
    CallEvent(const CallEvent&) = delete;
    CallEvent& operator=(const CallEvent&) = delete;

    ~CallEvent() override {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
        // Events still queued when the application ends are deleted without being delivered.
        if (context_ && !QCoreApplication::closingDown()) {
            call_();
        }
    }

    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

private:
    QPointer<QObject> context_;
    std::function<void()> call_;
};

} // namespace

void post_to_event_thread(QPointer<QObject> context, std::function<void()> call) {
    auto* event = new CallEvent(std::move(context), std::move(call));
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
    QCoreApplication::postEvent(QCoreApplication::instance(), event);
}

} // namespace vazere
