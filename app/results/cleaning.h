#pragma once

#include "residue_row.h"
#include "residue_types.h"

#include <functional>
#include <string>
#include <vector>

namespace vazere {

// Removes one entry (a whole tree, or a single entry) and reports the outcome; the window passes
// VazereScanner::delete_folder.
using Remover = std::function<RemovalResult(const std::string& path)>;

// What "Clean Selected" does with one row, read from its flags as they stand.
enum class RowAction {
    nothing,
    remove_row,      // the row's directory as a whole
    remove_children, // each checked listed entry on its own
};

RowAction decide_row_action(const ResidueRow& row);

struct CleaningOutcome {
    std::vector<std::string> messages; // one per removal attempted, in order, for the log
    int succeeded = 0;                 // removals that succeeded, rows and entries alike
    std::vector<std::size_t> dropped;  // positions in the given rows of removed row directories, ascending
};

// "Clean Selected": for each row in order, its row removal or its checked entries' removals.
// A row whose own path is a symbolic link gets no entry removed below it: each checked entry is
// refused with the removal's refusal text, since its path would lead through the link.
CleaningOutcome clean_selected(const ResidueRows& rows, const Remover& remove);

// "Clean All (Visible)": removes the directory of every row that `active_filter` shows ("All":
// every row), whatever its checks.
CleaningOutcome clean_all(const ResidueRows& rows, const std::string& active_filter, const Remover& remove);

} // namespace vazere
