/*
 * Lists one directory's entries by name, each marked as a directory or, for a regular file, given
 * its size. The directory is reached through resolve_path() and read with DirReader. A failure to
 * resolve, open or read turns the whole listing into permission_denied or failed, with the errno.
 */
#include "children_listing.h"

#include "dir_reader.h"
#include "path_resolver.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace vazere {

namespace {

ChildrenListing failure(int error) {
    ChildrenListing listing;
    listing.outcome =
        (error == EACCES || error == EPERM) ? ListingOutcome::permission_denied : ListingOutcome::failed;
    listing.error = error;
    return listing;
}

// Fills in kind and size; the listing's type spares a status call for plain directories and
// special files.
void classify(int dir_fd, unsigned char type, ChildEntry& entry) {
    if (type == DT_DIR) {
        entry.is_dir = true;
        return;
    }
    // Sockets, fifos and devices are neither directories nor sized, so no status call is spent on
    // them.
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) {
        return;
    }
    struct stat status {};
    // Flags 0 follow a link, so a link to a directory counts as a directory. A broken link or a
    // failed status leaves the entry as it was.
    if (::fstatat(dir_fd, entry.name.c_str(), &status, 0) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        entry.is_dir = true;
    } else if (S_ISREG(status.st_mode)) {
        entry.size_bytes = static_cast<std::uint64_t>(status.st_size);
    }
}

} // namespace

ChildrenListing list_children(const std::string& dir_path) {
    const ResolvedPath resolved = resolve_path(dir_path);
    if (resolved.error != 0) {
        return failure(resolved.error);
    }
    const UniqueFd dir(
        ::openat(resolved.dir_fd(), resolved.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        return failure(errno);
    }

    ChildrenListing listing;
    DirReader reader;
    reader.reset(dir.get());
    DirEntry raw;
    while (reader.next(raw)) {
        ChildEntry& entry = listing.entries.emplace_back();
        entry.name = std::string(raw.name);
        classify(dir.get(), raw.type, entry);
    }
    // A read error after some entries drops them: the caller gets the failure, not a partial list.
    if (reader.error() != 0) {
        return failure(reader.error());
    }
    listing.outcome = ListingOutcome::ok;
    return listing;
}

} // namespace vazere
