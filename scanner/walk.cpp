/*
 * Walks a tree from the start directory, picks out the subdirectories that match a category,
 * measures each such find and hands it to the caller. A single thread lists and measures in plain
 * order, and a pool shares that work when the budget allows more threads. A start that cannot be
 * opened is told apart from a walk that ends early. Running out of descriptors or memory ends the
 * walk as its failure, and finds delivered before then stand.
 */
#include "dir_reader.h"
#include "dir_stack.h"
#include "find_place.h"
#include "path_resolver.h"
#include "tree_measurer.h"
#include "vazere_scanner.h"
#include "walk_pool.h"
#include "walk_rules.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace vazere {

namespace {

// The walk in its plain order: every subtree finished before the next sibling.
void walk_one_thread(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueItem&&)>& on_find,
                     std::size_t window) {
    DirStack stack(window);
    TreeMeasurer measurer(window);
    DirReader& reader = measurer.reader(); // free again whenever a find has been measured
    StopGrace grace;
    StopGrace::Mark mark;
    stack.reset(std::move(root), rules.start_path());
    do {
        // A directory that cannot be listed gives no subdirectories to enter, and the walk goes on
        // with the next one.
        if (!list_directory(stack, reader)) {
            stack.discard_children();
            continue;
        }
        // A false hand-over ends the walk at once, keeping what was reported until then.
        if (!rules.hand_over(stack.path())) {
            return;
        }
        const bool whole =
            visit_subdirectories(rules, stack, [&](std::string_view name, CategoryIndex category) {
                std::string path = join_path(stack.path(), name);
                rules.before_measure(path);
                OpenedFind opened = open_find(rules, stack, name);
                measurer.begin(std::move(opened.fd));
                // A measurement given up after a stop is never reported, and the whole walk ends
                // with it.
                if (!measure_within_grace(rules, grace, mark, measurer, [] {})) {
                    return false;
                }
                // Files with several links count into the facts only once the whole find has been
                // measured.
                measurer.settle_links();
                ResidueItem find{category, std::move(path), measurer.total(), measurer.facts(), {}};
                opened.kind.apply(find);
                on_find(std::move(find));
                return true;
            });
        if (!whole) {
            return;
        }
    } while (stack.advance());
    // advance() returns false both at the end and on an error; throwing here lets the caller tell
    // a cut-short walk from a whole one.
    if (stack.error() != 0) {
        throw std::system_error(stack.error(), std::generic_category(), "walking");
    }
}

} // namespace

ScanEnd VazereScanner::scan_stream(const std::string& start_path, std::stop_token stop,
                                   const std::function<void(ResidueItem&&)>& on_find,
                                   const ScanOptions& options) const {
    ScanEnd end;
    try {
        UniqueFd root = open_start(start_path);
        if (!root) {
            end.start_error = std::error_code(errno, std::generic_category());
            // Only running out of resources also counts as a failure; any other start error is
            // reported alone.
            if (is_out_of_resources(end.start_error.value())) {
                end.failure = end.start_error;
            }
            return end;
        }
        const ScanRules rules(*this, start_path, std::move(stop), options.hooks, root.get());
        end.start_identity = rules.start_identity();
        if (options.on_start) {
            options.on_start(end.start_identity);
        }
        const WalkBudget budget = walk_budget(options.threads);
        // Finds are delivered on the calling thread, so one finder serves them all.
        PlaceFinder places(options.home, real_path_of(root.get()));
        // Each find is placed by the finder before it reaches the caller's callback.
        const std::function<void(ResidueItem &&)> located = [&](ResidueItem&& find) {
            places.locate(find.path, find.facts);
            on_find(std::move(find));
        };
        if (budget.threads > 1) {
            walk_in_pool(rules, std::move(root), located, budget, options.caller_only_delivers);
        } else {
            walk_one_thread(rules, std::move(root), located, budget.window);
        }
    } catch (const std::system_error& error) {
        // Errors thrown by either walk become the end's failure.
        end.failure = error.code();
    } catch (const std::bad_alloc&) {
        end.failure = std::make_error_code(std::errc::not_enough_memory);
    }
    return end;
}

ResidueMap VazereScanner::find_residues(const std::string& start_path, std::stop_token stop,
                                        const ScanOptions& options) const {
    std::vector<ResidueItem> finds;
    // What ended the walk stays untold: what it reported until then is the result.
    scan_stream(
        start_path, std::move(stop), [&](ResidueItem&& find) { finds.push_back(std::move(find)); }, options);
    return ResidueMap(std::move(finds));
}

} // namespace vazere
