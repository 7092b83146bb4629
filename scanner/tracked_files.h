#pragma once

#include "tracked_counts.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vazere {

// Larger indexes are not real ones; reading them would only cost time.
inline constexpr std::uint64_t LARGEST_INDEX = std::uint64_t{1} << 30;

// What an index tracks, counted as Git reads it.
struct TrackedFiles {
    // Nothing when the index cannot be read as Git would read it.
    std::optional<TrackedCounts> counts;
    // Of a split index: the shared index it builds on, by name in the Git directory and identity
    // (device, inode), as read; otherwise an empty name.
    std::string shared_name;
    std::pair<std::uint64_t, std::uint64_t> shared_identity{};
};

// Counts the paths of the index open as `index_fd` (a regular file of `size` bytes, at most
// LARGEST_INDEX) by `folders`, within `budget` bytes. A split index is read with its shared
// index from the Git directory `git_dir_fd`, less the entries it deletes, with its own added in
// path order. `hash_size`: the bytes of the repository's object names. Each file is read in
// pieces, and no path is kept.
TrackedFiles read_tracked_files(int git_dir_fd, int index_fd, std::uint64_t size, std::size_t hash_size,
                                const CountedFolders& folders, std::size_t budget);

} // namespace vazere
