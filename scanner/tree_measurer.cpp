#include "tree_measurer.h"

#include "path_resolver.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vazere {

namespace {

std::uint64_t allocated_bytes(const struct stat& status) {
    return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

} // namespace

void add_measured(FindFacts& whole, const FindFacts& part) {
    whole.freed_bytes = saturating_add(whole.freed_bytes, part.freed_bytes);
    whole.files += part.files;
    whole.dirs += part.dirs;
    whole.mounts_inside += part.mounts_inside;
    if (!whole.first_mount) {
        whole.first_mount = part.first_mount;
    }
    whole.complete = whole.complete && part.complete;
    if (part.newest_mtime && (!whole.newest_mtime || *whole.newest_mtime < *part.newest_mtime)) {
        whole.newest_mtime = part.newest_mtime;
    }
}

TreeMeasurer::TreeMeasurer(std::size_t max_open) : stack_(max_open, false) {}

std::uint64_t TreeMeasurer::measure(UniqueFd root) {
    begin(std::move(root));
    while (step()) {
    }
    settle_links();
    return total_;
}

void TreeMeasurer::settle_links() {
    links_.settle(facts_);
}

void TreeMeasurer::begin(UniqueFd root, bool find_root, dev_t find_dev) {
    total_ = 0;
    facts_ = {};
    links_.truncate(0);
    at_find_root_ = find_root;
    find_dev_ = find_dev;
    unopened_seen_ = stack_.unopened_count();
    if (root) {
        stack_.reset(std::move(root));
    } else {
        stack_.clear();
        facts_.complete = false;
    }
}

bool TreeMeasurer::step() {
    if (stack_.empty()) {
        return false;
    }
    list_top();
    const bool more = stack_.advance();
    if (stack_.unopened_count() != unopened_seen_) {
        unopened_seen_ = stack_.unopened_count();
        facts_.complete = false;
    }
    if (more) {
        return true;
    }
    const int error = stack_.error();
    stack_.clear();
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "measuring a directory");
    }
    return false;
}

void TreeMeasurer::note_mtime(std::int64_t mtime) {
    if (!facts_.newest_mtime || *facts_.newest_mtime < mtime) {
        facts_.newest_mtime = mtime;
    }
}

void TreeMeasurer::note_other_file_system(int fd, bool mount_root) {
    if (!mount_root) {
        return;
    }
    ++facts_.mounts_inside;
    if (!facts_.first_mount) {
        // Rare enough to ask the kernel for the name; the walk keeps no path while measuring.
        std::string path = real_path_of(fd);
        if (!path.empty()) {
            facts_.first_mount = std::move(path);
        }
    }
}

void TreeMeasurer::list_top() {
    const int fd = stack_.fd();
    // Each directory is listed once, here, whichever thread lists it: its own blocks count then.
    struct stat self {};
    bool own_file_system = true;
    if (::fstat(fd, &self) == 0) {
        if (at_find_root_) {
            find_dev_ = self.st_dev;
        }
        own_file_system = self.st_dev == find_dev_;
        if (own_file_system) {
            facts_.freed_bytes = saturating_add(facts_.freed_bytes, allocated_bytes(self));
        } else {
            // Rare: only then is the kernel asked whether this is the other file system's root.
            // Without the attribute, every directory of another device counts as mounted.
            struct statx mount {};
            const bool known = ::statx(fd, "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, 0, &mount) == 0 &&
                               (mount.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
            note_other_file_system(fd, !known || (mount.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
        }
        if (!at_find_root_) {
            ++facts_.dirs;
            note_mtime(self.st_mtim.tv_sec);
        }
    } else {
        facts_.complete = false;
    }
    at_find_root_ = false;
    // Counted apart and added at the end: a listing that fails counts none of its entries, as it
    // counts none of their sizes.
    const std::size_t links_before = links_.size();
    reader_.reset(fd);
    std::uint64_t sum = 0;
    std::uint64_t files = 0;
    std::uint64_t freed = 0;
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();
    DirEntry entry;
    while (reader_.next(entry)) {
        ++entries_listed_;
        if (entry.type == DT_DIR) {
            stack_.add_child(entry.name, DirStack::Kind::enter);
            continue;
        }
        // One status read per file and link; it also settles entries the listing gave no kind for.
        struct stat status {};
        if (::fstatat(fd, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // One that went meanwhile holds nothing; one that could not be read may.
            if (errno != ENOENT) {
                facts_.complete = false;
            }
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            stack_.add_child(entry.name, DirStack::Kind::enter);
            continue;
        }
        ++files;
        newest = std::max<std::int64_t>(newest, status.st_mtim.tv_sec);
        const std::uint64_t size = S_ISLNK(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
        // Removal stops at another file system's mount point: the files there are not freed.
        const bool removable = own_file_system && status.st_dev == find_dev_;
        if (removable && status.st_nlink > 1) {
            links_.add(status.st_dev, status.st_ino, status.st_nlink, allocated_bytes(status), size);
        } else if (removable) {
            freed = saturating_add(freed, allocated_bytes(status));
        }
        sum = saturating_add(sum, size);
    }
    if (reader_.error() != 0) {
        stack_.discard_children();
        links_.truncate(links_before);
        facts_.complete = false;
        return;
    }
    total_ = saturating_add(total_, sum);
    facts_.files += files;
    facts_.freed_bytes = saturating_add(facts_.freed_bytes, freed);
    if (files != 0) {
        note_mtime(newest);
    }
}

} // namespace vazere
