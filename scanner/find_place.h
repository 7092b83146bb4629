#pragma once

#include "residue_types.h"
#include "tracked_counts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vazere {

// Where finds lie, for what removing them may break: inside a Git work tree, directly in the home
// directory, or with installed software. Remembers what it learnt of each directory (by device
// and inode), so that the finds of one scan look at each ancestor once, whatever their depth.
// For one thread.
class PlaceFinder {
public:
    // `home`: the home directory as bytes; empty when none is known. `start`: the real path of
    // the directory a scan walks from, whose finds are then each counted from one reading of
    // their work tree's index; empty for finds from anywhere.
    explicit PlaceFinder(std::string home, std::string start = {});

    // Sets git_work_tree, git_tracked_files, in_home and installed_software of `facts` for the find
    // at `path`.
    // A Git work tree is the nearest real directory above it holding ".git" (a directory, a file
    // as in a linked work tree, or a link to one), up to the root, named by its real path; a
    // relative `path` is taken from the working directory. In the home means that the directory
    // holding it is the home directory itself. A work tree's index is read when the first find
    // inside it comes, and only then, once for all work trees that share the index file; the
    // counts stand for the rest of the scan. A find that is not the first matching folder below the start
    // has its count read from the index on its own.
    void locate(std::string_view path, FindFacts& facts);

    // Index files read so far, for tests.
    std::size_t indexes_read() const { return indexes_read_; }

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;
    // What a work tree's index tracks: `counts` null with `read` unknown, unless it has no index.
    struct WorkTree {
        std::string path;
        bool read = false;
        bool without_index = false;
        std::shared_ptr<const TrackedCounts> counts;
    };
    // One index file read, by its identity, the object format and the folder of the work tree
    // the counts start from.
    using IndexKey = std::tuple<std::uint64_t, std::uint64_t, std::size_t, std::string>;
    struct ReadIndex {
        std::shared_ptr<const TrackedCounts> counts; // null: unknown
        std::string shared_name;                     // of a split index's shared index
        Identity shared_identity;
    };

    // The index into work_trees_ of the work tree around the directory, or -1.
    long work_tree_of(int directory_fd);
    std::optional<std::uint64_t> tracked_inside(std::size_t tree, int directory_fd, std::string_view name);
    void read_index(WorkTree& tree);
    std::optional<std::uint64_t> count_alone(const WorkTree& tree, const std::string& relative);

    std::string home_;
    std::optional<FileIdentity> home_identity_;
    std::string start_;
    std::string working_directory_;
    // Per directory seen: the index of its work tree in work_trees_, or -1 for none.
    std::map<std::pair<std::uint64_t, std::uint64_t>, long> known_;
    std::vector<WorkTree> work_trees_;
    std::map<IndexKey, ReadIndex> indexes_;
    std::size_t kept_bytes_ = 0;
    std::size_t indexes_read_ = 0;
};

// `path` without its last part and the slashes before it: "/" for "/a", "" for "a".
std::string_view parent_of(std::string_view path);

} // namespace vazere
