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

// A scan for a mode on a thread of its own, whose finds so far can be had at any time: its caller
// can answer a stop in time even while walk threads are held in the kernel by a file system that
// stopped answering, and leave them to end when the kernel lets them go. The walk's threads
// inherit the signal mask of the thread that makes the object.
class BackgroundScan {
public:
    // Starts what scan_for_mode() does, with a thread of the walk's own handing over the hits
    // (ScanOptions::caller_only_delivers). `options.start` and `options.failure` are replaced by
    // so_far() and failure(). `scanner` and `interrupt_event` have to outlive the object. When no
    // thread can be started, the whole scan runs here.
    BackgroundScan(const VazereScanner& scanner, std::string start_path, std::string mode,
                   const InterruptEvent& interrupt_event, ScanOptions options = {});
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;
    // Waits for the walk to end.
    ~BackgroundScan();

    // True once the walk has ended; waits for that until `deadline` at most.
    bool wait_until(std::chrono::steady_clock::time_point deadline);
    void wait();

    // What scan_for_mode() would give had the walk ended with the hits handed over so far: once
    // the walk has ended, just what it gives.
    ModeScan so_far() const;

    // What ended the walk early that could not go on (ScanOptions::failure); nothing while the
    // walk has not ended.
    std::error_code failure() const;

private:
    void run();

    const VazereScanner& scanner_;
    const std::string start_path_;
    const std::string mode_;
    const InterruptEvent& interrupt_event_;
    ScanOptions options_;
    ScanStart start_;         // the walk's thread's until it hands over a hit or ends
    std::error_code failure_; // the walk's thread's until it ends

    mutable std::mutex mutex_;
    std::condition_variable ended_signal_;
    bool ended_ = false;
    ScanStart shown_start_;
    ResidueMap collected_;
    std::thread thread_;
};

} // namespace vazere
