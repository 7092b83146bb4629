#include "path_resolver.h"

#include <cerrno>
#include <climits>
#include <string_view>
#include <unistd.h>

namespace vazere {

namespace {

constexpr std::size_t PIECE_LIMIT = PATH_MAX - 1;

} // namespace

ResolvedPath resolve_path(const std::string& path) {
    ResolvedPath resolved;
    if (path.size() < PIECE_LIMIT) {
        resolved.name = path;
        return resolved;
    }

    std::string_view rest(path);
    // The last part keeps any trailing slashes so that it still has to be a directory.
    std::size_t end = rest.size();
    while (end > 1 && rest[end - 1] == '/') {
        --end;
    }
    const std::size_t last_slash = rest.substr(0, end).rfind('/');
    if (last_slash == std::string_view::npos) {
        resolved.name = path; // a single overlong name: let the kernel refuse it
        return resolved;
    }
    resolved.name = std::string(rest.substr(last_slash + 1));
    std::string_view leading = rest.substr(0, last_slash + 1);

    UniqueFd current;
    if (leading.front() == '/') {
        current.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!current) {
            resolved.error = errno;
            return resolved;
        }
        while (!leading.empty() && leading.front() == '/') {
            leading.remove_prefix(1);
        }
    }
    while (!leading.empty()) {
        // Take as many whole parts as fit in one piece; a single part never exceeds NAME_MAX.
        std::size_t cut = leading.size();
        if (cut > PIECE_LIMIT) {
            cut = leading.substr(0, PIECE_LIMIT).rfind('/');
            if (cut == std::string_view::npos || cut == 0) {
                cut = leading.find('/');
            }
        }
        const std::string piece(leading.substr(0, cut));
        leading.remove_prefix(cut);
        while (!leading.empty() && leading.front() == '/') {
            leading.remove_prefix(1);
        }
        const int base = current ? current.get() : AT_FDCWD;
        UniqueFd next(::openat(base, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next) {
            resolved.error = errno;
            return resolved;
        }
        current = std::move(next);
    }
    resolved.parent = std::move(current);
    return resolved;
}

std::string real_path_of(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            // What is not reached from the root (another mount namespace, say) has no usable path.
            return path.starts_with('/') ? path : std::string();
        }
        path.resize(path.size() * 2);
    }
}

} // namespace vazere
