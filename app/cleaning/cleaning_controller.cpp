#include "cleaning_controller.h"

#include "byte_text.h"
#include "event_thread.h"
#include "path_text.h"

#include <QPointer>
#include <QTimer>

namespace vazere {

namespace {

// The controller a report is posted to, on the event thread while it lives.
CleaningController* controller(const QPointer<QObject>& context) {
    return static_cast<CleaningController*>(context.data());
}

} // namespace

CleaningController::CleaningController(QObject* parent) : QObject(parent) {}

CleaningController::~CleaningController() {
    signals_->stop.store(true); // those given up had theirs set when they were
}

bool CleaningController::start(CleaningPlan plan, Remover remove) {
    if (running_) {
        return false;
    }
    running_ = true;
    plan_ = std::move(plan);
    outcome_ = {};
    in_progress_.reset();
    signals_ = std::make_shared<CleaningSignals>(signals_->number + 1);
    // The worker holds only copies and the signals, so a controller gone mid-cleaning frees
    // nothing under it; each report holds the signals until it has run.
    workers_.start([plan = plan_, remove = std::move(remove), hooks = hooks_,
                    context = QPointer<QObject>(this), signals = signals_] {
        // Each report runs only while the controller lives, and counts only while its cleaning
        // is the current one.
        const auto report = [&context, &signals](auto call) {
            post_to_event_thread(context, [context, signals, call = std::move(call)]() mutable {
                if (controller(context)->is_current(*signals)) {
                    call(*controller(context));
                }
            });
        };
        std::size_t done = 0;
        std::vector<std::size_t> emptied; // removals of entries that succeeded
        for (; done < plan.size(); ++done) {
            if (signals->stop.load()) {
                break;
            }
            report([done](CleaningController& to) { to.begin_removal(done); });
            if (hooks.in_removal) {
                hooks.in_removal(done);
            }
            RemovalResult result = remove(plan[done].target, signals->stop);
            const bool stopped_part_way = result.refusal == RemovalRefusal::stopped;
            if (result.success && !plan[done].whole_row) {
                emptied.push_back(done);
            }
            report([done, result = std::move(result)](CleaningController& to) mutable {
                to.take_result(done, std::move(result));
            });
            if (stopped_part_way) {
                break; // not done: the find stays, with what it still holds
            }
        }
        // Each row that lost entries once, however many, and only while the cleaning goes on.
        std::optional<std::size_t> last_row;
        for (const std::size_t index : emptied) {
            if (signals->stop.load()) {
                break;
            }
            if (plan[index].row == last_row) {
                continue;
            }
            last_row = plan[index].row;
            if (auto measurement = measure_found(plan[index].target)) {
                report([row = plan[index].row, measurement = std::move(*measurement)](
                           CleaningController& to) { to.take_measurement(row, measurement); });
            }
        }
        report([done](CleaningController& to) { to.finish(done); });
    });
    Q_EMIT started(plan_.size());
    return true;
}

bool CleaningController::stop() {
    if (!running_) {
        return false;
    }
    signals_->stop.store(true);
    QTimer::singleShot(WorkerThread::UNANSWERED_AFTER, this, [this, number = number()] { give_up(number); });
    return true;
}

bool CleaningController::is_current(const CleaningSignals& from) const {
    return running_ && &from == signals_.get();
}

void CleaningController::begin_removal(std::size_t index) {
    in_progress_ = index;
    Q_EMIT removal_started(index);
}

void CleaningController::take_result(std::size_t index, RemovalResult result) {
    in_progress_.reset();
    const PlannedRemoval& removal = plan_[index];
    Q_EMIT message(QString::fromStdString(removal_log_line(removal.target, result)));
    const bool success = result.success;
    outcome_.add(removal, std::move(result));
    Q_EMIT removal_ended(index, success);
}

void CleaningController::take_measurement(std::size_t row, const Measurement& measurement) {
    Q_EMIT find_measured(row, measurement);
}

void CleaningController::finish(std::size_t done) {
    running_ = false;
    in_progress_.reset();
    if (done < plan_.size()) {
        Q_EMIT message(tr("Cleaning stopped: %1 of %2 removals done.").arg(done).arg(plan_.size()));
    }
    Q_EMIT finished(outcome_, done);
}

void CleaningController::give_up(std::uint64_t number) {
    if (!running_ || number != this->number()) {
        return; // it ended in time
    }
    if (in_progress_) {
        const std::size_t index = *in_progress_;
        take_result(index, RemovalResult{false, RemovalRefusal::unanswered, 0, {}});
        finish(index);
    } else {
        // Held while measuring a row again: its removals are all told, and each one carried out
        // either succeeded or failed.
        finish(static_cast<std::size_t>(outcome_.succeeded + outcome_.failed));
    }
}

} // namespace vazere
