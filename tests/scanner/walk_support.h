#pragma once

// Shared by the scanner's tests: running scans, running a scan in a forked child (without
// privileges or inside a changed root) and bringing its finds back.

#include "fixture_tree.h"
#include "unprivileged.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vazere::test {

// A find as the tests compare it; ordered by path like the scanner's lists.
struct Find {
    std::string category;
    std::string path;
    std::uint64_t size = 0;

    bool operator==(const Find&) const = default;
    bool operator<(const Find& other) const { return path < other.path; }
};

inline std::vector<Find> finds_of(const ResidueMap& map) {
    std::vector<Find> finds;
    for (const ResidueItem& find : map.all()) {
        finds.push_back({find.category_name(), find.path, find.size_bytes});
    }
    std::sort(finds.begin(), finds.end());
    return finds;
}

inline ResidueMap collect(const std::string& start, unsigned threads = 1, const ScanHooks* hooks = nullptr,
                          std::stop_token stop = {}) {
    static const VazereScanner scanner;
    ScanOptions options;
    options.threads = threads;
    options.hooks = hooks;
    return scanner.find_residues(start, std::move(stop), options);
}

// A scan's finds, and how it ended.
struct Collected {
    ResidueMap map;
    ScanEnd end;
};

inline Collected collect_with_end(const std::string& start, const ScanOptions& options) {
    static const VazereScanner scanner;
    std::vector<ResidueItem> finds;
    const ScanEnd end = scanner.scan_stream(
        start, {}, [&](ResidueItem&& find) { finds.push_back(std::move(find)); }, options);
    return {ResidueMap(std::move(finds)), end};
}

inline std::vector<Find> scan_finds(const std::string& start, unsigned threads = 1) {
    return finds_of(collect(start, threads));
}

// The paths of `finds`, in their order.
inline std::vector<std::string> paths_of(const std::vector<Find>& finds) {
    std::vector<std::string> paths;
    for (const auto& find : finds) {
        paths.push_back(find.path);
    }
    return paths;
}

// Finds as bytes that survive a pipe: fields end with NUL, which no path contains.
inline std::string encode_finds(const std::vector<Find>& finds) {
    std::string bytes;
    for (const auto& find : finds) {
        bytes += find.category + '\0' + find.path + '\0' + std::to_string(find.size) + '\0';
    }
    return bytes;
}

inline std::vector<Find> decode_finds(const std::string& bytes) {
    std::vector<Find> finds;
    std::size_t at = 0;
    const auto field = [&] {
        const std::size_t end = bytes.find('\0', at);
        std::string value = bytes.substr(at, end - at);
        at = end + 1;
        return value;
    };
    while (at < bytes.size()) {
        Find find;
        find.category = field();
        find.path = field();
        find.size = std::stoull(field());
        finds.push_back(std::move(find));
    }
    return finds;
}

} // namespace vazere::test
