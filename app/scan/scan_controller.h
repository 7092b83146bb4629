#pragma once

#include "background_job.h"
#include "background_scan.h"
#include "catalogue.h"
#include "mode_scan.h"
#include "vazere_scanner.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

namespace vazere {

// A scan's outcome: its number, what was found, in which mode, and whether the walk ended before it
// was done, `scan` then holding what was found until then: stopped by STOP (its walk given up or
// not), or ended by `failure` (out of descriptors or memory).
struct ScanResult {
    std::uint64_t number = 0;
    ModeScan scan;
    ScanMode mode = ScanMode::ai; // as read at the start
    std::error_code failure;
    bool stopped = false;
};

// The window's scans, one at a time: each runs as a job of its own (JobRunner), and its result
// comes back as finished() on the event thread. Used on the event thread only.
class ScanController : public QObject {
    Q_OBJECT

public:
    ScanController(std::shared_ptr<const VazereScanner> scanner, QObject* parent = nullptr);

    // Starts a scan of `path` in `mode` with a new number. A scan still running is stopped and
    // superseded: its result is dropped. Returns the new number.
    std::uint64_t start(const std::string& path, ScanMode mode);

    // Asks the running scan to stop. False, and nothing done, when no scan runs: none was started,
    // or the last one has finished. A walk that has not ended WorkerThread::UNANSWERED_AFTER later
    // is held by a file system that stopped answering: the scan then finishes with what was found
    // so far, and its worker is left to end unseen whenever the kernel lets it go.
    bool stop();

    // From start() until finished().
    bool is_running() const { return jobs_.is_running(); }
    // The current scan's number; 0 before the first.
    std::uint64_t number() const { return jobs_.number(); }
    // True once the current scan, or the last one, was asked to stop.
    bool stop_requested() const { return jobs_.stop_requested(); }
    // Lives as long as the current scan's worker or its result on its way holds it.
    std::weak_ptr<const JobState> current_job() const { return jobs_.current_job(); }

    // Test seams, copied into each scan at its start: hooks into the walk, and its thread count
    // (0: the default); and the timer of the give-up.
    void set_hooks(ScanHooks hooks) { hooks_ = std::move(hooks); }
    void set_threads(unsigned threads) { threads_ = threads; }
    void set_run_later(RunLater run_later) { jobs_.set_run_later(std::move(run_later)); }

Q_SIGNALS:
    void started(std::uint64_t number);
    void finished(const vazere::ScanResult& result);
    // A line for the activity log.
    void message(const QString& text);

private:
    // One scan's walk and all it refers to, co-owned by the controller and the scan's worker, so
    // that the controller can take what was found so far from a walk it gave up waiting for.
    struct Run;

    // The current scan's walk has ended: `run` is run_.
    void finish(Run& run);
    // The current scan, still running after a stop, is given up with what its walk found so far.
    void give_up();

    std::shared_ptr<const VazereScanner> scanner_;
    std::shared_ptr<Run> run_; // the current scan's
    ScanHooks hooks_;
    unsigned threads_ = 0;
    JobRunner jobs_;
};

} // namespace vazere

Q_DECLARE_METATYPE(vazere::ScanResult)
