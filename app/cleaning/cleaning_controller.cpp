#include "cleaning_controller.h"

#include "byte_text.h"
#include "event_thread.h"
#include "path_text.h"

#include <QPointer>

namespace vazere {

namespace {

// The controller a report is posted to, on the event thread while it lives.
CleaningController* controller(const QPointer<QObject>& context) {
    return static_cast<CleaningController*>(context.data());
}

} // namespace

CleaningController::CleaningController(QObject* parent) : QObject(parent) {}

CleaningController::~CleaningController() {
    signals_->stop.store(true);
    // worker_'s own destructor waits for it, or lets it go.
}

bool CleaningController::start(CleaningPlan plan, Remover remove) {
    if (running_) {
        return false;
    }
    running_ = true;
    ++number_;
    plan_ = std::move(plan);
    outcome_ = {};
    signals_ = std::make_shared<CleaningSignals>();
    if (worker_) {
        worker_->join_within(WorkerThread::LET_GO_AFTER); // the last cleaning's, past its last report
    }
    // The worker holds only copies and the signals, so a controller gone mid-cleaning frees
    // nothing under it; each report holds the signals until it has run.
    worker_ = std::make_unique<WorkerThread>([plan = plan_, remove = std::move(remove), hooks = hooks_,
                                              context = QPointer<QObject>(this), signals = signals_] {
        // Each report runs only while the controller lives.
        std::size_t done = 0;
        for (; done < plan.size(); ++done) {
            if (signals->stop.load()) {
                break;
            }
            post_to_event_thread(
                context, [context, signals, done] { Q_EMIT controller(context)->removal_started(done); });
            if (hooks.in_removal) {
                hooks.in_removal(done);
            }
            RemovalResult result = remove(plan[done].target, signals->stop);
            const bool stopped_part_way = result.refusal == RemovalRefusal::stopped;
            post_to_event_thread(context, [context, signals, done, result = std::move(result)]() mutable {
                controller(context)->take_result(done, std::move(result));
            });
            if (stopped_part_way) {
                break; // not done: the find stays, with what it still holds
            }
        }
        post_to_event_thread(context, [context, signals, done] { controller(context)->finish(done); });
    });
    Q_EMIT started(plan_.size());
    return true;
}

bool CleaningController::stop() {
    if (!running_) {
        return false;
    }
    signals_->stop.store(true);
    return true;
}

void CleaningController::take_result(std::size_t index, RemovalResult result) {
    const PlannedRemoval& removal = plan_[index];
    Q_EMIT message(QString::fromStdString(removal_log_line(removal.target, result)));
    const bool success = result.success;
    outcome_.add(removal, std::move(result));
    Q_EMIT removal_ended(index, success);
}

void CleaningController::finish(std::size_t done) {
    running_ = false;
    if (done < plan_.size()) {
        Q_EMIT message(tr("Cleaning stopped: %1 of %2 removals done.").arg(done).arg(plan_.size()));
    }
    Q_EMIT finished(outcome_, done);
}

} // namespace vazere
