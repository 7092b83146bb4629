#pragma once

#include "background_scan.h"
#include "mode_scan.h"
#include "vazere_scanner.h"
#include "worker_thread.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace vazere {

// What one scan's worker shares with the controller. Made anew for every scan, so that nothing
// done to a later scan (clearing its stop signal above all) can reach an earlier scan's worker.
struct ScanSignals {
    explicit ScanSignals(std::uint64_t scan_number) : number(scan_number) {}

    const std::uint64_t number;
    InterruptEvent interrupt_event;
};

// One scan's walk and all it refers to, co-owned by the controller and the scan's worker, so that
// the controller can take what was found so far from a walk it stopped waiting for.
struct ScanRun {
    std::shared_ptr<const VazereScanner> scanner;
    std::shared_ptr<ScanSignals> scan_signals;
    std::string path;
    QString mode;
    ScanHooks hooks;
    std::unique_ptr<BackgroundScan> walk; // last: it ends before what it refers to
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

// The window's scans, one at a time: each runs on a worker thread that this object owns, and its
// result comes back as finished() on the event thread. Used on the event thread only.
class ScanController : public QObject {
    Q_OBJECT

public:
    ScanController(std::shared_ptr<const VazereScanner> scanner, QObject* parent = nullptr);
    // Stops every scan and waits for the workers, letting go one that does not end in time.
    ~ScanController() override;

    // Starts a scan of `path` in `mode` ("ai" or "npm") with a new number and a clear stop signal
    // of its own. A scan still running is stopped and superseded: its result is dropped. Returns
    // the new number.
    std::uint64_t start(const std::string& path, const QString& mode);

    // Sets the running scan's stop signal. False, and nothing done, when no scan runs: none was
    // started, or the last one has finished. A walk that has not ended
    // WorkerThread::UNANSWERED_AFTER later is held by a file system that stopped answering: the
    // scan then finishes with what was found so far, and its worker is left to end unseen
    // whenever the kernel lets it go.
    bool stop();

    // From start() until finished().
    bool is_running() const { return running_; }
    // The current scan's number; 0 before the first.
    std::uint64_t number() const { return current_->number; }
    // The current scan's stop signal; the last scan's once it ended.
    const InterruptEvent& interrupt_event() const { return current_->interrupt_event; }
    // Lives as long as the current scan's worker or its posted result still holds it.
    std::weak_ptr<const ScanSignals> current_signals() const { return current_; }

    // Where the workers' results come in. The running scan's result ends that scan and is
    // announced; the result of any other scan, or a second delivery, is dropped unseen.
    void deliver(ScanResult result);

    // Test seams, copied into each worker at its start: hooks into the walk, and its thread
    // count (0: the default).
    void set_hooks(ScanHooks hooks) { hooks_ = std::move(hooks); }
    void set_threads(unsigned threads) { threads_ = threads; }

Q_SIGNALS:
    void started(std::uint64_t number);
    void finished(const vazere::ScanResult& result);
    // A line for the activity log.
    void message(const QString& text);

private:
    // Ends scan `number`, still running after a stop, with what its walk found so far.
    void give_up(std::uint64_t number);

    std::shared_ptr<const VazereScanner> scanner_;
    std::shared_ptr<ScanSignals> current_;
    std::shared_ptr<ScanRun> run_; // the current scan's
    bool running_ = false;
    ScanHooks hooks_;
    unsigned threads_ = 0;
    // The current scan's worker and those of superseded or given-up scans.
    WorkerGroup workers_;
};

} // namespace vazere

Q_DECLARE_METATYPE(vazere::ScanResult)
