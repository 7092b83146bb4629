#include "git_index.h"

#include "unique_fd.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vazere {

namespace {

constexpr std::size_t HEADER_SIZE = 12;
constexpr std::size_t HASH_SIZE = 20; // SHA-1; the trailing checksum has the same size
// ctime, mtime, dev, ino, mode, uid, gid, size (4 bytes each), the object name and the flags.
constexpr std::size_t ENTRY_FIXED_SIZE = 40 + HASH_SIZE + 2;
constexpr std::uint16_t EXTENDED_FLAG = 0x4000;
// Larger indexes are not real ones; reading them would only cost memory.
constexpr off_t LARGEST_INDEX = off_t{1} << 30;

std::uint32_t big_endian_32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Git's offset varint of format 4: each continuation adds one before shifting.
bool read_varint(const unsigned char*& at, const unsigned char* end, std::uint64_t& value) {
    if (at == end) {
        return false;
    }
    unsigned char byte = *at++;
    value = byte & 0x7Fu;
    while (byte & 0x80u) {
        if (at == end || value > (std::uint64_t{1} << 56)) {
            return false;
        }
        byte = *at++;
        value = ((value + 1) << 7) | (byte & 0x7Fu);
    }
    return true;
}

bool read_whole(int fd, std::string& out, off_t limit) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit) {
        return false;
    }
    out.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // an error, or the file shrank meanwhile
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The Git directory named by a ".git" file: "gitdir: PATH", PATH relative to the work tree.
UniqueFd linked_git_directory(int work_tree_fd, int git_file_fd) {
    std::string text;
    if (!read_whole(git_file_fd, text, 64 * 1024)) {
        return {};
    }
    constexpr std::string_view PREFIX = "gitdir: ";
    if (!text.starts_with(PREFIX)) {
        return {};
    }
    text.erase(0, PREFIX.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text.empty() || text.find('\0') != std::string::npos) {
        return {};
    }
    return UniqueFd(::openat(work_tree_fd, text.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

std::vector<std::string> git_index_paths(std::string_view index_bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(index_bytes.data());
    if (index_bytes.size() < HEADER_SIZE + HASH_SIZE || std::memcmp(begin, "DIRC", 4) != 0) {
        return {};
    }
    const std::uint32_t version = big_endian_32(begin + 4);
    if (version < 2 || version > 4) {
        return {};
    }
    const std::uint32_t count = big_endian_32(begin + 8);
    // Extensions follow the entries; the checksum ends the file. Neither is needed here.
    const unsigned char* const end = begin + index_bytes.size() - HASH_SIZE;
    if (count > (static_cast<std::size_t>(end - begin) - HEADER_SIZE) / ENTRY_FIXED_SIZE) {
        return {};
    }
    std::vector<std::string> paths;
    paths.reserve(count);
    std::string previous;
    const unsigned char* at = begin + HEADER_SIZE;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* const entry = at;
        if (static_cast<std::size_t>(end - at) < ENTRY_FIXED_SIZE) {
            return {};
        }
        const auto flags =
            static_cast<std::uint16_t>((at[ENTRY_FIXED_SIZE - 2] << 8) | at[ENTRY_FIXED_SIZE - 1]);
        at += ENTRY_FIXED_SIZE;
        if (flags & EXTENDED_FLAG) {
            if (version < 3 || end - at < 2) {
                return {};
            }
            at += 2;
        }
        std::string path;
        if (version == 4) {
            // The path is the previous one less its last `strip` bytes, followed by what comes here.
            std::uint64_t strip = 0;
            if (!read_varint(at, end, strip) || strip > previous.size()) {
                return {};
            }
            path.assign(previous, 0, previous.size() - static_cast<std::size_t>(strip));
        }
        const auto* const nul =
            static_cast<const unsigned char*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
        if (nul == nullptr) {
            return {};
        }
        path.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(nul - at));
        if (path.empty()) {
            return {};
        }
        if (version == 4) {
            at = nul + 1;
        } else {
            // NUL-padded to a multiple of eight bytes, with at least one NUL.
            const std::size_t length = static_cast<std::size_t>(nul - entry);
            const std::size_t padded = (length + 8) & ~std::size_t{7};
            if (padded > static_cast<std::size_t>(end - entry)) {
                return {};
            }
            at = entry + padded;
        }
        if (path != previous || paths.empty()) {
            paths.push_back(path);
        }
        previous = std::move(path);
    }
    // A counted prefix needs sorted paths; a sound index is, and a damaged one costs a sort.
    if (!std::is_sorted(paths.begin(), paths.end())) {
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    }
    return paths;
}

std::vector<std::string> read_git_index(int work_tree_fd) {
    struct stat status {};
    if (::fstatat(work_tree_fd, ".git", &status, 0) != 0) {
        return {};
    }
    UniqueFd git_directory;
    if (S_ISDIR(status.st_mode)) {
        git_directory.reset(::openat(work_tree_fd, ".git", O_PATH | O_DIRECTORY | O_CLOEXEC));
    } else if (S_ISREG(status.st_mode)) {
        const UniqueFd git_file(::openat(work_tree_fd, ".git", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (git_file) {
            git_directory = linked_git_directory(work_tree_fd, git_file.get());
        }
    }
    if (!git_directory) {
        return {};
    }
    // Non-blocking, so that a FIFO put in its place cannot stall the scan.
    const UniqueFd index(::openat(git_directory.get(), "index", O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::string bytes;
    if (!index || !read_whole(index.get(), bytes, LARGEST_INDEX)) {
        return {};
    }
    return git_index_paths(bytes);
}

std::uint64_t count_tracked_inside(const std::vector<std::string>& sorted_paths, std::string_view relative) {
    if (relative.empty()) {
        return 0;
    }
    // Every path below "relative/" sorts from that prefix up to "relative0", '0' following '/'.
    const std::string first = std::string(relative) + '/';
    const std::string past = std::string(relative) + '0';
    const auto from = std::lower_bound(sorted_paths.begin(), sorted_paths.end(), first);
    const auto to = std::lower_bound(from, sorted_paths.end(), past);
    return static_cast<std::uint64_t>(to - from);
}

} // namespace vazere
