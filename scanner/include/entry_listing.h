#pragma once

#include "residue_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vazere {

// One entry of a directory listed for an expanded row.
struct FindEntry {
    std::string name;                        // raw bytes
    bool is_dir = false;                     // a directory once any symbolic link is followed
    std::optional<std::uint64_t> size_bytes; // set only for a regular file once links are followed
    // What removing the entry frees on disk: its own blocks, links not followed, when nothing else
    // links to it; nothing for a directory (it would have to be measured) or when unread.
    std::optional<std::uint64_t> freed_bytes;
    FileIdentity identity; // of the entry itself, a link not followed; no file's when unread
};

enum class ListingOutcome {
    ok,
    permission_denied, // EACCES or EPERM on opening or reading the directory
    failed,            // anything else (gone, not a directory, out of descriptors, ...)
};

struct EntryListing {
    ListingOutcome outcome = ListingOutcome::failed;
    std::error_code error;          // why it failed; none when the outcome is ok
    std::vector<FindEntry> entries; // in the order the kernel returned them; empty unless ok
};

// Lists every entry of the directory at `dir_path` (a link to a directory is followed) except
// "." and "..". Each entry's status is read without following a link, and once more through a
// link; an entry whose status cannot be read counts as no directory and gets no size.
EntryListing list_entries(const std::string& dir_path);

} // namespace vazere
