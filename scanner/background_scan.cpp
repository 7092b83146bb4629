#include "background_scan.h"

#include <exception>

namespace vazere {

ScanCollector::ScanCollector(std::string start_path, ScanMode mode)
    : start_path_(std::move(start_path)), mode_(mode), collected_(empty_collection()) {}

void ScanCollector::collect(const VazereScanner& scanner, const InterruptEvent& interrupt_event,
                            ScanOptions options) {
    options.start = &start_;
    options.failure = &failure_;
    options.caller_only_delivers = true;
    try {
        scanner.scan_stream(
            start_path_, interrupt_event,
            [this](ResidueHit&& hit) {
                const std::lock_guard lock(mutex_);
                // Written on this thread before the first hit: from here on it is shared.
                shown_start_ = start_;
                collected_.add(std::move(hit));
            },
            options);
    } catch (const std::exception&) {
        // As in find_residues(): a failure ends the walk quietly; what it handed over stays.
    }
    const std::lock_guard lock(mutex_);
    shown_start_ = start_;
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
    ResidueMap collection;
    ScanStart start;
    {
        const std::lock_guard lock(mutex_);
        collection = collected_;
        start = shown_start_;
    }
    sort_by_path(collection);
    return keep_mode(std::move(collection), mode_, start_path_, start);
}

std::error_code ScanCollector::failure() const {
    const std::lock_guard lock(mutex_);
    return ended_ ? failure_ : std::error_code();
}

BackgroundScan::BackgroundScan(const VazereScanner& scanner, std::string start_path, ScanMode mode,
                               const InterruptEvent& interrupt_event, ScanOptions options)
    : collector_(std::move(start_path), mode) {
    const auto run = [this, &scanner, &interrupt_event, options = std::move(options)] {
        collector_.collect(scanner, interrupt_event, options);
    };
    try {
        thread_ = std::thread(run);
    } catch (const std::system_error&) {
        run();
    }
}

BackgroundScan::~BackgroundScan() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace vazere
