#include "background_scan.h"

#include <exception>

namespace vazere {

BackgroundScan::BackgroundScan(const VazereScanner& scanner, std::string start_path, std::string mode,
                               const InterruptEvent& interrupt_event, ScanOptions options)
    : scanner_(scanner), start_path_(std::move(start_path)), mode_(std::move(mode)),
      interrupt_event_(interrupt_event), options_(std::move(options)), collected_(empty_collection()) {
    options_.start = &start_;
    options_.failure = &failure_;
    options_.caller_only_delivers = true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        run();
    }
}

BackgroundScan::~BackgroundScan() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BackgroundScan::run() {
    try {
        scanner_.scan_stream(
            start_path_, interrupt_event_,
            [this](ResidueHit&& hit) {
                const std::lock_guard lock(mutex_);
                // Written on this thread before the first hit: from here on it is shared.
                shown_start_ = start_;
                collected_.add(std::move(hit));
            },
            options_);
    } catch (const std::exception&) {
        // As in find_residues(): a failure ends the walk quietly; what it handed over stays.
    }
    const std::lock_guard lock(mutex_);
    shown_start_ = start_;
    ended_ = true;
    ended_signal_.notify_all();
}

bool BackgroundScan::wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return ended_signal_.wait_until(lock, deadline, [this] { return ended_; });
}

void BackgroundScan::wait() {
    std::unique_lock lock(mutex_);
    ended_signal_.wait(lock, [this] { return ended_; });
}

ModeScan BackgroundScan::so_far() const {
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

std::error_code BackgroundScan::failure() const {
    const std::lock_guard lock(mutex_);
    return ended_ ? failure_ : std::error_code();
}

} // namespace vazere
