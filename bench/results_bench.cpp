// Times the results list with 10,000 rows: the rows on screen after a scan, a filter switch,
// "All", scrolling, and a row whose directory holds 10,000 entries; then the peak memory.
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.
#include "catalogue.h"
#include "fixture_tree.h"
#include "results_model.h"
#include "results_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace vazere;

namespace {

constexpr int ROWS = 10'000;
constexpr int ENTRIES = 10'000;
constexpr int ROUNDS = 7;

// Names in CATEGORIES order, so a CategoryIndex i names CATEGORY_NAMES[i]; make_rows takes this
// list with the result map.
const std::vector<std::string> CATEGORY_NAMES = [] {
    std::vector<std::string> names;
    for (const Category& category : CATEGORIES) {
        names.push_back(category.name);
    }
    return names;
}();

// The mode's result map of a scan with ROWS finds spread over the categories.
ResidueMap scan_result() {
    std::vector<ResidueItem> finds;
    for (int i = 0; i < ROWS; ++i) {
        // Round-robin: with N categories, find i goes to category i % N, so each gets about ROWS /
        // N finds.
        const std::size_t category = static_cast<std::size_t>(i) % CATEGORY_NAMES.size();
        const std::string& name = CATEGORY_NAMES[category];
        const std::string path = "/home/user/projects/project-" + std::to_string(i) + "/" +
                                 (name == "Node Modules" ? "node_modules" : ".cache-of-" + name);
        // Every find has the same size, 12,939,428 bytes; the last two fields stay default.
        finds.push_back({static_cast<CategoryIndex>(category), path, 12'939'428, {}, {}});
    }
    return ResidueMap(std::move(finds));
}

// Runs `setup` untimed, then `step` timed with the paint that shows its result; median in ms.
double median_ms(ResultsView& view, const std::function<void(int)>& setup,
                 const std::function<void(int)>& step) {
    std::vector<double> times;
    for (int round = 0; round < ROUNDS; ++round) {
        setup(round);
        // The untimed repaint and event pass finish the setup's layout and paint, so they do not
        // land in the timed step.
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        step(round);
        view.viewport()->repaint(); // lays out what changed, then paints it
        QCoreApplication::processEvents();
        // Nanoseconds to milliseconds.
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With ROUNDS = 7 the sorted index 3 is the fourth time, the median.
    return times[times.size() / 2];
}

double peak_rss_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kibibytes on Linux, so dividing by 1024 gives MiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void report(const char* what, double value, const char* unit, double limit) {
    // A value equal to the limit counts as met.
    std::printf("  %-52s %9.1f %-3s (target <= %.0f %s) %s\n", what, value, unit, limit, unit,
                value <= limit ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const ResidueMap result = scan_result();

    vazere::test::TempDir tmp;
    const std::string big = tmp / "node_modules";
    for (int i = 0; i < ENTRIES; ++i) {
        const std::string name = big + "/entry-" + std::to_string(i);
        // Every tenth entry is a directory, so 1,000 directories and 9,000 files.
        if (i % 10 == 0) {
            vazere::test::make_dirs(name);
        } else {
            vazere::test::make_file(name, static_cast<std::uint64_t>(i));
        }
    }

    ResultsModel model;
    ResultsView view;
    view.setModel(&model);
    view.resize(780, 560);
    view.show();
    QCoreApplication::processEvents();

    std::printf("results list, %d rows, median of %d rounds, one paint included in each figure\n", ROWS,
                ROUNDS);

    // Clearing first makes each round time a full fill from an empty list.
    const double rows_ms = median_ms(
        view, [&](int) { model.set_rows({}); },
        [&](int) { model.set_rows(make_rows(result, CATEGORY_NAMES, {})); });
    report("rows on screen after the result arrives", rows_ms, "ms", 150);

    // Each direction is timed separately, its setup leaving the model in the opposite filter.
    const double filter_ms = median_ms(
        view, [&](int) { model.apply_filter(CategoryFilter::all()); },
        [&](int) { model.apply_filter(CategoryFilter::only("Claude")); });
    report("filter switch All -> Claude", filter_ms, "ms", 30);
    const double back_ms = median_ms(
        view, [&](int) { model.apply_filter(CategoryFilter::only("Claude")); },
        [&](int) { model.apply_filter(CategoryFilter::all()); });
    report("filter switch Claude -> All", back_ms, "ms", 30);

    // The "All" timing needs every row shown, so the Claude filter left by the last round is
    // undone.
    model.apply_filter(CategoryFilter::all());
    const double all_ms = median_ms(
        view, [&](int) { model.set_all_visible(false, CategoryFilter::all()); },
        [&](int) { model.set_all_visible(true, CategoryFilter::all()); });
    report("\"All\" checks every shown row", all_ms, "ms", 30);

    QScrollBar* bar = view.verticalScrollBar();
    const double scroll_ms = median_ms(
        view, [&](int round) { bar->setValue(round * 5000); },
        [&](int round) { bar->setValue(round * 5000 + 120); });
    std::printf("  %-52s %9.1f ms\n", "one scroll step of 120 pixels", scroll_ms);

    // A fresh row each round: a row lists its directory only once.
    std::vector<ResidueRow> rows = make_rows(result, CATEGORY_NAMES, {});
    // Points the first row at the 10,000-entry directory so expanding it lists that directory.
    rows.front().path = big;
    const double expand_ms = median_ms(
        view, [&](int) { model.set_rows(rows); }, [&](int) { model.toggle_expand(model.index(0, 0)); });
    report("expanding a row of 10,000 entries", expand_ms, "ms", 150);
    const double collapse_ms = median_ms(
        view,
        [&](int round) {
            // Round 0 builds the rows and expands once; in later rounds the previous step
            // collapsed the row, so the setup re-expands it.
            if (round == 0) {
                model.set_rows(rows);
                model.toggle_expand(model.index(0, 0));
            } else {
                model.toggle_expand(model.index(0, 0)); // shows the listed lines again
            }
        },
        [&](int) { model.toggle_expand(model.index(0, 0)); });
    report("collapsing it", collapse_ms, "ms", 150);
    // Runs on the model left by the collapse rounds, whose first row has already listed its
    // directory.
    const double filter_expanded_ms = median_ms(
        view, [&](int) { model.apply_filter(CategoryFilter::all()); },
        [&](int) { model.apply_filter(CategoryFilter::only("Claude")); });
    report("filter switch with that row shown, its lines listed", filter_expanded_ms, "ms", 30);

    // The peak covers the whole run: the fixture tree, the model and every round.
    report("peak resident memory", peak_rss_mib(), "MiB", 150);
    return 0;
}
