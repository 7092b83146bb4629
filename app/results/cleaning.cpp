/*
 * Carries out "Clean Selected" and "Clean All (Visible)" synchronously. It calls the given Remover
 * once per removal, in row order, and gathers log messages, success counts and the positions of
 * dropped rows into a CleaningOutcome. decide_row_action() reads each row's flags, and
 * remove_row() and remove_children() do the work for one row.
 */
#include "cleaning.h"

#include "path_resolver.h"
#include "removal.h"

#include <algorithm>
#include <sys/stat.h>

namespace vazere {

namespace {

bool is_symlink(const std::string& path) {
    const ResolvedPath resolved = resolve_path(path);
    // A path that cannot be resolved counts as no link, so its checked entries still go to the
    // remover.
    if (resolved.error != 0) {
        return false;
    }
    struct stat status {};
    return ::fstatat(resolved.dir_fd(), resolved.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

void remove_row(const ResidueRows& rows, std::size_t position, const Remover& remove,
                CleaningOutcome& outcome) {
    // Only successes are counted; a failure leaves just its message.
    RemovalResult result = remove(rows[position]->path);
    outcome.messages.push_back(std::move(result.message));
    if (result.success) {
        ++outcome.succeeded;
        outcome.dropped.push_back(position);
    }
}

void remove_children(const ResidueRow& row, const Remover& remove, CleaningOutcome& outcome) {
    const bool through_link = is_symlink(row.path);
    for (const ChildRow& child : row.child_rows) {
        if (!child.child_var) {
            continue;
        }
        // Refused entries are logged but call no remover and count nothing.
        if (through_link) {
            outcome.messages.push_back("Failed to delete " + child.path + ": " +
                                       std::string(SYMLINK_REFUSAL));
            continue;
        }
        RemovalResult result = remove(child.path);
        outcome.messages.push_back(std::move(result.message));
        if (result.success) {
            ++outcome.succeeded;
        }
    }
}

} // namespace

RowAction decide_row_action(const ResidueRow& row) {
    const auto checked = std::count_if(row.child_rows.begin(), row.child_rows.end(),
                                       [](const ChildRow& child) { return child.child_var; });
    const auto listed = static_cast<std::ptrdiff_t>(row.child_rows.size());
    // Worked cases: a row with its flag set and 0 listed entries, or 3 of 3 checked, is removed
    // whole. With the flag set and 2 of 3 checked, just those 2 are removed. With the flag unset
    // and none checked, nothing happens.
    if (row.var) {
        if (listed == 0 || checked == listed) {
            return RowAction::remove_row;
        }
        return checked > 0 ? RowAction::remove_children : RowAction::nothing;
    }
    return checked > 0 ? RowAction::remove_children : RowAction::nothing;
}

CleaningOutcome clean_selected(const ResidueRows& rows, const Remover& remove) {
    CleaningOutcome outcome;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        switch (decide_row_action(*rows[i])) {
        case RowAction::remove_row:
            remove_row(rows, i, remove, outcome);
            break;
        case RowAction::remove_children:
            remove_children(*rows[i], remove, outcome);
            break;
        case RowAction::nothing:
            break;
        }
    }
    return outcome;
}

CleaningOutcome clean_all(const ResidueRows& rows, const std::string& active_filter, const Remover& remove) {
    CleaningOutcome outcome;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are matched on their `cat` against the filter name, with "All" as the one name that
        // matches every row.
        if (active_filter == "All" || rows[i]->cat == active_filter) {
            remove_row(rows, i, remove, outcome);
        }
    }
    return outcome;
}

} // namespace vazere
