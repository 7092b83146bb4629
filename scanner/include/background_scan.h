#pragma once

#include "mode_scan.h"
#include "residue_types.h"
#include "vazere_scanner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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
    // started (ScanOptions::caller_only_delivers), and ends the collection with its result sorted
    // and counted. `options.on_start` is replaced. Once only.
    void collect(const VazereScanner& scanner, std::stop_token stop, ScanOptions options = {});

    // True once collect() has returned; waits for that until `deadline` at most.
    bool wait_until(std::chrono::steady_clock::time_point deadline);
    void wait();

    // What scan_for_mode() would give had the walk ended with the finds handed over so far: once
    // the walk has ended, just what it gives. A copy, for a look while the walk runs or a walk given
    // up; its one consumer takes the result with take().
    ModeScan so_far() const;

    // What the scan found, for its one consumer: once collect() has returned, its result, moved
    // out, after which so_far() and take() give nothing found; before that, what so_far() gives.
    ModeScan take();

    // What ended the walk early that could not go on (ScanEnd::failure); nothing while the walk
    // has not ended.
    std::error_code failure() const;

private:
    const std::string start_path_;
    const ScanMode mode_;

    mutable std::mutex mutex_;
    std::condition_variable ended_signal_;
    bool ended_ = false;
    FileIdentity start_identity_;        // once the walk has opened its start
    std::vector<ResidueItem> collected_; // until the walk ends, as handed over
    ModeScan result_;                    // once the walk has ended
    std::error_code failure_;            // once the walk has ended
};

// A ScanCollector whose collection runs on a thread of its own from construction. The walk's threads
// inherit the signal mask of the thread that makes the object.
class BackgroundScan {
public:
    // `scanner` has to outlive the object. When no thread can be started, the whole scan runs here.
    BackgroundScan(const VazereScanner& scanner, std::string start_path, ScanMode mode, std::stop_token stop,
                   ScanOptions options = {});
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;
    // Waits for the walk to end.
    ~BackgroundScan();

    bool wait_until(std::chrono::steady_clock::time_point deadline) {
        return collector_.wait_until(deadline);
    }
    void wait() { collector_.wait(); }
    ModeScan so_far() const { return collector_.so_far(); }
    ModeScan take() { return collector_.take(); }
    std::error_code failure() const { return collector_.failure(); }

private:
    ScanCollector collector_;
    std::thread thread_;
};

} // namespace vazere
