#pragma once

#include "category_filter.h"
#include "removal.h"
#include "residue_row.h"
#include "residue_types.h"

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace vazere {

// Removes one find of a scan or one entry of it and reports the outcome, ending part-way once a
// stop is requested; the window passes delete_found.
using Remover = std::function<RemovalResult(const FoundTarget& target, const std::stop_token& stop)>;

// One removal of a cleaning, decided at the click from the rows and flags as they stood.
struct PlannedRemoval {
    FoundTarget target;
    RowId row{};            // the row it comes from
    bool whole_row = false; // the row's directory, whose success drops the row
};

using CleaningPlan = std::vector<PlannedRemoval>;

// "Clean Selected": for each row in order, its row removal or its checked entries' removals.
CleaningPlan plan_clean_selected(const ResidueRows& rows);

// What "Clean Selected" would remove: how many removals, and what they free on disk (the finds'
// freed bytes, an entry's own blocks); `at_least` when a folder entry among them, never measured,
// frees more than is counted.
struct SelectionSize {
    std::size_t removals = 0;
    std::uint64_t freed_bytes = 0;
    bool at_least = false;

    bool operator==(const SelectionSize&) const = default;
};
SelectionSize selection_size(const ResidueRows& rows);

// "Clean All (Visible)": the directory of every row that `filter` shows, whatever its checks.
CleaningPlan plan_clean_all(const ResidueRows& rows, const CategoryFilter& filter);

struct CleaningOutcome {
    std::vector<std::string> messages; // removal_log_line() of each removal attempted, in order
    int succeeded = 0;                 // removals that succeeded, rows and entries alike
    int failed = 0;                    // removals attempted that did not succeed
    std::vector<RowId> dropped;        // the rows whose directories were removed, in plan order

    // Takes in the result of `removal`, the next removal of the plan.
    void add(const PlannedRemoval& removal, RemovalResult result);
};

// The log's line for a removal of `target`: removal_message() with the path escaped by path_text(),
// so that the line stays one line whatever the path holds.
std::string removal_log_line(const FoundTarget& target, const RemovalResult& result);

} // namespace vazere
