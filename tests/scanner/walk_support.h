#pragma once

// Shared by the scanner's tests: running scans, building deep trees, running a scan in a forked
// child (without privileges or inside a changed root) and bringing its hits back.

#include "fixture_tree.h"
#include "unprivileged.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vazere::test {

// A hit as the tests compare it; ordered by path like the scanner's lists.
struct Hit {
    std::string category;
    std::string path;
    std::uint64_t size = 0;

    bool operator==(const Hit&) const = default;
    bool operator<(const Hit& other) const { return path < other.path; }
};

inline std::vector<Hit> hits_of(const ResidueMap& map) {
    std::vector<Hit> hits;
    for (const auto& [key, list] : map) {
        if (key == "All") {
            continue;
        }
        for (const auto& item : list) {
            hits.push_back({key, item.path, item.size_bytes});
        }
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

inline ResidueMap collect(const std::string& start, unsigned threads = 1, const ScanHooks* hooks = nullptr,
                          const InterruptEvent* stop = nullptr) {
    static const VazereScanner scanner;
    InterruptEvent own;
    ScanOptions options;
    options.threads = threads;
    options.hooks = hooks;
    return scanner.find_residues(start, stop != nullptr ? *stop : own, options);
}

inline std::vector<Hit> scan_hits(const std::string& start, unsigned threads = 1) {
    return hits_of(collect(start, threads));
}

// The paths of `hits`, in their order.
inline std::vector<std::string> paths_of(const std::vector<Hit>& hits) {
    std::vector<std::string> paths;
    for (const auto& hit : hits) {
        paths.push_back(hit.path);
    }
    return paths;
}

// Makes `depth` nested directories named `name` below `base` one level at a time, so that the
// path may grow beyond PATH_MAX. `at_level(dir_fd, level)` runs in each new directory (level 1
// is the first). Returns the full path of the deepest directory.
inline std::string make_deep_chain(const std::string& base, int depth, const std::string& name,
                                   const std::function<void(int, int)>& at_level = {}) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("open " + base);
    }
    std::string path = base;
    for (int level = 1; level <= depth; ++level) {
        if (::mkdirat(fd, name.c_str(), 0755) != 0 && errno != EEXIST) {
            fail("mkdirat at level " + std::to_string(level));
        }
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (next < 0) {
            fail("openat at level " + std::to_string(level));
        }
        fd = next;
        path += "/" + name;
        if (at_level) {
            at_level(fd, level);
        }
    }
    ::close(fd);
    return path;
}

// A file of `size` bytes named `name` inside the open directory `dir_fd`.
inline void make_file_at(int dir_fd, const std::string& name, std::uint64_t size) {
    const int fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("create " + name);
    }
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok) {
        fail("truncate " + name);
    }
}

// Hits as bytes that survive a pipe: fields end with NUL, which no path contains.
inline std::string encode_hits(const std::vector<Hit>& hits) {
    std::string bytes;
    for (const auto& hit : hits) {
        bytes += hit.category + '\0' + hit.path + '\0' + std::to_string(hit.size) + '\0';
    }
    return bytes;
}

inline std::vector<Hit> decode_hits(const std::string& bytes) {
    std::vector<Hit> hits;
    std::size_t at = 0;
    const auto field = [&] {
        const std::size_t end = bytes.find('\0', at);
        std::string value = bytes.substr(at, end - at);
        at = end + 1;
        return value;
    };
    while (at < bytes.size()) {
        Hit hit;
        hit.category = field();
        hit.path = field();
        hit.size = std::stoull(field());
        hits.push_back(std::move(hit));
    }
    return hits;
}

} // namespace vazere::test
