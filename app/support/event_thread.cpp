#include "event_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vazere {

void post_to_event_thread(QPointer<QObject> context, std::function<void()> call) {
    // Queued to the application object, which lives as long as the event loop: `context` may be
    // destroyed on the event thread at any time, so it is only looked at there, when the call comes.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = std::move(context), call = std::move(call)] {
            if (context) {
                call();
            }
        },
        Qt::QueuedConnection);
}

} // namespace vazere
