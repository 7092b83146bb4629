#include "scan_controller.h"

#include "byte_text.h"
#include "event_thread.h"
#include "home_directory.h"

#include <QPointer>
#include <algorithm>
#include <chrono>

namespace vazere {

ScanController::ScanController(std::shared_ptr<const VazereScanner> scanner, QObject* parent)
    : QObject(parent), scanner_(std::move(scanner)), current_(std::make_shared<ScanSignals>(0)) {}

ScanController::~ScanController() {
    current_->interrupt_event.set(); // superseded workers had theirs set when they were
    // One deadline for all: a stopped walk ends within moments, a stuck one never does.
    const auto deadline = std::chrono::steady_clock::now() + WorkerThread::LET_GO_AFTER;
    for (auto& worker : workers_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(
            deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        worker->join_within(left);
    }
}

std::uint64_t ScanController::start(const std::string& path, const QString& mode) {
    stop(); // a superseded worker need not walk on for a result nobody takes
    reap_workers();
    current_ = std::make_shared<ScanSignals>(current_->number + 1);
    running_ = true;
    Q_EMIT message(tr("Scan: %1 | mode: %2").arg(display_text(path), mode));
    Q_EMIT started(current_->number);

    // The worker co-owns all it uses, so a controller gone mid-scan frees nothing under it; the
    // posted call keeps the signals alive until it has run.
    workers_.push_back(std::make_unique<WorkerThread>(
        [scanner = scanner_, scan_signals = current_, hooks = hooks_, threads = threads_, path, mode,
         home = home_directory().value_or(std::string()), context = QPointer<QObject>(this)]() mutable {
            ScanOptions options;
            options.threads = threads;
            options.home = std::move(home);
            options.hooks = &hooks;
            std::error_code failure;
            options.failure = &failure;
            ScanResult result{
                scan_signals->number,
                scan_for_mode(*scanner, path, mode.toStdString(), scan_signals->interrupt_event, options),
                mode, failure};
            // Runs only while the controller lives.
            post_to_event_thread(context, [context, scan_signals = std::move(scan_signals),
                                           result = std::move(result)]() mutable {
                static_cast<ScanController*>(context.data())->deliver(std::move(result));
            });
        }));
    return current_->number;
}

bool ScanController::stop() {
    if (!running_) {
        return false;
    }
    current_->interrupt_event.set();
    Q_EMIT message(tr("Stopping scan..."));
    return true;
}

void ScanController::deliver(ScanResult result) {
    if (!running_ || result.number != current_->number) {
        return; // a superseded scan's, or one already shown
    }
    running_ = false;
    reap_workers();
    if (result.failure) {
        Q_EMIT message(tr("Scan ended early: %1. The results may be incomplete.")
                           .arg(QString::fromStdString(result.failure.message())));
    }
    Q_EMIT finished(result);
}

void ScanController::reap_workers() {
    std::erase_if(workers_, [](const std::unique_ptr<WorkerThread>& worker) {
        return worker->done() && worker->join_within(std::chrono::milliseconds(0));
    });
}

} // namespace vazere
