/*
 * Lists one directory's entries, each with its file identity, the bytes removing it would free,
 * whether it is a directory and, for a regular file, its size. The directory is reached through
 * resolve_path() and read with DirReader. A failure to resolve, open or read turns the whole
 * listing into permission_denied or failed, with the errno as a generic error_code.
 */
#include "entry_listing.h"

#include "dir_reader.h"
#include "path_resolver.h"
#include "read_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vazere {

namespace {

EntryListing failure(int error) {
    EntryListing listing;
    listing.outcome =
        (error == EACCES || error == EPERM) ? ListingOutcome::permission_denied : ListingOutcome::failed;
    listing.error = std::error_code(error, std::generic_category());
    return listing;
}

// Fills in identity, kind and size: one status read without following a link, and a second one
// through a link.
void classify(int dir_fd, FindEntry& entry) {
    struct statx own {};
    // Does not follow a link, so identity and freed bytes belong to the link itself, not its
    // target. A failed read leaves the entry as it was.
    const std::optional<FileIdentity> identity =
        read_identity_at(dir_fd, entry.name.c_str(), STATX_SIZE | STATX_BLOCKS | STATX_NLINK, &own);
    if (!identity) {
        return;
    }
    entry.identity = *identity;
    mode_t mode = own.stx_mode;
    if (!S_ISDIR(mode)) {
        // A file with other links keeps its blocks when this one goes.
        entry.freed_bytes = own.stx_nlink > 1 ? 0 : own.stx_blocks * 512;
    }
    std::uint64_t size = own.stx_size;
    // Only for a link, a second status follows it: a link to a directory is marked as a directory,
    // and a link to a file takes the target's size. A broken link stops here, with identity and
    // freed bytes already set.
    if (S_ISLNK(mode)) {
        struct stat status {};
        if (::fstatat(dir_fd, entry.name.c_str(), &status, 0) != 0) {
            return;
        }
        mode = status.st_mode;
        size = static_cast<std::uint64_t>(status.st_size);
    }
    if (S_ISDIR(mode)) {
        entry.is_dir = true;
    } else if (S_ISREG(mode)) {
        entry.size_bytes = size;
    }
}

} // namespace

EntryListing list_entries(const std::string& dir_path) {
    const ResolvedPath resolved = resolve_path(dir_path);
    if (resolved.error != 0) {
        return failure(resolved.error);
    }
    const UniqueFd dir(
        ::openat(resolved.dir_fd(), resolved.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return failure(errno);
    }

    EntryListing listing;
    DirReader reader;
    reader.reset(dir.get());
    DirEntry raw;
    while (reader.next(raw)) {
        FindEntry& entry = listing.entries.emplace_back();
        entry.name = std::string(raw.name);
        classify(dir.get(), entry);
    }
    // A read error after some entries drops them: the caller gets the failure, not a partial list.
    if (reader.error() != 0) {
        return failure(reader.error());
    }
    listing.outcome = ListingOutcome::ok;
    return listing;
}

} // namespace vazere
