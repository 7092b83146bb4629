#pragma once

#include "unique_fd.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vazere {

// A work tree's own Git directory, where its index and the shared index of a split index lie.
struct GitDirectory {
    UniqueFd fd; // O_PATH; invalid when ".git" names none that can be opened
    // The bytes of an object name: 20 for SHA-1, 32 for SHA-256; 0 when the repository's object
    // format cannot be told (its configuration unreadable, or a format Git does not know).
    std::size_t hash_size = 0;
};

// The Git directory of the work tree open at `work_tree_fd`, whose ".git" is a directory, a link
// to one, or a file "gitdir: PATH" (a linked work tree or a submodule, PATH relative to the work
// tree). The object format is read from the configuration of the common directory, which a
// linked work tree's Git directory names in its file "commondir".
GitDirectory open_git_directory(int work_tree_fd);

// What `extensions.objectFormat` in the text of a Git configuration file says, as the bytes of an
// object name: 20 when it is absent or "sha1", 32 for "sha256"; nothing for another value or a
// text Git would not parse.
std::optional<std::size_t> object_name_size(std::string_view config);

// Reads the whole regular file `fd` into `out` when it holds at most `limit` bytes; false
// otherwise, or when reading fails.
bool read_small_file(int fd, std::string& out, std::size_t limit);

} // namespace vazere
