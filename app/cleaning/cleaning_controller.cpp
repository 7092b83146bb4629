#include "cleaning_controller.h"

#include "byte_text.h"
#include "path_text.h"

namespace vazere {

CleaningController::CleaningController(QObject* parent) : QObject(parent) {
    connect(&jobs_, &JobRunner::unanswered, this, &CleaningController::give_up);
}

bool CleaningController::start(CleaningPlan plan, Remover remove) {
    if (jobs_.is_running()) {
        return false;
    }
    plan_ = std::move(plan);
    outcome_ = {};
    in_progress_.reset();
    // The worker holds only copies, so a controller gone mid-cleaning frees nothing under it.
    // `this` is used only in reports, which run on the event thread while the job is current.
    jobs_.start([this, plan = plan_, remove = std::move(remove), hooks = hooks_](const JobContext& job) {
        std::size_t done = 0;
        // Removals after which their row stays with less in it: entries removed, or a find whose
        // removal a stop ended part-way.
        std::vector<std::size_t> shrunk;
        for (; done < plan.size(); ++done) {
            if (job.stop_requested()) {
                break;
            }
            job.report([this, done] { begin_removal(done); });
            if (hooks.in_removal) {
                hooks.in_removal(done);
            }
            RemovalResult result = remove(plan[done].target, job.stop_token());
            const bool stopped_part_way = result.refusal == RemovalRefusal::stopped;
            if ((result.success && !plan[done].whole_row) || stopped_part_way) {
                shrunk.push_back(done);
            }
            job.report(
                [this, done, result = std::move(result)]() mutable { take_result(done, std::move(result)); });
            if (stopped_part_way) {
                break; // not done: the find stays, with what it still holds
            }
        }
        // Each row that lost part of what it held, once however many removals it took, also after a
        // stop: what a cleaning freed is told from it. A file system that stopped answering meanwhile
        // is given up as any removal is.
        std::optional<RowId> last_row;
        for (const std::size_t index : shrunk) {
            if (plan[index].row == last_row) {
                continue;
            }
            last_row = plan[index].row;
            if (auto measurement = measure_found(plan[index].target)) {
                job.report([this, row = plan[index].row, measurement = std::move(*measurement)] {
                    Q_EMIT find_measured(row, measurement);
                });
            }
        }
        job.report([this, done] { finish(done); });
    });
    Q_EMIT started(plan_.size());
    return true;
}

bool CleaningController::stop() {
    return jobs_.stop();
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

void CleaningController::finish(std::size_t done) {
    jobs_.finish();
    in_progress_.reset();
    if (done < plan_.size()) {
        Q_EMIT message(
            tr("Cleaning stopped: %1 of %n removals done.", nullptr, static_cast<int>(plan_.size()))
                .arg(done));
    }
    Q_EMIT finished(outcome_, done);
}

void CleaningController::give_up() {
    if (in_progress_) {
        const std::size_t index = *in_progress_;
        take_result(index, RemovalResult{false, RemovalRefusal::unanswered, {}, {}});
        finish(index);
    } else {
        // Held while measuring a row again: its removals are all told, and each one carried out
        // either succeeded or failed.
        finish(static_cast<std::size_t>(outcome_.succeeded + outcome_.failed));
    }
}

} // namespace vazere
