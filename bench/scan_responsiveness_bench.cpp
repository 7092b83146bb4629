// How long the window's event loop can stall while a scan runs: a 5 ms timer ticks on the event
// thread from START SCAN to the finish, and the longest gap between ticks is printed, together
// with the time the finish itself takes to put the rows on screen.
// With --clean, the window then removes what it found: for each mode, a scan and one
// "Clean All (Visible)", and the longest gap from the click to the end of the cleaning. That
// removes the finds from TREE: give it a copy.
// Usage: QT_QPA_PLATFORM=offscreen scan_responsiveness_bench TREE [--clean]
#include "vazere_cleaner_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace vazere;

namespace {

// The window's widget named `name`.
template <typename Widget> Widget* part(QWidget& window, const char* name) {
    return window.findChild<Widget*>(QLatin1String(name));
}

// The longest gap between the ticks of a 5 ms timer on the event thread, from start() to
// finish().
class StallMeter {
public:
    StallMeter() {
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_gap_ = std::max(longest_gap_, now - last_tick_);
            last_tick_ = now;
        });
    }
    void start() {
        longest_gap_ = 0;
        last_tick_ = 0;
        clock_.start();
        ticker_.start(5);
    }
    // Wall and longest stall, in milliseconds.
    std::pair<double, double> finish() {
        ticker_.stop();
        const qint64 now = clock_.nsecsElapsed();
        longest_gap_ = std::max(longest_gap_, now - last_tick_);
        return {static_cast<double>(now) / 1e6, static_cast<double>(longest_gap_) / 1e6};
    }

private:
    QElapsedTimer clock_;
    qint64 last_tick_ = 0;
    qint64 longest_gap_ = 0;
    QTimer ticker_;
};

// Calls `done` once `ended` holds, polled every millisecond.
void when(std::function<bool()> ended, std::function<void()> done) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, ended = std::move(ended), done = std::move(done)] {
        if (ended()) {
            poll->stop();
            poll->deleteLater();
            done();
        }
    });
    poll->start(1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool clean = argc == 3 && QByteArray(argv[2]) == "--clean";
    if (argc != 2 && !clean) {
        std::fprintf(stderr, "usage: scan_responsiveness_bench TREE [--clean]\n");
        return 2;
    }
    const std::string tree = argv[1];
    VazereCleanerApp window;
    window.show();
    StallMeter meter;

    // The finish shows START SCAN again; measure once it did, after the rows were painted.
    const auto scan = [&](std::function<void()> then) {
        meter.start();
        window.start_scan(tree);
        when([&] { return part<QPushButton>(window, "run_scan_button")->isVisible(); },
             [&, then = std::move(then)] {
                 const auto [total_ms, stall_ms] = meter.finish();
                 std::printf("scan of %s in mode %s: %.0f ms, %s\n", tree.c_str(),
                             std::string(scan_mode_name(window.scan_mode())).c_str(), total_ms,
                             part<QLabel>(window, "status_label")->text().toUtf8().constData());
                 std::printf("  longest event-loop stall during the scan and its finish: %.1f ms "
                             "(target <= 50 ms)\n",
                             stall_ms);
                 then();
             });
    };
    const auto clean_all = [&](std::function<void()> then) {
        if (!part<QPushButton>(window, "clean_all_button")->isEnabled()) {
            then();
            return;
        }
        meter.start();
        part<QPushButton>(window, "clean_all_button")->click();
        when([&] { return window.activity() != Activity::cleaning; },
             [&, then = std::move(then)] {
                 const auto [total_ms, stall_ms] = meter.finish();
                 std::printf("  Clean All (Visible): %.0f ms, %s\n", total_ms,
                             part<QLabel>(window, "status_label")->text().toUtf8().constData());
                 std::printf("  longest event-loop stall during the cleaning: %.1f ms (target <= 50 ms)\n",
                             stall_ms);
                 then();
             });
    };
    const auto quit = [&] { app.quit(); };

    QTimer::singleShot(100, [&] {
        if (!clean) {
            scan(quit);
            return;
        }
        scan([&] {
            clean_all([&] {
                part<QRadioButton>(window, "npm_radio")->click();
                scan([&] { clean_all(quit); });
            });
        });
    });
    app.exec();
    std::fflush(stdout);
    _exit(0);
}
