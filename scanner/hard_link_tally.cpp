/*
 * Collects one record per hard link met while measuring a find, up to max_records_, and later
 * groups them by device and inode to decide each file's fate. Parts of a find measured apart are
 * joined with merge() before settle(), which clears the records.
 */
#include "hard_link_tally.h"

#include <algorithm>

namespace vazere {

void HardLinkTally::add(dev_t dev, ino_t ino, nlink_t links, std::uint64_t bytes, std::uint64_t size) {
    if (records_.size() < max_records_) {
        records_.push_back({static_cast<std::uint64_t>(dev), static_cast<std::uint64_t>(ino), bytes, size,
                            static_cast<std::uint64_t>(links)});
    }
}

void HardLinkTally::merge(HardLinkTally& other) {
    // The min() keeps room at zero rather than wrapping if records_ ever holds more than the cap.
    // With a cap of 10, 8 held and 5 offered, 2 are taken and the other 3 are lost when other is
    // cleared.
    const std::size_t room = max_records_ - std::min(max_records_, records_.size());
    const std::size_t taken = std::min(room, other.records_.size());
    records_.insert(records_.end(), other.records_.begin(),
                    other.records_.begin() + static_cast<std::ptrdiff_t>(taken));
    other.records_.clear();
}

void HardLinkTally::settle(FindFacts& facts) {
    // Sorting by device, then inode, puts every link of one file next to the others.
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
        return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
    });
    for (std::size_t first = 0; first < records_.size();) {
        std::size_t end = first + 1;
        while (end < records_.size() && records_[end].dev == records_[first].dev &&
               records_[end].ino == records_[first].ino) {
            ++end;
        }
        std::uint64_t links = 0;
        for (std::size_t i = first; i < end; ++i) {
            links = std::max(links, records_[i].links);
        }
        // With a link count of 2 and two records, the file's allocated bytes count once as freed;
        // with a count of 3 and one record, that link's size counts as kept elsewhere.
        if (end - first >= links) {
            facts.freed_bytes = saturating_add(facts.freed_bytes, records_[first].bytes);
        } else {
            for (std::size_t i = first; i < end; ++i) {
                facts.kept_elsewhere_bytes = saturating_add(facts.kept_elsewhere_bytes, records_[i].size);
            }
        }
        first = end;
    }
    records_.clear();
}

} // namespace vazere
