/*
 * Keeps scan finds sorted by category and then by path, so that each category's finds sit together
 * and can be handed out as a span without copying. Lookup by name first maps the name to a
 * category index. keep_only drops finds by scan mode in place.
 */
#include "residue_types.h"

#include <algorithm>

namespace vazere {

ResidueMap::ResidueMap(std::vector<ResidueItem> finds) : finds_(std::move(finds)) {
    std::sort(finds_.begin(), finds_.end(), [](const ResidueItem& a, const ResidueItem& b) {
        return a.category != b.category ? a.category < b.category : a.path < b.path;
    });
}

std::span<const ResidueItem> ResidueMap::in_category(CategoryIndex category) const {
    const auto found =
        std::ranges::equal_range(finds_, category, std::ranges::less{}, &ResidueItem::category);
    return {found.begin(), found.end()};
}

std::span<const ResidueItem> ResidueMap::in_category(std::string_view name) const {
    const std::optional<CategoryIndex> category = category_index(name);
    return category ? in_category(*category) : std::span<const ResidueItem>();
}

void ResidueMap::keep_only(ScanMode mode) {
    if (mode == ScanMode::all) {
        return;
    }
    // erase_if keeps the order of the remaining finds, so in_category still works after filtering.
    std::erase_if(finds_, [mode](const ResidueItem& find) { return CATEGORIES[find.category].mode != mode; });
}

} // namespace vazere
