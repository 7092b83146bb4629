#include "scan_controller.h"

#include "byte_text.h"
#include "home_directory.h"

namespace vazere {

struct ScanController::Run {
    Run(std::shared_ptr<const VazereScanner> walk_scanner, std::string start_path, ScanMode scan_mode,
        ScanHooks walk_hooks)
        : scanner(std::move(walk_scanner)), path(std::move(start_path)), mode(scan_mode),
          hooks(std::move(walk_hooks)), collector(path, mode) {}

    const std::shared_ptr<const VazereScanner> scanner;
    const std::string path;
    const ScanMode mode;
    const ScanHooks hooks;
    ScanCollector collector;
};

ScanController::ScanController(std::shared_ptr<const VazereScanner> scanner, QObject* parent)
    : QObject(parent), scanner_(std::move(scanner)) {
    connect(&jobs_, &JobRunner::unanswered, this, &ScanController::give_up);
}

std::uint64_t ScanController::start(const std::string& path, ScanMode mode) {
    stop(); // said in the log; the superseded walk ends as soon as it sees its stop
    run_ = std::make_shared<Run>(scanner_, path, mode, hooks_);
    ScanOptions options;
    options.threads = threads_;
    options.home = home_directory().value_or(std::string());
    options.hooks = &run_->hooks;
    // The worker co-owns all it uses, so a controller gone mid-scan frees nothing under it.
    const std::uint64_t number =
        jobs_.start([this, run = run_, options = std::move(options)](const JobContext& job) {
            // Sorted and counted here, off the event thread, which only takes the result.
            run->collector.collect(*run->scanner, job.stop_token(), options);
            // `this` is used only on the event thread, while the job is current.
            job.report([this, run] { finish(*run); });
        });
    const std::string_view mode_name = scan_mode_name(mode);
    Q_EMIT message(tr("Scan: %1 | mode: %2")
                       .arg(display_text(path),
                            QString::fromLatin1(mode_name.data(), static_cast<qsizetype>(mode_name.size()))));
    Q_EMIT started(number);
    return number;
}

bool ScanController::stop() {
    if (!jobs_.stop()) {
        return false;
    }
    Q_EMIT message(tr("Stopping scan..."));
    return true;
}

void ScanController::give_up() {
    Q_EMIT message(tr("Scan ended early: %1 did not answer. The results may be incomplete.")
                       .arg(display_text(run_->path)));
    const std::shared_ptr<Run> run = std::move(run_);
    Q_EMIT finished({number(), run->collector.take(), run->mode, {}, true});
}

void ScanController::finish(Run& run) {
    const bool stopped = jobs_.stop_requested();
    jobs_.finish();
    const ScanResult result{number(), run.collector.take(), run.mode, run.collector.failure(), stopped};
    run_.reset();
    if (result.failure) {
        Q_EMIT message(tr("Scan ended early: %1. The results may be incomplete.")
                           .arg(QString::fromStdString(result.failure.message())));
    }
    Q_EMIT finished(result);
}

} // namespace vazere
