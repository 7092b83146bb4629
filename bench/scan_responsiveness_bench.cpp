// How long the window's event loop can stall while a scan runs: a 5 ms timer ticks on the event
// thread from START SCAN to the finish, and the longest gap between ticks is printed, together
// with the time the finish itself takes to put the rows on screen.
// Usage: QT_QPA_PLATFORM=offscreen scan_responsiveness_bench TREE
#include "shell/vazere_cleaner_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace vazere;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_responsiveness_bench TREE\n");
        return 2;
    }
    VazereCleanerApp window;
    window.show();
    QElapsedTimer clock;
    qint64 last_tick = 0;
    qint64 longest_gap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest_gap = std::max(longest_gap, now - last_tick);
        last_tick = now;
    });
    QTimer::singleShot(100, [&] {
        clock.start();
        ticker.start(5);
        window.start_scan(argv[1]);
    });
    // The finish shows START SCAN again; measure once it did, after the rows were painted.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (clock.isValid() && window.run_scan_button->isVisible()) {
            poll.stop();
            ticker.stop();
            const double total_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            std::printf("scan of %s: %.0f ms, %s\n", argv[1], total_ms,
                        window.status_label->text().toUtf8().constData());
            std::printf(
                "longest event-loop stall during the scan and its finish: %.1f ms (target <= 50 ms)\n",
                static_cast<double>(longest_gap) / 1e6);
            app.quit();
        }
    });
    poll.start(1);
    app.exec();
    std::fflush(stdout);
    _exit(0);
}
