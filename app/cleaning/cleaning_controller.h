#pragma once

#include "cleaning.h"
#include "worker_thread.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vazere {

// What one cleaning's worker shares with the controller.
struct CleaningSignals {
    std::atomic<bool> stop{false};
};

// Test seam, copied into the worker: runs on the worker once removal `index` of the plan (0-based)
// has begun, just before the entry is touched, so a test can hold the cleaning in that removal.
struct CleaningHooks {
    std::function<void(std::size_t index)> in_removal;
};

// Runs the removals of one click on a worker thread that this object owns, one after another in
// the plan's order, and reports each on the event thread. Used on the event thread only.
class CleaningController : public QObject {
    Q_OBJECT

public:
    explicit CleaningController(QObject* parent = nullptr);
    // Stops a cleaning in progress after its current removal and waits for the worker, letting it
    // go when that removal does not end in time.
    ~CleaningController() override;

    // Starts a worker with copies of `plan`, `remove` and the hooks. False, with nothing started,
    // while a cleaning runs.
    bool start(CleaningPlan plan, Remover remove);

    // Asks the running cleaning to end: the removal in progress stops at its next entry. False,
    // and nothing done, when none runs.
    bool stop();

    // From start() until finished().
    bool is_running() const { return running_; }
    // The latest cleaning's number, counted from 1; 0 before the first.
    std::uint64_t number() const { return number_; }
    // The removals of the latest cleaning.
    const CleaningPlan& plan() const { return plan_; }
    // Lives as long as the current worker or one of its posted reports still holds it.
    std::weak_ptr<const CleaningSignals> current_signals() const { return signals_; }

    void set_hooks(CleaningHooks hooks) { hooks_ = std::move(hooks); }

Q_SIGNALS:
    // At once from start(): a cleaning of plan()'s `total` removals begins.
    void started(std::size_t total);
    // Each in its own queued call, in this order: removal `index` of plan() begins, and has ended.
    void removal_started(std::size_t index);
    void removal_ended(std::size_t index, bool success);
    // The worker is done: `done` removals of the plan were carried out, fewer when stopped.
    void finished(const vazere::CleaningOutcome& outcome, std::size_t done);
    // A line for the activity log.
    void message(const QString& text);

private:
    void take_result(std::size_t index, RemovalResult result);
    void finish(std::size_t done);

    std::shared_ptr<CleaningSignals> signals_ = std::make_shared<CleaningSignals>();
    bool running_ = false;
    std::uint64_t number_ = 0;
    CleaningPlan plan_;
    CleaningOutcome outcome_;
    CleaningHooks hooks_;
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace vazere

Q_DECLARE_METATYPE(vazere::CleaningOutcome)
