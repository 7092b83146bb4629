#pragma once

#include "run_later.h"
#include "worker_thread.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace vazere {

class JobRunner;

// What a job shares between its worker, its reports on their way and its runner: its number and
// its stop. Made anew for every job, so that nothing done to a later job reaches an earlier one.
struct JobState {
    JobState(std::uint64_t job_number, std::stop_token job_stop)
        : number(job_number), stop(std::move(job_stop)) {}

    const std::uint64_t number;
    const std::stop_token stop;
};

// What a job's work is handed: whether it is asked to stop, and the way back to the event thread.
// Copies may go to any thread.
class JobContext {
public:
    std::uint64_t number() const { return state_->number; }
    const std::stop_token& stop_token() const { return state_->stop; }
    bool stop_requested() const { return state_->stop.stop_requested(); }

    // Runs `call` on the event thread after every call reported before it, while the job is its
    // runner's current one: once the job has finished, was given up or was superseded, or once
    // the runner is gone, the call is dropped unrun.
    void report(std::function<void()> call) const;

private:
    friend class JobRunner;
    JobContext(JobRunner* runner, std::shared_ptr<const JobState> state);

    QPointer<QObject> runner_; // made on the event thread; never dereferenced elsewhere
    std::shared_ptr<const JobState> state_;
};

// How a controller runs its background jobs, one at a time: each on a worker thread of its own with
// a number and a stop, its reports delivered on the event thread while it is the current job, and
// given up when it has not ended WorkerThread::UNANSWERED_AFTER after a stop, since only a file
// system that stopped answering holds a worker that long. Used on the event thread only.
class JobRunner : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(const JobContext& job)>;

    explicit JobRunner(QObject* parent = nullptr);
    // Stops the current job and waits for the workers, letting go those that do not end in time.
    ~JobRunner() override;

    // Starts `work` as a new job on a worker of its own and returns its number, counted from 1.
    // A job still running is stopped and superseded first: its later reports are dropped. `work`
    // has to co-own all it uses: a worker let go may outlive the runner.
    std::uint64_t start(Work work);

    // Asks the current job to stop. False, and nothing done, when none runs. If it is still running
    // WorkerThread::UNANSWERED_AFTER later, it is given up: unanswered() is emitted, and the job
    // counts as finished.
    bool stop();

    // The current job is over, as its owner learnt from its last report or decided: its later
    // reports are dropped.
    void finish();

    // From start() until finish(), or until it is given up.
    bool is_running() const { return running_; }
    // The current job's number; 0 before the first.
    std::uint64_t number() const { return state_->number; }
    // True once the current job, or the last one, was asked to stop.
    bool stop_requested() const { return state_->stop.stop_requested(); }
    // Lives as long as the current job's worker or one of its reports on their way holds it.
    std::weak_ptr<const JobState> current_job() const { return state_; }

    // Test seam: the timer of the give-up.
    void set_run_later(RunLater run_later) { run_later_ = std::move(run_later); }

Q_SIGNALS:
    // Job `number` was stopped and has not ended in time: it is given up, and its worker left to end
    // whenever the kernel lets it go.
    void unanswered(std::uint64_t number);

private:
    friend class JobContext;
    bool is_current(const JobState& job) const { return running_ && &job == state_.get(); }

    std::stop_source stop_source_;
    std::shared_ptr<const JobState> state_;
    bool running_ = false;
    RunLater run_later_;
    // The current job's worker and those of jobs superseded or given up; declared after all they may
    // report into, so that it waits for them before any of that goes.
    WorkerGroup workers_;
};

} // namespace vazere
