#pragma once

// What the scan and cleaning tests of the window share: a gate that holds the scan worker at a
// chosen directory, and waiting for a scan to end.

#include "../shell/window_test_support.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace vazere::test {

// Holds the walk when it hands over `path`, until open() is called. Shared with the worker.
class WalkGate {
public:
    explicit WalkGate(std::string path) : path_(std::move(path)) {}

    void wait_if_at(std::string_view path) {
        if (path != path_) {
            return;
        }
        std::unique_lock lock(mutex_);
        reached_ = true;
        opened_.wait(lock, [this] { return open_; });
    }
    bool reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool reached_ = false;
    bool open_ = false;
};

// Makes the window's next scans stop at `gate`.
inline std::shared_ptr<WalkGate> hold_walk_at(VazereCleanerApp& window, const std::string& path) {
    auto gate = std::make_shared<WalkGate>(path);
    window.scan_hooks.on_directory = [gate](std::string_view handed_over) { gate->wait_if_at(handed_over); };
    return gate;
}

inline bool scan_running(VazereCleanerApp& window) {
    return !window.run_scan_button->isVisible();
}

inline QString last_log_line(VazereCleanerApp& window) {
    const QStringList lines = window.log_textbox->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back();
}

inline std::vector<QString> bubble_labels(VazereCleanerApp& window) {
    std::vector<QString> labels;
    for (const auto& [label, bubble] : window.filter_buttons) {
        labels.push_back(label);
    }
    return labels;
}

} // namespace vazere::test
