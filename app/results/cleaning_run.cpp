#include "cleaning_run.h"

#include "event_thread.h"

#include <thread>

namespace vazere {

CleaningControl::~CleaningControl() {
    signals_->stop.store(true);
}

bool CleaningControl::start(CleaningPlan plan, Remover remove, QObject* context, CleaningReports reports) {
    if (running_) {
        return false;
    }
    running_ = true;
    ++number_;
    signals_ = std::make_shared<CleaningSignals>();
    // The finished report ends the cleaning here before the window's own handler runs. The worker
    // holds only copies and the signals, so a window closed mid-cleaning frees nothing under it.
    auto finished = [this, report = std::move(reports.finished)](std::size_t done) {
        running_ = false;
        report(done);
    };
    std::thread worker([plan = std::move(plan), remove = std::move(remove), hooks = hooks,
                        context = QPointer<QObject>(context), signals = signals_,
                        started = std::move(reports.started), ended = std::move(reports.ended),
                        finished = std::move(finished)] {
        // Each report holds the signals until it has run.
        std::size_t done = 0;
        for (; done < plan.size(); ++done) {
            if (signals->stop.load()) {
                break;
            }
            post_to_event_thread(context, [signals, started, done] { started(done); });
            if (hooks.in_removal) {
                hooks.in_removal(done);
            }
            RemovalResult result = remove(plan[done].target);
            post_to_event_thread(context, [signals, ended, done, result = std::move(result)]() mutable {
                ended(done, std::move(result));
            });
        }
        post_to_event_thread(context, [signals, finished, done] { finished(done); });
    });
    worker.detach();
    return true;
}

bool CleaningControl::stop() {
    if (!running_) {
        return false;
    }
    signals_->stop.store(true);
    return true;
}

} // namespace vazere
