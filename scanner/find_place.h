#pragma once

#include "residue_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vazere {

// Where finds lie, for what removing them may break: inside a Git work tree, directly in the home
// directory, or with installed software. Remembers what it learnt of each directory, so that the
// finds of one scan look at each ancestor once. For one thread.
class PlaceFinder {
public:
    // `home`: the home directory as bytes; empty when none is known.
    explicit PlaceFinder(std::string home);

    // Sets git_work_tree, in_home and installed_software of `facts` for the find at `path`.
    // A Git work tree is the nearest ancestor holding ".git" (a directory, or a file as in a
    // linked work tree), up to the root; a relative `path` is taken from the working directory.
    void locate(std::string_view path, FindFacts& facts);

private:
    std::optional<std::string> work_tree_of(std::string directory);

    std::string home_;
    std::string working_directory_;
    std::unordered_map<std::string, std::optional<std::string>> work_trees_; // by directory
};

// `path` without its last part and the slashes before it: "/" for "/a", "" for "a".
std::string_view parent_of(std::string_view path);

} // namespace vazere
