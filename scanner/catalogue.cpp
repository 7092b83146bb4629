#include "vazere_scanner.h"

#include <algorithm>

namespace vazere {

ResidueList& ResidueMap::operator[](std::string_view key) {
    for (auto& [name, list] : entries_) {
        if (name == key) {
            return list;
        }
    }
    return entries_.emplace_back(std::string(key), ResidueList{}).second;
}

const ResidueList* ResidueMap::find(std::string_view key) const {
    for (const auto& [name, list] : entries_) {
        if (name == key) {
            return &list;
        }
    }
    return nullptr;
}

void ResidueMap::add(ResidueHit&& hit) {
    ResidueItem item{std::move(hit.path), std::move(hit.size_text), hit.size_bytes, std::move(hit.facts),
                     hit.identity};
    (*this)[hit.category].push_back(item);
    (*this)[ALL_LABEL].push_back(std::move(item));
}

VazereScanner::VazereScanner()
    : skip_dirs_{".cache", "var/log", "var/cache", "var/lib/docker", "dev", "run",
                 "sys",    "tmp",     "proc",      "root",           "snap"} {}

const std::string* VazereScanner::match_category(std::string_view name) const {
    return category_matching(name);
}

const std::string* category_matching(std::string_view name) {
    for (const auto& category : CATEGORIES) {
        for (const auto& pattern : category.patterns) {
            if (name.starts_with(pattern)) {
                return &category.name;
            }
        }
    }
    return nullptr;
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

ResidueMap build_mode_result(const ResidueMap& collection, const std::vector<std::string>& categories) {
    ResidueList all;
    for (const auto& category : categories) {
        if (const ResidueList* found = collection.find(category)) {
            all.insert(all.end(), found->begin(), found->end());
        }
    }
    ResidueMap result;
    result[ALL_LABEL] = std::move(all);
    for (const auto& category : categories) {
        const ResidueList* found = collection.find(category);
        result[category] = found ? *found : ResidueList{};
    }
    return result;
}

} // namespace vazere
