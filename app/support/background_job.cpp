#include "background_job.h"

#include "event_thread.h"

namespace vazere {

JobContext::JobContext(JobRunner* runner, std::shared_ptr<const JobState> state)
    : runner_(runner), state_(std::move(state)) {}

void JobContext::report(std::function<void()> call) const {
    post_to_event_thread(runner_, [runner = runner_, state = state_, call = std::move(call)] {
        // Posted to a live runner: the poster checks it before the call runs.
        if (static_cast<const JobRunner*>(runner.data())->is_current(*state)) {
            call();
        }
    });
}

JobRunner::JobRunner(QObject* parent)
    : QObject(parent), state_(std::make_shared<const JobState>(0, stop_source_.get_token())),
      run_later_(run_later_on(this)) {}

JobRunner::~JobRunner() {
    stop_source_.request_stop(); // those superseded or given up had theirs asked when they were
}

std::uint64_t JobRunner::start(Work work) {
    stop_source_.request_stop(); // a superseded worker need not go on for reports nobody takes
    stop_source_ = std::stop_source();
    state_ = std::make_shared<const JobState>(state_->number + 1, stop_source_.get_token());
    running_ = true;
    workers_.start([job = JobContext(this, state_), work = std::move(work)] { work(job); });
    return state_->number;
}

bool JobRunner::stop() {
    if (!running_) {
        return false;
    }
    stop_source_.request_stop();
    run_later_(static_cast<int>(WorkerThread::UNANSWERED_AFTER.count()),
               [runner = QPointer<JobRunner>(this), state = std::weak_ptr<const JobState>(state_)] {
                   const std::shared_ptr<const JobState> job = state.lock();
                   if (runner && job && runner->is_current(*job)) {
                       runner->running_ = false;
                       Q_EMIT runner->unanswered(job->number);
                   }
               });
    return true;
}

void JobRunner::finish() {
    running_ = false;
}

} // namespace vazere
