#include "cleaning_plan.h"

#include "path_text.h"
#include "vazere_scanner.h"

#include <algorithm>

namespace vazere {

namespace {

// A row without the scan behind it (none in the window) names no start: nothing matches it.
FoundTarget found_row(const ResidueRow& row) {
    FoundTarget target;
    if (row.origin) {
        target.origin = *row.origin;
    }
    target.find_path = row.path;
    target.find = row.identity;
    return target;
}

} // namespace

RowAction decide_row_action(const ResidueRow& row) {
    const auto checked = std::count_if(row.child_rows.begin(), row.child_rows.end(),
                                       [](const ChildRow& child) { return child.checked; });
    const auto listed = static_cast<std::ptrdiff_t>(row.child_rows.size());
    if (row.checked) {
        if (listed == 0 || checked == listed) {
            return RowAction::remove_row;
        }
        return checked > 0 ? RowAction::remove_children : RowAction::nothing;
    }
    return checked > 0 ? RowAction::remove_children : RowAction::nothing;
}

CleaningPlan plan_clean_selected(const ResidueRows& rows) {
    CleaningPlan plan;
    for (const auto& record : rows) {
        const ResidueRow& row = *record;
        switch (decide_row_action(row)) {
        case RowAction::remove_row:
            plan.push_back({found_row(row), row.id, true});
            break;
        case RowAction::remove_children:
            for (const ChildRow& child : row.child_rows) {
                if (child.checked) {
                    FoundTarget target = found_row(row);
                    target.entry_name = child_name(row, child);
                    target.entry = child.identity;
                    plan.push_back({std::move(target), row.id, false});
                }
            }
            break;
        case RowAction::nothing:
            break;
        }
    }
    return plan;
}

CleaningPlan plan_clean_all(const ResidueRows& rows, const CategoryFilter& filter) {
    CleaningPlan plan;
    for (const auto& row : rows) {
        if (filter.matches(row->category)) {
            plan.push_back({found_row(*row), row->id, true});
        }
    }
    return plan;
}

void CleaningOutcome::add(const PlannedRemoval& removal, RemovalResult result) {
    messages.push_back(removal_log_line(removal.target, result));
    if (result.refusal == RemovalRefusal::stopped) {
        return; // neither done nor failed: the find stays, part of it removed
    }
    if (!result.success) {
        ++failed;
    } else {
        ++succeeded;
        if (removal.whole_row) {
            dropped.push_back(removal.row);
        }
    }
}

std::string removal_log_line(const FoundTarget& target, const RemovalResult& result) {
    return removal_message(path_text(target.path()), result);
}

} // namespace vazere
