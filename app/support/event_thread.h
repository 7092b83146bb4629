#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace vazere {

// Runs `call` on the event thread in a later turn of its loop, unless `context` is gone by then.
// May be called from any thread; calls posted from one thread run in the order they were posted.
// Everything the posting thread did before posting is visible to the call.
void post_to_event_thread(QPointer<QObject> context, std::function<void()> call);

} // namespace vazere
