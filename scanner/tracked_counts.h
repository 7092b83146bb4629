#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vazere {

// Which folder of a work tree each path of its index is counted for.
class CountedFolders {
public:
    // The first folder below `base` (a folder of the work tree relative to its top, "" for the
    // top) whose name matches a category. Every find of a scan that starts at `base` is such a
    // folder, since the walk never enters a find.
    static CountedFolders first_find_below(std::string base);
    // `folder` alone.
    static CountedFolders only(std::string folder);

    // The length of the folder that `path` is counted for, a leading part of it; 0 for none.
    std::size_t folder_of(std::string_view path) const;

private:
    CountedFolders(std::string base, bool only) : base_(std::move(base)), only_(only) {}

    std::string base_;
    bool only_;
};

// How many distinct paths of an index lie inside each counted folder, taken from the index's
// paths in its order without keeping them. What it keeps stays within a budget of bytes: the
// folders beyond it, and all of them once the sparse directories exceed it, are left unknown.
class TrackedCounts {
public:
    TrackedCounts(CountedFolders folders, std::size_t budget);

    // The next path of the index; false when it comes before the last one, which Git never
    // writes (the stages of a conflict are one path, and count once).
    bool add(std::string_view path, bool sparse_directory);

    // True when inside() answers for `folder`: it is one of the counted folders.
    bool covers(std::string_view folder) const;
    // The count of paths inside `folder`, relative to the top of the work tree; nothing when it
    // is unknown: it holds, lies in or is a directory of a sparse index, or was left out.
    std::optional<std::uint64_t> inside(std::string_view folder) const;

    // Bytes it holds, about.
    std::size_t memory() const;

private:
    struct Folder {
        std::size_t end; // of its name in names_
        std::uint64_t count;
    };
    std::string_view name(std::size_t index) const;
    bool within_budget(std::size_t more) const { return memory() + more <= budget_; }

    CountedFolders folders_;
    std::size_t budget_;
    std::string last_path_;
    bool any_ = false;
    std::string names_; // of the counted folders, each followed by '/', in index order
    std::vector<Folder> counted_;
    std::string first_left_out_;      // with its '/'; empty when none was
    std::vector<std::string> sparse_; // directories of a sparse index, each ending in '/'
    std::size_t sparse_bytes_ = 0;
    bool all_unknown_ = false;
};

} // namespace vazere
