#include "find_place.h"

#include "path_resolver.h"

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

bool holds_git(const std::string& directory) {
    const ResolvedPath resolved = resolve_path(directory == "/" ? "/.git" : directory + "/.git");
    struct stat status {};
    return resolved.error == 0 &&
           ::fstatat(resolved.dir_fd(), resolved.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode));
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

PlaceFinder::PlaceFinder(std::string home) : home_(without_trailing_slashes(home)) {}

void PlaceFinder::locate(std::string_view path, FindFacts& facts) {
    path = without_trailing_slashes(path);
    std::string parent(parent_of(path));
    if (path.empty() || path.front() != '/') {
        if (working_directory_.empty()) {
            working_directory_ = current_directory();
        }
        parent = parent.empty() ? working_directory_ : working_directory_ + "/" + parent;
    }
    facts.git_work_tree = parent.empty() ? std::nullopt : work_tree_of(parent);
    facts.in_home = !home_.empty() && parent == home_;
    const std::string hidden_prefix = (home_ == "/" ? "" : home_) + "/.";
    facts.installed_software = (!home_.empty() && parent.starts_with(hidden_prefix)) || parent == "/usr" ||
                               parent.starts_with("/usr/");
}

std::optional<std::string> PlaceFinder::work_tree_of(std::string directory) {
    // The directories looked at, nearest first, until one whose answer is known or that holds ".git".
    std::vector<std::string> unknown;
    std::optional<std::string> found;
    for (;;) {
        if (const auto known = work_trees_.find(directory); known != work_trees_.end()) {
            found = known->second;
            break;
        }
        unknown.push_back(directory);
        if (holds_git(directory)) {
            found = directory;
            break;
        }
        const std::string_view parent = parent_of(directory);
        if (parent.empty() || parent == directory) {
            break;
        }
        directory = std::string(parent);
    }
    for (std::string& seen : unknown) {
        work_trees_.emplace(std::move(seen), found);
    }
    return found;
}

} // namespace vazere
