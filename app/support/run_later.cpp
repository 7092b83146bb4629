/*
 * Wraps QTimer::singleShot with `context`, so an action whose context is destroyed first never
 * runs.
 */
#include "run_later.h"

#include <QTimer>

namespace vazere {

RunLater run_later_on(QObject* context) {
    return [context](int milliseconds, std::function<void()> action) {
        QTimer::singleShot(milliseconds, context, std::move(action));
    };
}

} // namespace vazere
