#pragma once

#include "mode_scan.h"
#include "vazere_scanner.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

class QObject;

namespace vazere {

// What one scan's worker shares with the window. Made anew for every scan, so that nothing done
// to a later scan (clearing its stop signal above all) can reach an earlier scan's worker.
struct ScanSignals {
    explicit ScanSignals(std::uint64_t scan_number) : number(scan_number) {}

    const std::uint64_t number;
    InterruptEvent interrupt_event;
    // True from the start until the worker has its result.
    std::atomic<bool> scanning_active{false};
};

// A worker's outcome, posted back by value with the number of its scan.
struct ScanResult {
    std::uint64_t number = 0;
    ModeScan scan;
    QString mode; // "ai" or "npm", as read at the start
    // What ended the walk before it was done (out of descriptors or memory); `scan` then holds
    // what was found until then. Empty for a walk that ran to its end or was stopped.
    std::error_code failure;
};

// Owns the window's scans, one at a time: the current scan's number, stop signal and
// `scanning_active`, and the hooks and thread count its worker gets. Used on the event thread only.
class ScanControl {
public:
    using Deliver = std::function<void(ScanResult)>;

    explicit ScanControl(std::shared_ptr<const VazereScanner> scanner);

    // Makes the next scan the current one: a new number, a clear stop signal of its own and
    // `scanning_active` true. A scan still running is stopped and superseded: accept() refuses
    // its result. Returns the new number.
    std::uint64_t begin();

    // Starts the current scan's worker on its own thread with copies of `path`, `mode`, the hooks
    // and the scanner. Its result reaches `deliver` in a queued call on the event thread, dropped
    // when `context` is gone by then. Once per begin().
    void run(const std::string& path, const QString& mode, QObject* context, Deliver deliver);

    // Sets the running scan's stop signal. False, and nothing done, when no scan runs: none was
    // started, or the last one's result was accepted.
    bool stop();

    // True when `result` is the running scan's, which then ends here. The result of an earlier
    // scan, or a second delivery, is refused and changes nothing.
    bool accept(const ScanResult& result);

    // From begin() until the result is accepted.
    bool running() const { return running_; }
    // The current scan's number; 0 before the first.
    std::uint64_t number() const { return current_->number; }
    // The current scan's signals; those of the last scan once it ended.
    const InterruptEvent& interrupt_event() const { return current_->interrupt_event; }
    bool scanning_active() const { return current_->scanning_active.load(); }
    // Lives as long as the current scan's worker or its posted result still holds it.
    std::weak_ptr<const ScanSignals> current_signals() const { return current_; }

    // Test seams, copied into each worker at its start: hooks into the walk, and its thread count
    // (0: the default).
    ScanHooks hooks;
    unsigned threads = 0;

private:
    std::shared_ptr<const VazereScanner> scanner_;
    std::shared_ptr<ScanSignals> current_;
    bool running_ = false;
};

} // namespace vazere
