#include "vazere_scanner.h"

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
    std::erase_if(finds_, [mode](const ResidueItem& find) { return CATEGORIES[find.category].mode != mode; });
}

VazereScanner::VazereScanner()
    : skip_dirs_{".cache", "var/log", "var/cache", "var/lib/docker", "dev", "run",
                 "sys",    "tmp",     "proc",      "root",           "snap"} {}

const std::string* VazereScanner::match_category(std::string_view name) const {
    const std::optional<CategoryIndex> category = category_matching(name);
    return category ? &category_name(*category) : nullptr;
}

const std::string& category_name(CategoryIndex index) {
    return CATEGORIES[index].name;
}

std::optional<CategoryIndex> category_index(std::string_view name) {
    const Category* found = find_category(name);
    if (found == nullptr) {
        return std::nullopt;
    }
    return static_cast<CategoryIndex>(found - CATEGORIES.data());
}

std::optional<CategoryIndex> category_matching(std::string_view name) {
    for (std::size_t index = 0; index < CATEGORIES.size(); ++index) {
        for (const auto& pattern : CATEGORIES[index].patterns) {
            if (name.starts_with(pattern)) {
                return static_cast<CategoryIndex>(index);
            }
        }
    }
    return std::nullopt;
}

std::string join_path(std::string_view parent, std::string_view name) {
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    path.append(parent);
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

bool is_pruned(std::string_view start_path, std::string_view parent_path, std::string_view name,
               const std::vector<std::string>& skip_dirs) {
    if (start_path != "/") {
        return false;
    }
    if (std::find(skip_dirs.begin(), skip_dirs.end(), name) != skip_dirs.end()) {
        return true;
    }
    const std::string path = join_path(parent_path, name);
    const std::string_view below_root = std::string_view(path).substr(1);
    return std::any_of(skip_dirs.begin(), skip_dirs.end(),
                       [&](const std::string& skip) { return below_root.starts_with(skip); });
}

const Category* find_category(std::string_view name) {
    const auto found = std::find_if(CATEGORIES.begin(), CATEGORIES.end(),
                                    [&](const Category& category) { return category.name == name; });
    return found != CATEGORIES.end() ? &*found : nullptr;
}

std::optional<ScanMode> parse_scan_mode(std::string_view name) {
    for (const ScanMode mode : {ScanMode::ai, ScanMode::npm, ScanMode::all}) {
        if (name == scan_mode_name(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string_view scan_mode_name(ScanMode mode) {
    switch (mode) {
    case ScanMode::ai:
        return "ai";
    case ScanMode::npm:
        return "npm";
    case ScanMode::all:
        break;
    }
    return "all";
}

const std::vector<std::string>& mode_categories(ScanMode mode) {
    const auto names_of = [](ScanMode shown_by) {
        std::vector<std::string> names;
        for (const Category& category : CATEGORIES) {
            if (shown_by == ScanMode::all || category.mode == shown_by) {
                names.push_back(category.name);
            }
        }
        return names;
    };
    static const std::vector<std::string> AI = names_of(ScanMode::ai);
    static const std::vector<std::string> NPM = names_of(ScanMode::npm);
    static const std::vector<std::string> ALL = names_of(ScanMode::all);
    switch (mode) {
    case ScanMode::ai:
        return AI;
    case ScanMode::npm:
        return NPM;
    case ScanMode::all:
        break;
    }
    return ALL;
}

} // namespace vazere
