#include "removal.h"

#include "dir_reader.h"
#include "path_resolver.h"
#include "python_quote.h"
#include "read_identity.h"
#include "tree_measurer.h"
#include "unique_fd.h"
#include "vazere_scanner.h"
#include "walk_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vazere {

namespace {

// Directories of the tree that keep their descriptor at most; deeper trees reopen a parent
// through "..".
constexpr std::size_t MAX_OPEN_DIRECTORIES = 32;

// How many directories of the tree may keep their descriptor under the process's limit, leaving
// the rest of the process what it holds and some room to spare. Only a first guess: the window
// shrinks further when an open fails for want of descriptors.
std::size_t open_directory_window() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return MAX_OPEN_DIRECTORIES;
    }
    const auto available = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t spare = std::min<std::size_t>(64, available / 4);
    return std::clamp<std::size_t>(available - spare, 1, MAX_OPEN_DIRECTORIES);
}

// True when `path`'s last part is "." or "..", trailing slashes aside.
bool ends_in_dot_or_dot_dot(std::string_view path) {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::string_view last = path.substr(path.rfind('/') + 1);
    return last == "." || last == "..";
}

// True when dev and ino are those of this process's root directory (which, in a chroot or a
// container, need not be the root of any mount).
bool is_process_root(dev_t dev, ino_t ino) {
    struct stat root {};
    return ::stat("/", &root) == 0 && root.st_dev == dev && root.st_ino == ino;
}

constexpr int DIRECTORY_OPEN_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

RemovalResult system_failure(int error, std::string_view subject) {
    RemovalResult result;
    result.error = std::error_code(error, std::generic_category());
    result.subject = subject;
    return result;
}

RemovalResult refused(RemovalRefusal refusal) {
    RemovalResult result;
    result.refusal = refusal;
    return result;
}

RemovalResult removal_succeeded() {
    RemovalResult result;
    result.success = true;
    return result;
}

// "[Errno 13] Permission denied: 'b.txt'", with the C library's untranslated message.
std::string errno_text(int error, std::string_view subject) {
    const char* description = ::strerrordesc_np(error);
    std::string text = "[Errno " + std::to_string(error) + "] ";
    text += description != nullptr ? description : "Unknown error " + std::to_string(error);
    text += ": ";
    text += python_quote(subject);
    return text;
}

struct EntryStatus {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    std::optional<bool> mount_root; // unset where the kernel does not report the attribute
    // As a status by name tells it: a directory's generation, which only a descriptor of it gives,
    // is left out.
    FileIdentity identity;
};

// Status of `name` in `dir_fd` without following a link.
bool read_status(int dir_fd, const char* name, EntryStatus& status) {
    struct statx buffer {};
    if (!stat_entry(dir_fd, name, 0, buffer)) {
        return false;
    }
    status.identity = identity_from(buffer, -1);
    status.dev = static_cast<dev_t>(status.identity.dev);
    status.ino = static_cast<ino_t>(status.identity.ino);
    status.mode = buffer.stx_mode;
    if ((buffer.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        status.mount_root = (buffer.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    return true;
}

// Without the attribute, a directory on another device than its parent is taken as mounted.
bool is_mount_root(const EntryStatus& status, dev_t parent_dev) {
    return status.mount_root.value_or(S_ISDIR(status.mode) && status.dev != parent_dev);
}

bool is_same_directory(int fd, const EntryStatus& listed) {
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && opened.st_dev == listed.dev && opened.st_ino == listed.ino;
}

bool has_identity(int fd, const FileIdentity& expected) {
    const std::optional<FileIdentity> identity = read_identity(fd);
    return identity && *identity == expected;
}

// True when the entry whose status was read by name may be the file `expected`. Its identity is
// whole but for a directory's generation, which a descriptor of it has to settle: a directory
// passed here is checked again once opened (TreeRemover::open_root).
bool may_be(const EntryStatus& status, const FileIdentity& expected) {
    if (status.identity == expected) {
        return true;
    }
    return S_ISDIR(status.mode) && status.identity.stamp_kind == FileIdentity::Stamp::none &&
           status.identity.dev == expected.dev && status.identity.ino == expected.ino;
}

bool is_symlink(int dir_fd, const char* name) {
    struct stat status {};
    return ::fstatat(dir_fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// An entry with the status it had when its directory was listed. Only directories and entries
// of unknown kind get a status read; the others keep the kind the listing gave.
struct ListedEntry {
    std::string name;
    EntryStatus status;
    int status_error = 0; // reported when the entry's turn comes, so that listing order holds
};

// One directory of the tree on the way down: its listing and how far it has been handled.
struct Frame {
    UniqueFd fd; // closed while the directory is outside the window of open descriptors
    std::string name;
    EntryStatus status;
    // The root's whole identity, when it is to be removed only while it is that file.
    std::optional<FileIdentity> identity;
    std::vector<ListedEntry> entries;
    std::size_t next = 0;
};

// Removes the tree below one directory, depth first, with an explicit stack instead of
// recursion so that any depth fits, and at most a window of descriptors of its own that fits
// the descriptor limit (two at the least).
class TreeRemover {
public:
    TreeRemover(const std::string& path, const RemovalHooks& hooks, std::stop_token stop = {})
        : path_(path), hooks_(hooks), stop_(std::move(stop)) {}

    // Removes the directory `name` in `parent_fd` with all it holds; with `expected`, only while
    // it is that file. The first failure, or nothing when the tree is gone.
    std::optional<RemovalResult> run(int parent_fd, std::string name,
                                     std::optional<FileIdentity> expected = {});

private:
    std::optional<RemovalResult> open_root(int parent_fd, const std::string& name,
                                           std::optional<FileIdentity> expected);
    std::optional<RemovalResult> remove_root(int parent_fd, const std::string& name);
    std::optional<RemovalResult> handle_entry(const ListedEntry& entry);
    std::optional<RemovalResult> remove_emptied_directory();
    std::optional<RemovalResult> list_top();
    std::string full_path_of_top() const;
    bool only_root_left() const {
        return frames_.empty() ||
               (frames_.size() == 1 && frames_.back().next >= frames_.back().entries.size());
    }
    int open_keeping_top(int dir_fd, const char* name, int flags);
    bool close_oldest_below_top();
    void trim_window();

    const std::string& path_;
    const RemovalHooks& hooks_;
    const std::stop_token stop_;
    bool removed_any_ = false;
    std::vector<Frame> frames_;
    DirReader reader_;
    std::size_t window_ = open_directory_window();
};

std::optional<RemovalResult> TreeRemover::run(int parent_fd, std::string name,
                                              std::optional<FileIdentity> expected) {
    // A trailing slash would make the kernel follow a link named by `path`.
    while (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    if (auto error = open_root(parent_fd, name, expected)) {
        return error;
    }
    for (;;) {
        Frame& top = frames_.back();
        std::optional<RemovalResult> error;
        if (top.next < top.entries.size()) {
            error = handle_entry(top.entries[top.next++]);
        } else if (frames_.size() > 1) {
            error = remove_emptied_directory();
        } else {
            break;
        }
        if (error) {
            return error;
        }
        // Looked at once something was removed, so that a stopped removal has always removed a
        // part; a tree with nothing left in it but its emptied root is finished instead.
        if (removed_any_ && !only_root_left() && stop_.stop_requested()) {
            return refused(RemovalRefusal::stopped);
        }
    }
    return remove_root(parent_fd, name);
}

std::optional<RemovalResult> TreeRemover::open_root(int parent_fd, const std::string& name,
                                                    std::optional<FileIdentity> expected) {
    Frame root;
    if (!read_status(parent_fd, name.c_str(), root.status)) {
        return system_failure(errno, path_);
    }
    if (expected && !may_be(root.status, *expected)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    if (S_ISLNK(root.status.mode)) {
        return refused(RemovalRefusal::symlink);
    }
    if (is_process_root(root.status.dev, root.status.ino)) {
        return refused(RemovalRefusal::root);
    }
    dev_t parent_dev = root.status.dev;
    struct stat parent {};
    if (!root.status.mount_root.has_value() &&
        ::fstatat(parent_fd, (name + "/..").c_str(), &parent, 0) == 0) {
        parent_dev = parent.st_dev;
    }
    if (is_mount_root(root.status, parent_dev)) {
        return system_failure(EBUSY, path_);
    }
    root.fd.reset(::openat(parent_fd, name.c_str(), DIRECTORY_OPEN_FLAGS));
    if (!root.fd) {
        const int error = errno;
        if ((error == ELOOP || error == ENOTDIR) && is_symlink(parent_fd, name.c_str())) {
            return refused(RemovalRefusal::symlink);
        }
        return system_failure(error, path_);
    }
    // The whole identity, the generation included where it stands in for a birth time, of what
    // was opened: the file under the name may have been made again since the status was read.
    const std::optional<FileIdentity> opened = read_identity(root.fd.get());
    if (!opened || opened->dev != root.status.identity.dev || opened->ino != root.status.identity.ino) {
        return refused(RemovalRefusal::symlink);
    }
    if (expected && *opened != *expected) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    root.identity = expected;
    frames_.push_back(std::move(root));
    return list_top();
}

// The emptied root goes by its name, and only while the name still leads to it: its descriptor,
// held past the removal, tells afterwards whether the directory removed was this one.
std::optional<RemovalResult> TreeRemover::remove_root(int parent_fd, const std::string& name) {
    const Frame& root = frames_.front();
    if (!root.identity) {
        frames_.clear();
        if (::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) != 0) {
            return system_failure(errno, path_);
        }
        return std::nullopt;
    }
    // While its descriptor is held, no other file can be given the root's inode number.
    const auto is_root = [&](const EntryStatus& named) {
        return named.dev == root.status.dev && named.ino == root.status.ino;
    };
    EntryStatus named;
    if (!read_status(parent_fd, name.c_str(), named)) {
        return system_failure(errno, path_);
    }
    if (!is_root(named)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    if (hooks_.on_root_emptied) {
        hooks_.on_root_emptied(path_);
    }
    if (::unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR) != 0) {
        const int error = errno;
        if (read_status(parent_fd, name.c_str(), named) && !is_root(named)) {
            return refused(RemovalRefusal::not_what_was_found);
        }
        return system_failure(error, path_);
    }
    struct stat after {};
    if (::fstat(root.fd.get(), &after) != 0) {
        // A network or FUSE file system may no longer know a removed directory at all.
        if (errno == ESTALE || errno == ENOENT) {
            return std::nullopt;
        }
        return system_failure(errno, path_);
    }
    // Another directory swapped in under the name between the check and the removal went instead.
    if (after.st_nlink != 0) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    return std::nullopt;
}

std::optional<RemovalResult> TreeRemover::handle_entry(const ListedEntry& entry) {
    const int dir_fd = frames_.back().fd.get();
    const char* name = entry.name.c_str();
    if (entry.status_error != 0) {
        return system_failure(entry.status_error, entry.name);
    }
    if (!S_ISDIR(entry.status.mode)) {
        if (::unlinkat(dir_fd, name, 0) != 0) {
            return system_failure(errno, entry.name);
        }
        removed_any_ = true;
        return std::nullopt;
    }
    // Removing another file system's files would reach outside the tree; its mount point
    // could not be removed anyway.
    if (is_mount_root(entry.status, frames_.back().status.dev)) {
        return system_failure(EBUSY, entry.name);
    }
    // Opened without following a link and compared with the listed status, so that a directory
    // swapped for a link or for another directory after the listing is never entered.
    Frame child;
    child.status = entry.status;
    child.fd.reset(open_keeping_top(dir_fd, name, DIRECTORY_OPEN_FLAGS));
    if (!child.fd) {
        const int error = errno;
        if ((error == ELOOP || error == ENOTDIR) && is_symlink(dir_fd, name)) {
            return refused(RemovalRefusal::symlink);
        }
        return system_failure(error, entry.name);
    }
    if (!is_same_directory(child.fd.get(), child.status)) {
        return refused(RemovalRefusal::symlink);
    }
    child.name = entry.name;
    frames_.push_back(std::move(child));
    trim_window();
    return list_top();
}

std::optional<RemovalResult> TreeRemover::remove_emptied_directory() {
    Frame& child = frames_.back();
    Frame& parent = frames_[frames_.size() - 2];
    if (!parent.fd) {
        // A path descriptor is enough for the *at() calls left, and needs no read permission.
        parent.fd.reset(open_keeping_top(child.fd.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.fd) {
            return system_failure(errno, child.name);
        }
        // The emptied directory was moved elsewhere meanwhile: its parent is not the one listed.
        if (!is_same_directory(parent.fd.get(), parent.status)) {
            return refused(RemovalRefusal::symlink);
        }
        // Nor, for the root, one made again under its inode number while its descriptor was closed.
        if (parent.identity && !has_identity(parent.fd.get(), *parent.identity)) {
            return refused(RemovalRefusal::not_what_was_found);
        }
    }
    const std::string name = std::move(child.name);
    frames_.pop_back();
    if (::unlinkat(frames_.back().fd.get(), name.c_str(), AT_REMOVEDIR) != 0) {
        return system_failure(errno, name);
    }
    removed_any_ = true;
    return std::nullopt;
}

// Reads the whole listing of the newest directory before any of its entries is touched.
std::optional<RemovalResult> TreeRemover::list_top() {
    Frame& top = frames_.back();
    reader_.reset(top.fd.get());
    DirEntry entry;
    while (reader_.next(entry)) {
        ListedEntry& listed = top.entries.emplace_back();
        listed.name = entry.name;
        if (entry.type == DT_DIR || entry.type == DT_UNKNOWN) {
            if (!read_status(top.fd.get(), listed.name.c_str(), listed.status)) {
                listed.status_error = errno;
            }
        } else {
            listed.status.mode = static_cast<mode_t>(DTTOIF(entry.type));
        }
    }
    if (reader_.error() != 0) {
        return system_failure(reader_.error(), full_path_of_top());
    }
    if (hooks_.on_listed) {
        hooks_.on_listed(full_path_of_top());
    }
    return std::nullopt;
}

// openat() that, when the process is out of descriptors, gives up the descriptors of the
// shallowest open directories but the top one, one at a time, until the open succeeds. Not for
// ENOMEM, unlike the walk: closing a directory frees next to no kernel memory, and a removal
// reports that entry's failure at once rather than first giving up its whole window for nothing.
int TreeRemover::open_keeping_top(int dir_fd, const char* name, int flags) {
    for (;;) {
        const int fd = ::openat(dir_fd, name, flags);
        if (fd >= 0 || !is_out_of_descriptors(errno)) {
            return fd;
        }
        const int error = errno;
        if (!close_oldest_below_top()) {
            errno = error;
            return -1;
        }
    }
}

// The open directories are always the deepest ones, a run up to the top of the stack.
bool TreeRemover::close_oldest_below_top() {
    std::size_t open = 0;
    while (open < frames_.size() && frames_[frames_.size() - 1 - open].fd) {
        ++open;
    }
    if (open < 2) {
        return false;
    }
    frames_[frames_.size() - open].fd.reset();
    // The open that failed will add one again.
    window_ = open - 1;
    return true;
}

void TreeRemover::trim_window() {
    for (std::size_t i = frames_.size(); i > window_ && frames_[i - 1 - window_].fd; --i) {
        frames_[i - 1 - window_].fd.reset();
    }
}

std::string TreeRemover::full_path_of_top() const {
    std::string full = path_;
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        if (full.empty() || full.back() != '/') {
            full += '/';
        }
        full += frames_[i].name;
    }
    return full;
}

} // namespace

std::string_view refusal_text(RemovalRefusal refusal) {
    switch (refusal) {
    case RemovalRefusal::symlink:
        return SYMLINK_REFUSAL;
    case RemovalRefusal::dot:
        return DOT_REFUSAL;
    case RemovalRefusal::root:
        return ROOT_REFUSAL;
    case RemovalRefusal::not_what_was_found:
        return NOT_WHAT_WAS_FOUND;
    case RemovalRefusal::stopped:
        return STOPPED_PART_WAY;
    case RemovalRefusal::unanswered:
        return UNANSWERED;
    case RemovalRefusal::none:
        break;
    }
    return {};
}

std::string removal_message(std::string_view shown_path, const RemovalResult& result) {
    if (result.success) {
        return "Successfully deleted " + std::string(shown_path);
    }
    if (result.refusal == RemovalRefusal::stopped) {
        return "Stopped while deleting " + std::string(shown_path) + ": " + std::string(STOPPED_PART_WAY);
    }
    std::string message = "Failed to delete " + std::string(shown_path) + ": ";
    message += result.refusal != RemovalRefusal::none ? std::string(refusal_text(result.refusal))
                                                      : errno_text(result.error.value(), result.subject);
    return message;
}

RemovalResult delete_folder(const std::string& path, const RemovalHooks& hooks) {
    if (ends_in_dot_or_dot_dot(path)) {
        return refused(RemovalRefusal::dot);
    }
    const ResolvedPath resolved = resolve_path(path);
    if (resolved.error != 0) {
        // The status test would fail the same way, and so would removing a non-directory.
        return system_failure(resolved.error, path);
    }
    struct stat status {};
    bool is_directory = false;
    if (::fstatat(resolved.dir_fd(), resolved.name.c_str(), &status, 0) == 0) {
        is_directory = S_ISDIR(status.st_mode);
        // Also when `path` is a link to it, which the tree removal would refuse anyway.
        if (is_directory && is_process_root(status.st_dev, status.st_ino)) {
            return refused(RemovalRefusal::root);
        }
    } else if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
        return system_failure(errno, path);
    }

    if (!is_directory) {
        if (::unlinkat(resolved.dir_fd(), resolved.name.c_str(), 0) != 0) {
            return system_failure(errno, path);
        }
    } else if (auto error = TreeRemover(path, hooks).run(resolved.dir_fd(), resolved.name)) {
        return std::move(*error);
    }
    return removal_succeeded();
}

std::string FoundTarget::path() const {
    return entry_name.empty() ? find_path : join_path(find_path, entry_name);
}

namespace {

// The names from `origin` down to `find`, which the scan made by joining them to the origin; false
// when `find` is no path below `origin` made so.
bool names_below(std::string_view origin, std::string_view find, std::vector<std::string>& names) {
    if (!find.starts_with(origin) || find.size() == origin.size()) {
        return false;
    }
    std::string_view rest = find.substr(origin.size());
    if (origin.empty() || origin.back() != '/') {
        if (rest.front() != '/') {
            return false;
        }
        rest.remove_prefix(1);
    }
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        names.emplace_back(name);
        if (slash == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(slash + 1);
    }
}

// Why the open of a directory of the way down failed, without following a link: a link or
// anything else than a directory there is not what the scan went through.
RemovalResult descent_failure(int error, const std::string& path) {
    if (error == ELOOP || error == ENOTDIR) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    return system_failure(error, path);
}

constexpr int DESCENT_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The directory that holds a find, and the find's name in it.
struct FindParent {
    UniqueFd dir;
    std::string find_name;
};

// Reaches the directory holding the find of `target` (its entry left aside) from the start the
// scan opened, one name at a time without following a link; what stands in the way when it
// cannot, naming `path`.
std::optional<RemovalResult> reach_find_parent(const FoundTarget& target, const std::string& path,
                                               FindParent& parent) {
    std::vector<std::string> names;
    if (!names_below(target.origin.path, target.find_path, names)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    // The start as the scan opened it, links in its path followed.
    UniqueFd dir;
    {
        const ResolvedPath resolved = resolve_path(target.origin.path);
        if (resolved.error != 0) {
            return system_failure(resolved.error, path);
        }
        dir.reset(::openat(resolved.dir_fd(), resolved.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!dir) {
            return system_failure(errno, path);
        }
    }
    if (!has_identity(dir.get(), target.origin.identity)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    parent.find_name = std::move(names.back());
    names.pop_back();
    for (const std::string& name : names) {
        UniqueFd next(::openat(dir.get(), name.c_str(), DESCENT_FLAGS));
        if (!next) {
            return descent_failure(errno, path);
        }
        dir = std::move(next);
    }
    parent.dir = std::move(dir);
    return std::nullopt;
}

std::optional<RemovalResult> remove_found(const FoundTarget& target, const std::string& path,
                                          const std::stop_token& stop, const RemovalHooks& hooks) {
    if (target.entry_name.find('/') != std::string::npos || target.entry_name == "." ||
        target.entry_name == "..") {
        return refused(RemovalRefusal::not_what_was_found);
    }
    FindParent parent;
    if (auto error = reach_find_parent(target, path, parent)) {
        return error;
    }
    const UniqueFd& dir = parent.dir;
    const std::string& find_name = parent.find_name;
    if (target.entry_name.empty()) {
        return TreeRemover(path, hooks, stop).run(dir.get(), find_name, target.find);
    }

    UniqueFd find(::openat(dir.get(), find_name.c_str(), DESCENT_FLAGS));
    if (!find) {
        const int error = errno;
        EntryStatus status;
        // Entries listed through a find that is a link are refused, as its removal is.
        if (read_status(dir.get(), find_name.c_str(), status) && S_ISLNK(status.mode) &&
            status.identity == target.find) {
            return refused(RemovalRefusal::symlink);
        }
        return descent_failure(error, path);
    }
    if (!has_identity(find.get(), target.find)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    const char* entry = target.entry_name.c_str();
    EntryStatus status;
    if (!read_status(find.get(), entry, status)) {
        return system_failure(errno, path);
    }
    if (!may_be(status, target.entry)) {
        return refused(RemovalRefusal::not_what_was_found);
    }
    if (S_ISDIR(status.mode)) {
        return TreeRemover(path, hooks, stop).run(find.get(), target.entry_name, target.entry);
    }
    if (S_ISLNK(status.mode) && leads_to_directory(find.get(), entry)) {
        return refused(RemovalRefusal::symlink);
    }
    if (::unlinkat(find.get(), entry, 0) != 0) {
        return system_failure(errno, path);
    }
    return std::nullopt;
}

} // namespace

RemovalResult delete_found(const FoundTarget& target, const RemovalHooks& hooks,
                           const std::stop_token& stop) {
    if (auto error = remove_found(target, target.path(), stop, hooks)) {
        return std::move(*error);
    }
    return removal_succeeded();
}

std::optional<Measurement> measure_found(const FoundTarget& target) {
    FindParent parent;
    if (reach_find_parent(target, target.find_path, parent)) {
        return std::nullopt;
    }
    UniqueFd fd(::openat(parent.dir.get(), parent.find_name.c_str(), DIRECTORY_OPEN_FLAGS));
    if (!fd || !has_identity(fd.get(), target.find)) {
        return std::nullopt;
    }
    TreeMeasurer measurer;
    Measurement measurement;
    try {
        measurement.size_bytes = measurer.measure(std::move(fd));
    } catch (const std::system_error&) {
        return std::nullopt; // out of descriptors or memory: what it told before stands
    }
    measurement.facts = measurer.facts();
    return measurement;
}

void take_measured(FindFacts& facts, const FindFacts& measured) {
    facts.freed_bytes = measured.freed_bytes;
    facts.kept_elsewhere_bytes = measured.kept_elsewhere_bytes;
    facts.files = measured.files;
    facts.dirs = measured.dirs;
    facts.newest_mtime = measured.newest_mtime;
    facts.mounts_inside = measured.mounts_inside;
    facts.first_mount = measured.first_mount;
    facts.complete = measured.complete;
}

RemovalResult VazereScanner::delete_folder(const std::string& path) {
    return vazere::delete_folder(path, {});
}

} // namespace vazere
