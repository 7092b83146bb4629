#include "scan_controller.h"

#include "byte_text.h"
#include "event_thread.h"
#include "home_directory.h"

#include <QPointer>
#include <QTimer>

namespace vazere {

ScanController::ScanController(std::shared_ptr<const VazereScanner> scanner, QObject* parent)
    : QObject(parent), scanner_(std::move(scanner)), current_(std::make_shared<ScanSignals>(0)) {}

ScanController::~ScanController() {
    current_->interrupt_event.set(); // superseded workers had theirs set when they were
}

std::uint64_t ScanController::start(const std::string& path, const QString& mode) {
    stop(); // a superseded worker need not walk on for a result nobody takes
    current_ = std::make_shared<ScanSignals>(current_->number + 1);
    running_ = true;
    Q_EMIT message(tr("Scan: %1 | mode: %2").arg(display_text(path), mode));
    Q_EMIT started(current_->number);

    ScanOptions options;
    options.threads = threads_;
    options.home = home_directory().value_or(std::string());
    run_ = std::make_shared<ScanRun>(ScanRun{scanner_, current_, path, mode, hooks_, nullptr});
    options.hooks = &run_->hooks;
    run_->walk = std::make_unique<BackgroundScan>(*run_->scanner, path, mode.toStdString(),
                                                  current_->interrupt_event, std::move(options));

    // The worker co-owns all it uses, so a controller gone mid-scan frees nothing under it; the
    // posted call keeps the run alive until it has run.
    workers_.start([run = run_, context = QPointer<QObject>(this)]() mutable {
        run->walk->wait();
        ScanResult result{run->scan_signals->number, run->walk->so_far(), run->mode, run->walk->failure()};
        // Runs only while the controller lives.
        post_to_event_thread(context, [context, run = std::move(run), result = std::move(result)]() mutable {
            static_cast<ScanController*>(context.data())->deliver(std::move(result));
        });
    });
    return current_->number;
}

bool ScanController::stop() {
    if (!running_) {
        return false;
    }
    current_->interrupt_event.set();
    Q_EMIT message(tr("Stopping scan..."));
    QTimer::singleShot(WorkerThread::UNANSWERED_AFTER, this, [this, number = number()] { give_up(number); });
    return true;
}

void ScanController::give_up(std::uint64_t number) {
    if (!running_ || number != this->number()) {
        return; // it ended in time, or was superseded
    }
    Q_EMIT message(tr("Scan ended early: %1 did not answer. The results may be incomplete.")
                       .arg(display_text(run_->path)));
    deliver(ScanResult{number, run_->walk->so_far(), run_->mode, {}});
}

void ScanController::deliver(ScanResult result) {
    if (!running_ || result.number != current_->number) {
        return; // a superseded scan's, or one already shown
    }
    running_ = false;
    run_.reset(); // what it found is in `result` now
    if (result.failure) {
        Q_EMIT message(tr("Scan ended early: %1. The results may be incomplete.")
                           .arg(QString::fromStdString(result.failure.message())));
    }
    Q_EMIT finished(result);
}

} // namespace vazere
