#pragma once

// Shared by the scanner's tests: running scans, running a scan in a forked child (without
// privileges or inside a changed root) and bringing its hits back.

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
    for (const ResidueItem& find : map.all()) {
        hits.push_back({find.category_name(), find.path, find.size_bytes});
    }
    std::sort(hits.begin(), hits.end());
    return hits;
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
