#pragma once

#include "background_job.h"
#include "cleaning_plan.h"
#include "removal.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vazere {

// Test seam, copied into the worker: runs on the worker once removal `index` of the plan (0-based)
// has begun, just before the entry is touched, so a test can hold the cleaning in that removal.
struct CleaningHooks {
    std::function<void(std::size_t index)> in_removal;
};

// Runs the removals of one click as a job (JobRunner), one after another in the plan's order, and
// reports each on the event thread. Used on the event thread only.
class CleaningController : public QObject {
    Q_OBJECT

public:
    explicit CleaningController(QObject* parent = nullptr);

    // Starts a job with copies of `plan`, `remove` and the hooks. False, with nothing started,
    // while a cleaning runs.
    bool start(CleaningPlan plan, Remover remove);

    // Asks the running cleaning to end: the removal in progress stops at its next entry. False,
    // and nothing done, when none runs. A removal still in progress
    // WorkerThread::UNANSWERED_AFTER later is held by a file system that stopped answering: it is
    // then counted as failed, the cleaning finishes, and its worker is left to end unseen,
    // stopping at the removal's next entry.
    bool stop();

    // From start() until finished().
    bool is_running() const { return jobs_.is_running(); }
    // The latest cleaning's number, counted from 1; 0 before the first.
    std::uint64_t number() const { return jobs_.number(); }
    // The removals of the latest cleaning.
    const CleaningPlan& plan() const { return plan_; }
    // What the latest cleaning's reported removals came to so far.
    const CleaningOutcome& outcome() const { return outcome_; }
    // Lives as long as the current worker or one of its reports on their way holds it.
    std::weak_ptr<const JobState> current_job() const { return jobs_.current_job(); }

    // Test seams: hooks copied into each worker, and the timer of the give-up.
    void set_hooks(CleaningHooks hooks) { hooks_ = std::move(hooks); }
    void set_run_later(RunLater run_later) { jobs_.set_run_later(std::move(run_later)); }

Q_SIGNALS:
    // At once from start(): a cleaning of plan()'s `total` removals begins.
    void started(std::size_t total);
    // Each in its own queued call, in this order: removal `index` of plan() begins, and has ended.
    void removal_started(std::size_t index);
    void removal_ended(std::size_t index, bool success);
    // After the removals, for each row that entries were removed from or whose removal a stop ended
    // part-way, in plan order, also after a stop: the row's find measured again.
    void find_measured(vazere::RowId row, const vazere::Measurement& measurement);
    // The cleaning is over: `done` removals of the plan were carried out, fewer when stopped.
    void finished(const vazere::CleaningOutcome& outcome, std::size_t done);
    // A line for the activity log.
    void message(const QString& text);

private:
    void begin_removal(std::size_t index);
    void take_result(std::size_t index, RemovalResult result);
    void finish(std::size_t done);
    // The current cleaning, still running after a stop, is given up with the removal in progress.
    void give_up();

    CleaningPlan plan_;
    CleaningOutcome outcome_;
    std::optional<std::size_t> in_progress_; // the removal begun and not reported yet
    CleaningHooks hooks_;
    JobRunner jobs_;
};

} // namespace vazere

Q_DECLARE_METATYPE(vazere::CleaningOutcome)
