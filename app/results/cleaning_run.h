#pragma once

#include "cleaning.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace vazere {

// What one cleaning's worker shares with the window.
struct CleaningSignals {
    std::atomic<bool> stop{false};
};

// Test seam, copied into the worker: runs on the worker once removal `index` of the plan (0-based)
// has begun, just before the entry is touched, so a test can hold the cleaning in that removal.
struct CleaningHooks {
    std::function<void(std::size_t index)> in_removal;
};

// What the worker reports, each in its own queued call on the event thread, in this order.
struct CleaningReports {
    std::function<void(std::size_t index)> started;                     // removal `index` begins
    std::function<void(std::size_t index, RemovalResult result)> ended; // and has ended
    // The worker is done: `done` removals were carried out, fewer than planned when stopped.
    std::function<void(std::size_t done)> finished;
};

// Runs the removals of one click on a worker thread, one after another in the plan's order, and
// owns that cleaning's stop signal. Used on the event thread only. Destroying it stops a cleaning
// in progress after its current removal.
class CleaningControl {
public:
    CleaningControl() = default;
    CleaningControl(const CleaningControl&) = delete;
    CleaningControl& operator=(const CleaningControl&) = delete;
    ~CleaningControl();

    // Starts a worker with copies of `plan`, `remove` and the hooks. Its reports reach the event
    // thread while `context` lives; none after. False, with nothing started, while a cleaning runs.
    bool start(CleaningPlan plan, Remover remove, QObject* context, CleaningReports reports);

    // Asks the running cleaning to end after the removal in progress. False, and nothing done,
    // when none runs.
    bool stop();

    // From start() until the finished report has been handed over.
    bool running() const { return running_; }
    // The latest cleaning's number, counted from 1; 0 before the first.
    std::uint64_t number() const { return number_; }
    bool stopping() const { return running_ && signals_->stop.load(); }
    // Lives as long as the current worker or one of its posted reports still holds it.
    std::weak_ptr<const CleaningSignals> current_signals() const { return signals_; }

    CleaningHooks hooks;

private:
    std::shared_ptr<CleaningSignals> signals_ = std::make_shared<CleaningSignals>();
    bool running_ = false;
    std::uint64_t number_ = 0;
};

} // namespace vazere
