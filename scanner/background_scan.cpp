/*
 * Runs one scan on its own thread and keeps what it finds, so that other threads can read the
 * finds while the walk goes on. collect() appends each find to collected_ under mutex_. When the
 * scanner returns, collect() turns the finds into result_ through keep_mode(), sets ended_ and
 * wakes wait() and wait_until(). so_far() and take() use the same mutex: before the end they work
 * on a copy of the raw finds, and after it on the kept result. BackgroundScan owns the thread and
 * joins it when destroyed.
 */
#include "background_scan.h"

namespace vazere {

ScanCollector::ScanCollector(std::string start_path, ScanMode mode)
    : start_path_(std::move(start_path)), mode_(mode) {}

void ScanCollector::collect(const VazereScanner& scanner, std::stop_token stop, ScanOptions options) {
    options.on_start = [this](const FileIdentity& start) {
        const std::lock_guard lock(mutex_);
        start_identity_ = start;
    };
    options.caller_only_delivers = true;
    const ScanEnd end = scanner.scan_stream(
        start_path_, std::move(stop),
        [this](ResidueItem&& find) {
            const std::lock_guard lock(mutex_);
            collected_.push_back(std::move(find));
        },
        options);
    const std::lock_guard lock(mutex_);
    failure_ = end.failure;
    // Sorted under the lock, so that so_far() finds the finds in one place or the other; it waits
    // for no more than this sort, which touches no disk.
    result_ = keep_mode(ResidueMap(std::move(collected_)), mode_, {start_path_, end.start_identity},
                        end.start_error);
    // Sets the moved-from vector to a known empty state.
    collected_ = {};
    ended_ = true;
    ended_signal_.notify_all();
}

bool ScanCollector::wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return ended_signal_.wait_until(lock, deadline, [this] { return ended_; });
}

void ScanCollector::wait() {
    std::unique_lock lock(mutex_);
    ended_signal_.wait(lock, [this] { return ended_; });
}

ModeScan ScanCollector::so_far() const {
    std::vector<ResidueItem> finds;
    FileIdentity start;
    {
        const std::lock_guard lock(mutex_);
        if (ended_) {
            return result_;
        }
        finds = collected_;
        start = start_identity_;
    }
    // keep_mode() runs outside the lock on a copy, so the walk's callback waits only for the copy.
    // No start error is passed, because none is known before the end.
    return keep_mode(ResidueMap(std::move(finds)), mode_, {start_path_, start}, {});
}

ModeScan ScanCollector::take() {
    {
        const std::lock_guard lock(mutex_);
        if (ended_) {
            // The result is handed out once: what stays is an empty result with the same origin
            // and start error, so a later take() or so_far() gets no finds.
            ModeScan taken = std::move(result_);
            result_ = keep_mode({}, mode_, taken.origin, taken.start_error);
            return taken;
        }
    }
    return so_far();
}

std::error_code ScanCollector::failure() const {
    const std::lock_guard lock(mutex_);
    return ended_ ? failure_ : std::error_code();
}

BackgroundScan::BackgroundScan(const VazereScanner& scanner, std::string start_path, ScanMode mode,
                               std::stop_token stop, ScanOptions options)
    : collector_(std::move(start_path), mode) {
    const auto run = [this, &scanner, stop = std::move(stop), options = std::move(options)] {
        collector_.collect(scanner, stop, options);
    };
    try {
        thread_ = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
}

BackgroundScan::~BackgroundScan() {
    // Waits for the walk to end and requests no stop: a caller that wants it shorter must signal
    // the stop token it passed in.
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace vazere
