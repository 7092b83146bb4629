/*
 * Builds result rows from a scan's finds, and decides from a row's check and its checked entries
 * what cleaning does with it.
 */
#include "residue_row.h"

#include <algorithm>

namespace vazere {

std::vector<ResidueRow> make_rows(const ResidueMap& result, const std::vector<std::string>& mode_categories,
                                  const ScanOrigin& origin) {
    // A single copy of the origin is shared by every row made here. A category named twice in
    // mode_categories yields its rows twice.
    const auto shared_origin = std::make_shared<const ScanOrigin>(origin);
    std::vector<ResidueRow> rows;
    for (const std::string& category : mode_categories) {
        for (const ResidueItem& find : result.in_category(category)) {
            ResidueRow& row = rows.emplace_back();
            row.category = category;
            row.path = find.path;
            row.size_bytes = find.size_bytes;
            row.facts = find.facts;
            row.identity = find.identity;
            row.origin = shared_origin;
        }
    }
    return rows;
}

RowAction decide_row_action(const ResidueRow& row) {
    const auto checked = std::count_if(row.child_rows.begin(), row.child_rows.end(),
                                       [](const ChildRow& child) { return child.checked; });
    const auto listed = static_cast<std::ptrdiff_t>(row.child_rows.size());
    // A checked row is removed whole when it has no listed entries or when all of them are
    // checked. With 3 listed and 1 checked, only that entry goes; with none checked, nothing
    // happens. An unchecked row acts only through its checked entries.
    if (row.checked) {
        if (listed == 0 || checked == listed) {
            return RowAction::remove_row;
        }
        return checked > 0 ? RowAction::remove_children : RowAction::nothing;
    }
    return checked > 0 ? RowAction::remove_children : RowAction::nothing;
}

} // namespace vazere
