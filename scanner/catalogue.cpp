/*
 * Looks up categories in the CATEGORIES table by exact name, by name prefix or by position, and
 * maps scan modes to and from their names and to the category names each mode shows. A
 * CategoryIndex is a position in CATEGORIES, so category_index() and category_name() give back
 * each other's input.
 */
#include "catalogue.h"

#include <algorithm>

namespace vazere {

const std::string& category_name(CategoryIndex index) {
    // No range check: `index` must be below CATEGORIES.size(), as the lookups in this file return.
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
    // Table order decides, not pattern length. If category 0 has pattern "ab" and category 3 has
    // "abc", then "abcd" gives 0.
    for (std::size_t index = 0; index < CATEGORIES.size(); ++index) {
        for (const auto& pattern : CATEGORIES[index].patterns) {
            if (name.starts_with(pattern)) {
                return static_cast<CategoryIndex>(index);
            }
        }
    }
    return std::nullopt;
}

const Category* find_category(std::string_view name) {
    const auto found = std::find_if(CATEGORIES.begin(), CATEGORIES.end(),
                                    [&](const Category& category) { return category.name == name; });
    return found != CATEGORIES.end() ? &*found : nullptr;
}

std::optional<ScanMode> parse_scan_mode(std::string_view name) {
    // Goes through scan_mode_name(), so the names accepted are exactly the names printed.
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
    // A value outside the three modes also gives "all".
    return "all";
}

const std::vector<std::string>& mode_categories(ScanMode mode) {
    const auto names_of = [](ScanMode shown_by) {
        std::vector<std::string> names;
        for (const Category& category : CATEGORIES) {
            // all takes every category; the other modes take only the categories marked with them,
            // in table order.
            if (shown_by == ScanMode::all || category.mode == shown_by) {
                names.push_back(category.name);
            }
        }
        return names;
    };
    // Built on first call, once each, with thread-safe static initialisation; the returned
    // references stay valid for the rest of the program.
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
