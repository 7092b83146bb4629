#pragma once

#include <functional>

class QObject;

namespace vazere {

// Runs `action` once on the event thread after `milliseconds`; tests replace it to step time.
using RunLater = std::function<void(int milliseconds, std::function<void()> action)>;

// The event loop's one-shot timer, for `context`'s lifetime.
RunLater run_later_on(QObject* context);

} // namespace vazere
