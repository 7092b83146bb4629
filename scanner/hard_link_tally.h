#pragma once

#include "residue_types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace vazere {

// The files with several links met while measuring one find, to count each of them once, and
// only when every one of its links lies inside the find.
//
// Memory: one 40-byte record per link met, at most MAX_RECORDS (20 MiB) per find and per part
// of it being measured. A linked file met once the records are full frees nothing in the count,
// so the freed size stays a lower bound rather than a promise.
class HardLinkTally {
public:
    static constexpr std::size_t MAX_RECORDS = std::size_t{1} << 19;

    explicit HardLinkTally(std::size_t max_records = MAX_RECORDS) : max_records_(max_records) {}

    // One link met: `bytes` allocated, `size` counted in the find's size of files.
    void add(dev_t dev, ino_t ino, nlink_t links, std::uint64_t bytes, std::uint64_t size);
    // Forgets the records added after the first `size`.
    void truncate(std::size_t size) { records_.resize(std::min(size, records_.size())); }
    // Takes over the records of another part of the same find.
    void merge(HardLinkTally& other);
    // Adds to `facts` the allocated bytes of the files whose every link was met (freed_bytes) and
    // the size of the links to the others (kept_elsewhere_bytes); forgets the records.
    void settle(FindFacts& facts);

    std::size_t size() const { return records_.size(); }
    std::size_t max_records() const { return max_records_; }

private:
    struct Record {
        std::uint64_t dev;
        std::uint64_t ino;
        std::uint64_t bytes;
        std::uint64_t size;
        std::uint64_t links;
    };

    std::vector<Record> records_;
    std::size_t max_records_;
};

} // namespace vazere
