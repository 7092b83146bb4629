#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// The paths a Git index tracks, relative to its work tree, sorted bytewise, each once (the stages
// of a conflict are one path). Formats 2, 3 and 4 with SHA-1 object names; anything else, or an
// index cut short or malformed anywhere, yields no path at all rather than a guess.
std::vector<std::string> git_index_paths(std::string_view index_bytes);

// The paths tracked by the index of the work tree open at `work_tree_fd`, whose ".git" is a
// directory, a link to one, or a file "gitdir: ..." of a linked work tree; none when it cannot
// be read.
std::vector<std::string> read_git_index(int work_tree_fd);

// How many of `sorted_paths` lie inside the folder `relative` (a path below the work tree, without
// a trailing slash).
std::uint64_t count_tracked_inside(const std::vector<std::string>& sorted_paths, std::string_view relative);

} // namespace vazere
