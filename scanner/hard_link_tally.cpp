#include "hard_link_tally.h"

#include "residue_types.h"

#include <algorithm>

namespace vazere {

void HardLinkTally::add(dev_t dev, ino_t ino, nlink_t links, std::uint64_t bytes) {
    if (records_.size() < max_records_) {
        records_.push_back({static_cast<std::uint64_t>(dev), static_cast<std::uint64_t>(ino), bytes,
                            static_cast<std::uint64_t>(links)});
    }
}

void HardLinkTally::merge(HardLinkTally& other) {
    const std::size_t room = max_records_ - std::min(max_records_, records_.size());
    const std::size_t taken = std::min(room, other.records_.size());
    records_.insert(records_.end(), other.records_.begin(),
                    other.records_.begin() + static_cast<std::ptrdiff_t>(taken));
    other.records_.clear();
}

std::uint64_t HardLinkTally::take_freed() {
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
        return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
    });
    std::uint64_t freed = 0;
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
        if (end - first >= links) {
            freed = saturating_add(freed, records_[first].bytes);
        }
        first = end;
    }
    records_.clear();
    return freed;
}

} // namespace vazere
