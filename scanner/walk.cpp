#include "dir_reader.h"
#include "dir_stack.h"
#include "find_place.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"
#include "walk_pool.h"
#include "walk_rules.h"

#include <algorithm>
#include <exception>

namespace vazere {

namespace {

// The walk in its plain order: every subtree finished before the next sibling.
void walk_one_thread(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueHit&&)>& on_hit,
                     std::size_t window) {
    DirStack stack(window);
    DirReader reader;
    TreeMeasurer measurer(window);
    stack.reset(std::move(root), rules.start_path());
    do {
        if (!list_directory(stack, reader)) {
            stack.discard_children();
            continue;
        }
        if (!rules.hand_over(stack.path())) {
            return;
        }
        match_children(rules, stack, [&](std::string_view name, const std::string& category) {
            std::string path = join_path(stack.path(), name);
            rules.before_measure(path);
            const std::uint64_t size = measurer.measure(open_match(stack.fd(), name));
            on_hit(ResidueHit{category, std::move(path), VazereScanner::format_size(size), size,
                              measurer.facts()});
        });
    } while (stack.advance());
}

} // namespace

void VazereScanner::scan_stream(const std::string& start_path, const InterruptEvent& interrupt_event,
                                const std::function<void(ResidueHit&&)>& on_hit,
                                const ScanOptions& options) const {
    UniqueFd root = open_start(start_path);
    if (!root) {
        return;
    }
    const ScanRules rules(*this, start_path, interrupt_event, options.hooks);
    const WalkBudget budget = walk_budget(options.threads);
    // Hits are delivered on the calling thread, so one finder serves them all.
    PlaceFinder places(options.home);
    const std::function<void(ResidueHit &&)> located = [&](ResidueHit&& hit) {
        places.locate(hit.path, hit.facts);
        on_hit(std::move(hit));
    };
    if (budget.threads > 1) {
        walk_in_pool(rules, std::move(root), located, budget);
    } else {
        walk_one_thread(rules, std::move(root), located, budget.window);
    }
}

ResidueMap VazereScanner::find_residues(const std::string& start_path, const InterruptEvent& interrupt_event,
                                        const ScanOptions& options) const {
    ResidueMap result;
    for (const auto& category : categories_) {
        result[category.name];
    }
    result["All"];
    try {
        scan_stream(
            start_path, interrupt_event,
            [&](ResidueHit&& hit) {
                ResidueItem item{std::move(hit.path), std::move(hit.size_text), hit.size_bytes,
                                 std::move(hit.facts)};
                result[hit.category].push_back(item);
                result["All"].push_back(std::move(item));
            },
            options);
    } catch (const std::exception&) {
        // A failure ends the walk quietly; what it reported so far stays.
    }
    for (auto& entry : result) {
        std::sort(entry.second.begin(), entry.second.end(),
                  [](const ResidueItem& a, const ResidueItem& b) { return a.path < b.path; });
    }
    return result;
}

} // namespace vazere
