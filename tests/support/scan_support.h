#pragma once

// What the scan and cleaning tests of the window share: holding the window's scan worker at a
// chosen directory or its cleaning worker in a chosen removal, and waiting for either to end.

#include "window_support.h"
#include "worker_gates.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

namespace vazere::test {

// Makes the window's next scans stop when the walk hands over `path`.
inline std::shared_ptr<Gate> hold_walk_at(VazereCleanerApp& window, const std::string& path) {
    return hold_walk_at(*scan_control(window), path);
}

// Makes the window's next cleanings stop in their removal number `index` (0-based), once it has
// begun and before it touches the disk.
inline std::shared_ptr<Gate> hold_removal_at(VazereCleanerApp& window, std::size_t index) {
    auto gate = std::make_shared<Gate>();
    cleaning_control(window)->set_hooks({[gate, index](std::size_t reached) {
        if (reached == index) {
            gate->wait();
        }
    }});
    return gate;
}

// Expands `row` of the window's list and waits for its listing; false when either fails.
inline bool expand_listed(VazereCleanerApp& window, const QModelIndex& row) {
    ResultsModel* model = results_model(window);
    return model->toggle_expand(row) &&
           QTest::qWaitFor([&] { return model->row_at(row)->listing != Listing::pending; }) &&
           model->row_at(row)->listing == Listing::listed;
}

// Two "Claude" rows, one "IDE Agents" row, and a file that matches nothing. In the AI mode the rows
// stand as CLEAN_TREE_ROWS lists them, the order in which "Clean All (Visible)" removes them.
struct CleanTree {
    TempDir dir;
    CleanTree() {
        make_file(dir / ".claude/a.json", 10);
        make_file(dir / "work/.anthropic/b.json", 20);
        make_file(dir / "work/.cursor/c", 30);
        make_file(dir / "keep.txt", 5);
    }
    std::string at(const std::string& relative) const { return dir / relative; }
    QString shown(const std::string& relative) const { return QString::fromStdString(at(relative)); }
};
inline const std::vector<std::string> CLEAN_TREE_ROWS{".claude", "work/.anthropic", "work/.cursor"};

inline bool scan_running(VazereCleanerApp& window) {
    return !run_scan_button(window)->isVisible();
}

// Scans `path` in the window and waits until the scan has ended.
inline void scan_to_end(VazereCleanerApp& window, const std::string& path) {
    window.start_scan(path);
    QTRY_VERIFY(!scan_running(window));
}

// The shown index of the row whose path is `path`; invalid when there is none.
inline QModelIndex row_index(VazereCleanerApp& window, const std::string& path) {
    for (const auto& row : results_model(window)->residue_rows()) {
        if (row->path == path) {
            return results_model(window)->index_of(*row);
        }
    }
    return {};
}

// Clicks `button` (a clean button) and waits until the cleaning it started has ended.
inline void clean_with(VazereCleanerApp& window, QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!cleaning_control(window)->is_running());
}

inline QStringList log_lines(VazereCleanerApp& window) {
    return log_textbox(window)->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

inline QString last_log_line(VazereCleanerApp& window) {
    const QStringList lines = log_textbox(window)->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back();
}

inline std::vector<QString> bubble_labels(VazereCleanerApp& window) {
    return filter_bar(window)->labels();
}

} // namespace vazere::test
