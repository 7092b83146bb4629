#pragma once

#include "residue_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vazere {

// Test seam: lets a test change the tree at a precise point of a removal.
struct RemovalHooks {
    // The whole listing of a directory of the tree (named by its full path) has been read, and
    // none of its entries has been touched yet.
    std::function<void(std::string_view dir_path)> on_listed;
    // A find or listed entry removed by identity (delete_found()) has been emptied and its name
    // found still leading to it; the name is about to be removed. Named by the removed path.
    std::function<void(std::string_view path)> on_root_emptied;
};

// The text of a removal that refuses to follow a symbolic link.
inline constexpr std::string_view SYMLINK_REFUSAL = "Cannot remove a directory tree through a symbolic link";
// The text of a removal of a path whose last part is "." or "..": like `rm`, which refuses them
// because they name a directory by a name that is not its own ("sub/.." is sub's parent).
inline constexpr std::string_view DOT_REFUSAL = "Cannot remove a path that ends in \".\" or \"..\"";
// The text of a removal of the process's root directory, whatever the path that leads to it.
inline constexpr std::string_view ROOT_REFUSAL = "Cannot remove the root directory";

// The text of a removal of something that is not what the scan found there: a link on the way
// down from the scan's start, or another file in its place.
inline constexpr std::string_view NOT_WHAT_WAS_FOUND = "It is no longer what the scan found";

// The text of a removal that a stop ended part-way, after some of the tree was removed.
inline constexpr std::string_view STOPPED_PART_WAY = "part of it was removed.";

// The text of a removal given up because the file system stopped answering in the middle of it.
inline constexpr std::string_view UNANSWERED = "The file system did not answer";

// A find of a scan, or an entry listed in one, to be removed only while it is what the scan saw:
// reached from the scan's start one directory at a time without following a link, and checked
// against the identities the scan and the listing recorded.
struct FoundTarget {
    ScanOrigin origin;
    std::string find_path; // as the scan reported it: the origin's path and the names below it
    FileIdentity find;
    std::string entry_name; // empty: the find itself
    FileIdentity entry;

    // The path removed: the find's, or the entry's below it.
    std::string path() const;
};

// The sentence of a refusal: one of the texts above; empty for none.
std::string_view refusal_text(RemovalRefusal refusal);

// The one text of a removal's outcome, made where it is shown: "Successfully deleted {path}", or
// "Failed to delete {path}: {reason}" with the refusal's sentence or the system's error as
// "[Errno 13] Permission denied: 'b.txt'" (the subject quoted as Python quotes a path).
// `shown_path` is the removed path as the caller shows it; it stands as given.
std::string removal_message(std::string_view shown_path, const RemovalResult& result);

// VazereScanner::delete_folder with hooks.
RemovalResult delete_folder(const std::string& path, const RemovalHooks& hooks);

// Removes `target` as delete_folder() would remove its path, but only what the scan found:
// the start must be the directory the scan opened, no directory on the way down may be a link,
// and the find and the entry must be the files the scan and the listing saw; otherwise nothing
// is removed and it is refused as not_what_was_found. A find that is itself a link is refused as a
// tree removal through a link always is.
// The removal looks at `stop` after each entry it removes and, once a stop is requested, ends there
// with the refusal `stopped`, the find left in place with what it still holds.
RemovalResult delete_found(const FoundTarget& target, const RemovalHooks& hooks = {},
                           const std::stop_token& stop = {});

// A find measured again: the size of its files, and the measured fields of its facts (what
// removing it frees, its files and directories, its newest change, the mounts inside, whether all
// of it could be read); the fields of where it lies are left empty.
struct Measurement {
    std::uint64_t size_bytes = 0;
    FindFacts facts;
};

// Measures the find of `target` (its entry is left aside) as it is now that entries of it were
// removed, reaching it as delete_found() does. Nothing when it is no longer what the scan found or
// cannot be read.
std::optional<Measurement> measure_found(const FoundTarget& target);

// Writes the measured fields of `measured` into `facts`; where the find lies stays as it was.
void take_measured(FindFacts& facts, const FindFacts& measured);

} // namespace vazere
