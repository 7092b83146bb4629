#pragma once

#include "residue_types.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vazere {

// Where finds lie, for what removing them may break: inside a Git work tree, directly in the home
// directory, or with installed software. Remembers what it learnt of each directory (by device
// and inode), so that the finds of one scan look at each ancestor once, whatever their depth.
// For one thread.
class PlaceFinder {
public:
    // `home`: the home directory as bytes; empty when none is known.
    explicit PlaceFinder(std::string home);

    // Sets git_work_tree, git_tracked_files, in_home and installed_software of `facts` for the find
    // at `path`.
    // A Git work tree is the nearest real directory above it holding ".git" (a directory, a file
    // as in a linked work tree, or a link to one), up to the root, named by its real path; a
    // relative `path` is taken from the working directory. In the home means that the directory
    // holding it is the home directory itself. A work tree's index is read when the first find
    // inside it comes, and only then.
    void locate(std::string_view path, FindFacts& facts);

private:
    // The index into work_trees_ of the work tree around the directory, or -1.
    long work_tree_of(int directory_fd);
    std::uint64_t tracked_inside(std::size_t tree, int directory_fd, std::string_view name);

    std::string home_;
    std::optional<FileIdentity> home_identity_;
    std::string working_directory_;
    // Per directory seen: the index of its work tree in work_trees_, or -1 for none.
    std::map<std::pair<std::uint64_t, std::uint64_t>, long> known_;
    std::vector<std::string> work_trees_;
    // Per work tree, the paths its index tracks, once read.
    std::vector<std::optional<std::vector<std::string>>> tracked_;
};

// `path` without its last part and the slashes before it: "/" for "/a", "" for "a".
std::string_view parent_of(std::string_view path);

} // namespace vazere
