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

// Calls `visit(row, entry)` for each removal "Clean Selected" makes, in order: `entry` is null
// for a row's directory as a whole. The one reading of the flags that both the plan and what the
// window says of the selection follow.
template <typename Visit> void for_each_selected(const ResidueRows& rows, Visit&& visit) {
    for (const auto& record : rows) {
        const ResidueRow& row = *record;
        switch (decide_row_action(row)) {
        case RowAction::remove_row:
            visit(row, nullptr);
            break;
        case RowAction::remove_children:
            for (const ChildRow& child : row.child_rows) {
                if (child.checked) {
                    visit(row, &child);
                }
            }
            break;
        case RowAction::nothing:
            break;
        }
    }
}

} // namespace

SelectionSize selection_size(const ResidueRows& rows) {
    SelectionSize size;
    for_each_selected(rows, [&size](const ResidueRow& row, const ChildRow* entry) {
        ++size.removals;
        const std::optional<std::uint64_t> freed =
            entry == nullptr ? std::optional<std::uint64_t>(row.facts.freed_bytes) : entry->freed_bytes;
        size.freed_bytes = saturating_add(size.freed_bytes, freed.value_or(0));
        size.at_least = size.at_least || !freed;
    });
    return size;
}

CleaningPlan plan_clean_selected(const ResidueRows& rows) {
    CleaningPlan plan;
    for_each_selected(rows, [&plan](const ResidueRow& row, const ChildRow* entry) {
        FoundTarget target = found_row(row);
        if (entry != nullptr) {
            target.entry_name = child_name(row, *entry);
            target.entry = entry->identity;
        }
        plan.push_back({std::move(target), row.id, entry == nullptr});
    });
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
