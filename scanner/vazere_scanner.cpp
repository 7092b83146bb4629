/*
 * Builds the scanner with its folder names to skip, and maps a folder name to its category's name,
 * or null when none matches.
 */
#include "vazere_scanner.h"

namespace vazere {

VazereScanner::VazereScanner()
    : skip_dirs_{".cache", "var/log", "var/cache", "var/lib/docker", "dev", "run",
                 "sys",    "tmp",     "proc",      "root",           "snap"} {}

const std::string* VazereScanner::match_category(std::string_view name) const {
    const std::optional<CategoryIndex> category = category_matching(name);
    return category ? &category_name(*category) : nullptr;
}

} // namespace vazere
