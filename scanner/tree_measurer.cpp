#include "tree_measurer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace vazere {

TreeMeasurer::TreeMeasurer(std::size_t max_open) : stack_(max_open, false) {}

std::uint64_t TreeMeasurer::measure(UniqueFd root) {
    begin(std::move(root));
    while (step()) {
    }
    return total_;
}

void TreeMeasurer::begin(UniqueFd root) {
    total_ = 0;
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

void TreeMeasurer::list_top() {
    const int fd = stack_.fd();
    reader_.reset(fd);
    std::uint64_t sum = 0;
    DirEntry entry;
    while (reader_.next(entry)) {
        ++entries_listed_;
        if (entry.type == DT_DIR) {
            stack_.add_child(entry.name, DirStack::Kind::enter);
            continue;
        }
        if (entry.type == DT_LNK) {
            continue;
        }
        // One status read per file; it also settles entries the listing gave no kind for.
        struct stat status {};
        if (::fstatat(fd, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            stack_.add_child(entry.name, DirStack::Kind::enter);
        } else if (!S_ISLNK(status.st_mode)) {
            sum = saturating_add(sum, static_cast<std::uint64_t>(status.st_size));
        }
    }
    if (reader_.error() != 0) {
        stack_.discard_children();
        return;
    }
    total_ = saturating_add(total_, sum);
}

} // namespace vazere
