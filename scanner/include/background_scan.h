#pragma once

#include "mode_scan.h"
#include "residue_types.h"
#include "vazere_scanner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace vazere {

// One scan for a mode, run by collect() on the calling thread, whose finds so far can be had at any
// time from another thread: that thread can answer a stop in time even while the walk is held in
// the kernel by a file system that stopped answering, and leave it to end when the kernel lets it go.
class ScanCollector {
public:
    ScanCollector(std::string start_path, ScanMode mode);
    ScanCollector(const ScanCollector&) = delete;
    ScanCollector& operator=(const ScanCollector&) = delete;

    // Does what scan_for_mode() does, with a thread of the walk's own walking where one can be
    // started (ScanOptions::caller_only_delivers), and ends the collection. `options.start` and
    // `options.failure` are replaced by so_far() and failure(). Once only.
    void collect(const VazereScanner& scanner, const InterruptEvent& interrupt_event,
                 ScanOptions options = {});

    // True once collect() has returned; waits for that until `deadline` at most.
    bool wait_until(std::chrono::steady_clock::time_point deadline);
    void wait();

    // What scan_for_mode() would give had the walk ended with the hits handed over so far: once
    // the walk has ended, just what it gives.
    ModeScan so_far() const;

    // What ended the walk early that could not go on (ScanOptions::failure); nothing while the
    // walk has not ended.
    std::error_code failure() const;

private:
    const std::string start_path_;
    const ScanMode mode_;
    ScanStart start_;         // collect()'s thread's until it hands over a hit or ends
    std::error_code failure_; // collect()'s thread's until it ends

    mutable std::mutex mutex_;
    std::condition_variable ended_signal_;
    bool ended_ = false;
    ScanStart shown_start_;
    ResidueMap collected_;
};

// A ScanCollector whose collection runs on a thread of its own from construction. The walk's threads
// inherit the signal mask of the thread that makes the object.
class BackgroundScan {
public:
    // `scanner` and `interrupt_event` have to outlive the object. When no thread can be started,
    // the whole scan runs here.
    BackgroundScan(const VazereScanner& scanner, std::string start_path, ScanMode mode,
                   const InterruptEvent& interrupt_event, ScanOptions options = {});
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;
    // Waits for the walk to end.
    ~BackgroundScan();

    bool wait_until(std::chrono::steady_clock::time_point deadline) {
        return collector_.wait_until(deadline);
    }
    void wait() { collector_.wait(); }
    ModeScan so_far() const { return collector_.so_far(); }
    std::error_code failure() const { return collector_.failure(); }

private:
    ScanCollector collector_;
    std::thread thread_;
};

} // namespace vazere
