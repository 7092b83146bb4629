#pragma once

#include "catalogue.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vazere {

// Paths and names are raw bytes as the kernel gives them; they need not be valid UTF-8.

// Byte counts stop at the largest value instead of wrapping round.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// Which file an entry is: its device and inode number, as a status read without following a link
// gives them, and what tells a file made again under the same inode number apart from the one
// before: its birth time where the file system reports one, else the inode's generation where the
// file system keeps one and the file is a directory (read through a descriptor of it), else
// nothing. Equal identities are the same file; an identity read with a birth time or a generation
// never equals one read without. The default value is no file's.
struct FileIdentity {
    enum class Stamp : std::uint8_t { none, birth, generation };

    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t stamp = 0;              // birth: seconds since 1970; generation: the generation
    std::uint32_t stamp_nanoseconds = 0; // birth: nanoseconds of the second
    Stamp stamp_kind = Stamp::none;

    bool operator==(const FileIdentity&) const = default;
};

// Where a scan started, for finding its finds again: the path as given, and the directory it led
// to when the scan opened it (links in the path followed).
struct ScanOrigin {
    std::string path;
    FileIdentity identity;

    bool operator==(const ScanOrigin&) const = default;
};

// What a find holds beyond its size, gathered in the pass that measures it, and where it lies.
struct FindFacts {
    // What removing it frees on disk: the allocated blocks of every entry inside it and of the
    // find itself; a file with several links counts once, and only when all of them lie inside.
    std::uint64_t freed_bytes = 0;
    // Of its size of files, the bytes of files with a link outside it: removing them frees nothing.
    std::uint64_t kept_elsewhere_bytes = 0;
    std::uint64_t files = 0; // entries inside that are not directories, links included
    std::uint64_t dirs = 0;  // directories inside, the find itself not counted
    // The newest modification time of an entry inside, in seconds since 1970 (UTC); nothing for
    // an empty find.
    std::optional<std::int64_t> newest_mtime;

    // The nearest Git work tree around it (an ancestor holding ".git"), as path bytes.
    std::optional<std::string> git_work_tree;
    // Of the files inside, how many that work tree's index tracks: removing them changes the project.
    // Nothing when that cannot be known: the index could not be read as Git reads it, or a sparse
    // index holds the find's folder, or one inside or around it, as a single entry.
    std::optional<std::uint64_t> git_tracked_files = 0;
    bool in_home = false;            // directly in the home directory
    bool installed_software = false; // below a hidden directory of the home, or below /usr

    // The find is a symbolic link to this target, as the link reads; its size is the target's,
    // and removing it is refused, so it frees nothing.
    std::optional<std::string> link_target;
    // Its link leads to the root or to a directory that holds the scan's start: not measured.
    bool link_holds_scan = false;
    // Other file systems mounted inside it (removal stops at them, so their files free nothing
    // here), and the first one met, as the kernel names its mount point.
    std::uint64_t mounts_inside = 0;
    std::optional<std::string> first_mount;
    // False when something inside could not be read: it then holds at least what was counted,
    // and its newest change is unknown.
    bool complete = true;

    bool operator==(const FindFacts&) const = default;
};

// One find of a scan: a directory whose name matched a category, measured. The walk reports it
// and the result holds it, once; its size is put into words only where it is shown.
struct ResidueItem {
    CategoryIndex category = 0;
    std::string path;
    std::uint64_t size_bytes = 0;
    FindFacts facts;
    FileIdentity identity; // of the find itself, a link not followed

    const std::string& category_name() const { return vazere::category_name(category); }

    bool operator==(const ResidueItem&) const = default;
};

// One scan's finds, each held once, grouped by category in catalogue order and sorted by path
// bytes within each category: the order the window lists them in. A category's finds, and all of
// them, are views into it.
class ResidueMap {
public:
    ResidueMap() = default;
    // Takes `finds` in any order.
    explicit ResidueMap(std::vector<ResidueItem> finds);

    // Every find, category after category.
    std::span<const ResidueItem> all() const { return finds_; }
    // The finds of one category; none for a name that is no category's.
    std::span<const ResidueItem> in_category(CategoryIndex category) const;
    std::span<const ResidueItem> in_category(std::string_view name) const;

    std::size_t size() const { return finds_.size(); }
    bool empty() const { return finds_.empty(); }

    // Drops the finds of the categories that `mode` does not show.
    void keep_only(ScanMode mode);

    bool operator==(const ResidueMap&) const = default;

private:
    std::vector<ResidueItem> finds_;
};

// Why a removal did not remove its whole tree: refused before anything was removed, or stopped
// part-way; removal.h holds each one's sentence.
enum class RemovalRefusal {
    none,
    symlink,            // a directory tree reached through a symbolic link
    dot,                // a path whose last part is "." or ".."
    root,               // the process's root directory
    not_what_was_found, // no longer the file the scan found there
    stopped,            // a stop asked for meanwhile ended it after part of the tree was removed
    unanswered,         // the file system did not answer, and the removal was given up
};

// Outcome of one removal: `success` is true when the entry is gone. A failure is a refusal, or
// else the system's error `error` on `subject`, the path or the name inside the tree it concerns,
// as bytes.
struct RemovalResult {
    bool success = false;
    RemovalRefusal refusal = RemovalRefusal::none;
    std::error_code error;
    std::string subject;

    bool operator==(const RemovalResult&) const = default;
};

} // namespace vazere
