#pragma once

#include "residue_types.h"

#include <functional>
#include <string>
#include <string_view>

namespace vazere {

// Test seam: lets a test change the tree at a precise point of a removal.
struct RemovalHooks {
    // The whole listing of a directory of the tree (named by its full path) has been read, and
    // none of its entries has been touched yet.
    std::function<void(std::string_view dir_path)> on_listed;
};

// The text of a removal that refuses to follow a symbolic link.
inline constexpr std::string_view SYMLINK_REFUSAL = "Cannot remove a directory tree through a symbolic link";
// The text of a removal of a path whose last part is "." or "..": like `rm`, which refuses them
// because they name a directory by a name that is not its own ("sub/.." is sub's parent).
inline constexpr std::string_view DOT_REFUSAL = "Cannot remove a path that ends in \".\" or \"..\"";
// The text of a removal of the process's root directory, whatever the path that leads to it.
inline constexpr std::string_view ROOT_REFUSAL = "Cannot remove the root directory";

// "Failed to delete {path}: {reason}", the text of every removal that did not happen.
std::string removal_failure_message(const std::string& path, std::string_view reason);

// True when `path` itself (its last part) is a symbolic link; leading parts are followed.
bool is_symlink(const std::string& path);

// VazereScanner::delete_folder with hooks.
RemovalResult delete_folder(const std::string& path, const RemovalHooks& hooks);

} // namespace vazere
