#include "find_place.h"

#include "git_index.h"
#include "path_resolver.h"
#include "unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vazere {

namespace {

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

PlaceFinder::PlaceFinder(std::string home) : home_(without_trailing_slashes(home)) {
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
        facts.git_work_tree = work_trees_[index];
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
            work_trees_.push_back(std::move(tree));
            tracked_.emplace_back();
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

std::uint64_t PlaceFinder::tracked_inside(std::size_t tree, int directory_fd, std::string_view name) {
    const std::string& root = work_trees_[tree];
    auto& tracked = tracked_[tree];
    if (!tracked) {
        const UniqueFd root_fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        tracked = root_fd ? read_git_index(root_fd.get()) : std::vector<std::string>();
    }
    if (tracked->empty() || name.empty() || name == "." || name == "..") {
        return 0;
    }
    // The index names paths from the work tree's real path, which is where the walk up started from.
    const std::string parent = real_path_of(directory_fd);
    std::string relative;
    if (parent == root) {
        relative = name;
    } else if (root == "/" && parent.starts_with('/')) {
        relative = parent.substr(1) + "/" + std::string(name);
    } else if (parent.starts_with(root) && parent.size() > root.size() && parent[root.size()] == '/') {
        relative = parent.substr(root.size() + 1) + "/" + std::string(name);
    } else {
        return 0;
    }
    return count_tracked_inside(*tracked, relative);
}

} // namespace vazere
