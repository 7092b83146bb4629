/*
 * Decides whether a walk from "/" skips a subdirectory. It skips one whose bare name is a skip
 * entry anywhere in the tree, or whose path below the root begins with one.
 */
#include "pruning.h"

#include "join_path.h"

#include <algorithm>

namespace vazere {

bool is_pruned(std::string_view start_path, std::string_view parent_path, std::string_view name,
               const std::vector<std::string>& skip_dirs) {
    if (start_path != "/") {
        return false;
    }
    if (std::find(skip_dirs.begin(), skip_dirs.end(), name) != skip_dirs.end()) {
        return true;
    }
    const std::string path = join_path(parent_path, name);
    // Drops the leading slash: parent "/" and name "proc" give "proc", which is then compared as a
    // byte prefix against each skip entry.
    const std::string_view below_root = std::string_view(path).substr(1);
    return std::any_of(skip_dirs.begin(), skip_dirs.end(),
                       [&](const std::string& skip) { return below_root.starts_with(skip); });
}

} // namespace vazere
