#include "find_place.h"

#include "git_directory.h"
#include "path_resolver.h"
#include "tracked_files.h"
#include "unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vazere {

namespace {

// What the counts of one index may keep, and of all the indexes of a scan: real ones need a few
// KiB; an index made to hold millions of matching folders is held to this.
constexpr std::size_t INDEX_BUDGET = std::size_t{4} << 20;
constexpr std::size_t SCAN_BUDGET = std::size_t{32} << 20;

std::string_view without_trailing_slashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

std::string current_directory() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// ".git" a directory, a file (a linked work tree) or a link to either.
bool holds_git(int dir_fd) {
    struct stat status {};
    return ::fstatat(dir_fd, ".git", &status, 0) == 0 && (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode));
}

// `path` relative to `root` when it lies inside it, "" for `root` itself; nothing otherwise.
std::optional<std::string> relative_to(const std::string& root, const std::string& path) {
    if (path == root) {
        return std::string();
    }
    if (root == "/" && path.starts_with('/')) {
        return path.substr(1);
    }
    if (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/') {
        return path.substr(root.size() + 1);
    }
    return std::nullopt;
}

// The index of the work tree at `work_tree`, open, with what reading it needs.
struct OpenIndex {
    GitDirectory git;
    UniqueFd fd;         // invalid when there is none, or none to read as Git would
    bool absent = false; // no index file at all: nothing was ever added
    std::uint64_t size = 0;
    std::pair<std::uint64_t, std::uint64_t> identity; // device and inode
};

OpenIndex open_index(const std::string& work_tree) {
    OpenIndex index;
    const UniqueFd root(::open(work_tree.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root) {
        index.git = open_git_directory(root.get());
    }
    if (!index.git.fd) {
        return index;
    }
    // Non-blocking, so that a FIFO put in its place cannot stall the scan.
    index.fd.reset(::openat(index.git.fd.get(), "index", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!index.fd) {
        index.absent = errno == ENOENT;
        return index;
    }
    struct stat status {};
    if (index.git.hash_size == 0 || ::fstat(index.fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > LARGEST_INDEX) {
        index.fd.reset();
        return index;
    }
    index.size = static_cast<std::uint64_t>(status.st_size);
    index.identity = {status.st_dev, status.st_ino};
    return index;
}

} // namespace

std::string_view parent_of(std::string_view path) {
    path = without_trailing_slashes(path);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    std::string_view parent = path.substr(0, slash);
    parent = without_trailing_slashes(parent);
    return parent.empty() ? std::string_view("/") : parent;
}

PlaceFinder::PlaceFinder(std::string home, std::string start)
    : home_(without_trailing_slashes(home)), start_(std::move(start)) {
    struct stat status {};
    if (!home_.empty() && ::stat(home_.c_str(), &status) == 0) {
        home_identity_ = {static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
    }
}

void PlaceFinder::locate(std::string_view path, FindFacts& facts) {
    path = without_trailing_slashes(path);
    std::string parent(parent_of(path));
    if (path.empty() || path.front() != '/') {
        if (working_directory_.empty()) {
            working_directory_ = current_directory();
        }
        parent = parent.empty() ? working_directory_ : working_directory_ + "/" + parent;
    }
    UniqueFd directory;
    if (!parent.empty()) {
        const ResolvedPath resolved = resolve_path(parent);
        if (resolved.error == 0) {
            directory.reset(
                ::openat(resolved.dir_fd(), resolved.name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
    }
    const long tree = directory ? work_tree_of(directory.get()) : -1;
    facts.git_work_tree.reset();
    facts.git_tracked_files = 0;
    if (tree >= 0) {
        const auto index = static_cast<std::size_t>(tree);
        facts.git_work_tree = work_trees_[index].path;
        const auto slash = path.rfind('/');
        facts.git_tracked_files = tracked_inside(
            index, directory.get(), slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
    // By identity, so that a home reached through a link or by an unnormalised path still counts.
    struct stat status {};
    facts.in_home = directory && home_identity_ && ::fstat(directory.get(), &status) == 0 &&
                    *home_identity_ == FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                                    static_cast<std::uint64_t>(status.st_ino)};
    const std::string hidden_prefix = (home_ == "/" ? "" : home_) + "/.";
    facts.installed_software = (!home_.empty() && parent.starts_with(hidden_prefix)) || parent == "/usr" ||
                               parent.starts_with("/usr/");
}

long PlaceFinder::work_tree_of(int directory_fd) {
    // Up through ".." from descriptors, so that each step costs the same at any depth and goes
    // through the real directories above, whatever the find's path says.
    UniqueFd current(::openat(directory_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unknown;
    long found = -1;
    while (current) {
        struct stat status {};
        if (::fstat(current.get(), &status) != 0) {
            break;
        }
        const std::pair<std::uint64_t, std::uint64_t> key{status.st_dev, status.st_ino};
        if (const auto known = known_.find(key); known != known_.end()) {
            found = known->second;
            break;
        }
        unknown.push_back(key);
        if (holds_git(current.get())) {
            std::string tree = real_path_of(current.get());
            if (tree.empty()) {
                break;
            }
            work_trees_.emplace_back().path = std::move(tree);
            found = static_cast<long>(work_trees_.size() - 1);
            break;
        }
        UniqueFd up(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat up_status {};
        if (!up || ::fstat(up.get(), &up_status) != 0 ||
            (up_status.st_dev == status.st_dev && up_status.st_ino == status.st_ino)) {
            break; // the root
        }
        current = std::move(up);
    }
    for (const auto& key : unknown) {
        known_.emplace(key, found);
    }
    return found;
}

std::optional<std::uint64_t> PlaceFinder::tracked_inside(std::size_t tree, int directory_fd,
                                                         std::string_view name) {
    WorkTree& work_tree = work_trees_[tree];
    if (!work_tree.read) {
        read_index(work_tree);
    }
    if (work_tree.without_index || name.empty() || name == "." || name == "..") {
        return 0;
    }
    if (!work_tree.counts) {
        return std::nullopt;
    }
    // The index names paths from the work tree's real path, which is where the walk up started from.
    const std::optional<std::string> parent = relative_to(work_tree.path, real_path_of(directory_fd));
    if (!parent) {
        return 0;
    }
    const std::string relative = parent->empty() ? std::string(name) : *parent + "/" + std::string(name);
    if (work_tree.counts->covers(relative)) {
        return work_tree.counts->inside(relative);
    }
    return count_alone(work_tree, relative);
}

void PlaceFinder::read_index(WorkTree& tree) {
    tree.read = true;
    const OpenIndex index = open_index(tree.path);
    tree.without_index = index.absent;
    if (!index.fd) {
        return;
    }
    // Counted from the scan's start when that lies inside the work tree: its finds are the first
    // matching folders below it.
    std::string base;
    if (!start_.empty()) {
        base = relative_to(tree.path, start_).value_or(std::string());
    }
    const IndexKey key{index.identity.first, index.identity.second, index.git.hash_size, base};
    const auto known = indexes_.find(key);
    if (known != indexes_.end()) {
        // Work trees whose index is one file share its counts, unless a split index's shared
        // index is another file here.
        const ReadIndex& read = known->second;
        struct stat shared {};
        if (read.shared_name.empty() ||
            (::fstatat(index.git.fd.get(), read.shared_name.c_str(), &shared, 0) == 0 &&
             read.shared_identity == Identity{shared.st_dev, shared.st_ino})) {
            tree.counts = read.counts;
            return;
        }
    }
    ++indexes_read_;
    const std::size_t budget = std::min(INDEX_BUDGET, SCAN_BUDGET - std::min(SCAN_BUDGET, kept_bytes_));
    TrackedFiles files =
        read_tracked_files(index.git.fd.get(), index.fd.get(), index.size, index.git.hash_size,
                           CountedFolders::first_find_below(std::move(base)), budget);
    if (files.counts) {
        kept_bytes_ += files.counts->memory();
        tree.counts = std::make_shared<const TrackedCounts>(std::move(*files.counts));
    }
    indexes_[key] = ReadIndex{tree.counts, std::move(files.shared_name), files.shared_identity};
}

std::optional<std::uint64_t> PlaceFinder::count_alone(const WorkTree& tree, const std::string& relative) {
    const OpenIndex index = open_index(tree.path);
    if (!index.fd) {
        return std::nullopt;
    }
    ++indexes_read_;
    const TrackedFiles files =
        read_tracked_files(index.git.fd.get(), index.fd.get(), index.size, index.git.hash_size,
                           CountedFolders::only(relative), INDEX_BUDGET);
    return files.counts ? files.counts->inside(relative) : std::nullopt;
}

} // namespace vazere
