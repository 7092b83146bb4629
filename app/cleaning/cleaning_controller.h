#pragma once

#include "cleaning.h"
#include "removal.h"
#include "worker_thread.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vazere {

// What one cleaning's worker shares with the controller. Made anew for every cleaning, so that a
// worker left behind can never stop or report into a later cleaning.
struct CleaningSignals {
    explicit CleaningSignals(std::uint64_t cleaning_number) : number(cleaning_number) {}

    const std::uint64_t number;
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
    // and nothing done, when none runs. A removal still in progress
    // WorkerThread::UNANSWERED_AFTER later is held by a file system that stopped answering: it is
    // then counted as failed, the cleaning finishes, and its worker is left to end unseen,
    // stopping at the removal's next entry.
    bool stop();

    // From start() until finished().
    bool is_running() const { return running_; }
    // The latest cleaning's number, counted from 1; 0 before the first.
    std::uint64_t number() const { return signals_->number; }
    // The removals of the latest cleaning.
    const CleaningPlan& plan() const { return plan_; }
    // What the latest cleaning's reported removals came to so far.
    const CleaningOutcome& outcome() const { return outcome_; }
    // Lives as long as the current worker or one of its posted reports still holds it.
    std::weak_ptr<const CleaningSignals> current_signals() const { return signals_; }

    void set_hooks(CleaningHooks hooks) { hooks_ = std::move(hooks); }

Q_SIGNALS:
    // At once from start(): a cleaning of plan()'s `total` removals begins.
    void started(std::size_t total);
    // Each in its own queued call, in this order: removal `index` of plan() begins, and has ended.
    void removal_started(std::size_t index);
    void removal_ended(std::size_t index, bool success);
    // After the removals, for each row that entries were removed from, in plan order: the row's
    // find (`row` as in plan()) measured again.
    void find_measured(std::size_t row, const vazere::Measurement& measurement);
    // The worker is done: `done` removals of the plan were carried out, fewer when stopped.
    void finished(const vazere::CleaningOutcome& outcome, std::size_t done);
    // A line for the activity log.
    void message(const QString& text);

private:
    // True when a report of the worker sharing `from` belongs to the cleaning in progress.
    bool is_current(const CleaningSignals& from) const;
    void begin_removal(std::size_t index);
    void take_result(std::size_t index, RemovalResult result);
    void take_measurement(std::size_t row, const Measurement& measurement);
    void finish(std::size_t done);
    // Ends cleaning `number`, still running after a stop, giving up the removal in progress.
    void give_up(std::uint64_t number);

    std::shared_ptr<CleaningSignals> signals_ = std::make_shared<CleaningSignals>(0);
    bool running_ = false;
    CleaningPlan plan_;
    CleaningOutcome outcome_;
    std::optional<std::size_t> in_progress_; // the removal begun and not reported yet
    CleaningHooks hooks_;
    // The current cleaning's worker and those of cleanings given up.
    WorkerGroup workers_;
};

} // namespace vazere

Q_DECLARE_METATYPE(vazere::CleaningOutcome)
