#include "tree_measurer.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>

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

void TreeMeasurer::begin(UniqueFd root, bool find_root) {
    total_ = 0;
    facts_ = {};
    links_.truncate(0);
    at_find_root_ = find_root;
    if (root) {
        stack_.reset(std::move(root));
    } else {
        stack_.clear();
    }
}

bool TreeMeasurer::step() {
    if (stack_.empty()) {
        return false;
    }
    list_top();
    if (stack_.advance()) {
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

void TreeMeasurer::list_top() {
    const int fd = stack_.fd();
    // Each directory is listed once, here, whichever thread lists it: its own blocks count then.
    struct stat self {};
    if (::fstat(fd, &self) == 0) {
        facts_.freed_bytes = saturating_add(facts_.freed_bytes, allocated_bytes(self));
        if (!at_find_root_) {
            ++facts_.dirs;
            note_mtime(self.st_mtim.tv_sec);
        }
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
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            stack_.add_child(entry.name, DirStack::Kind::enter);
            continue;
        }
        ++files;
        newest = std::max<std::int64_t>(newest, status.st_mtim.tv_sec);
        const std::uint64_t size = S_ISLNK(status.st_mode) ? 0 : static_cast<std::uint64_t>(status.st_size);
        if (status.st_nlink > 1) {
            links_.add(status.st_dev, status.st_ino, status.st_nlink, allocated_bytes(status), size);
        } else {
            freed = saturating_add(freed, allocated_bytes(status));
        }
        sum = saturating_add(sum, size);
    }
    if (reader_.error() != 0) {
        stack_.discard_children();
        links_.truncate(links_before);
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
