#include "scan_control.h"

#include "event_thread.h"
#include "home_directory.h"

#include <thread>

namespace vazere {

ScanControl::ScanControl(std::shared_ptr<const VazereScanner> scanner)
    : scanner_(std::move(scanner)), current_(std::make_shared<ScanSignals>(0)) {}

std::uint64_t ScanControl::begin() {
    stop(); // a superseded worker need not walk on for a result nobody takes
    current_ = std::make_shared<ScanSignals>(current_->number + 1);
    current_->scanning_active.store(true);
    running_ = true;
    return current_->number;
}

void ScanControl::run(const std::string& path, const QString& mode, QObject* context, Deliver deliver) {
    // The worker co-owns all it uses, so a window closed mid-scan frees nothing under it; the
    // posted call keeps the signals alive until it has run.
    std::thread worker([scanner = scanner_, scan_signals = current_, hooks = hooks, threads = threads, path,
                        mode, home = home_directory().value_or(std::string()),
                        context = QPointer<QObject>(context), deliver = std::move(deliver)]() mutable {
        ScanOptions options;
        options.threads = threads;
        options.home = std::move(home);
        options.hooks = &hooks;
        std::error_code failure;
        options.failure = &failure;
        ScanResult result{
            scan_signals->number,
            scan_for_mode(*scanner, path, mode.toStdString(), scan_signals->interrupt_event, options), mode,
            failure};
        scan_signals->scanning_active.store(false);
        post_to_event_thread(context, [scan_signals = std::move(scan_signals), deliver = std::move(deliver),
                                       result = std::move(result)]() mutable { deliver(std::move(result)); });
    });
    worker.detach();
}

bool ScanControl::stop() {
    if (!running_) {
        return false;
    }
    current_->interrupt_event.set();
    return true;
}

bool ScanControl::accept(const ScanResult& result) {
    if (!running_ || result.number != current_->number) {
        return false;
    }
    running_ = false;
    return true;
}

} // namespace vazere
