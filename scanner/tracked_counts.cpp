/*
 * Counts files per folder, where the counted folder is either one fixed folder or, below a base,
 * the first folder whose name matches a catalogue pattern. Paths must arrive in ascending order.
 * Folder names are packed into one string, and each Folder records its end offset and count.
 * Sparse directories make any question about the folders at, inside or around them unknown. A
 * memory budget caps the storage, and once a folder has to be left out, later folders are not
 * counted.
 */
#include "tracked_counts.h"

#include "catalogue.h"

#include <algorithm>
#include <array>

namespace vazere {

namespace {

// Most names cannot begin any pattern; a table look-up settles them.
bool may_match(std::string_view name) {
    static const std::array<bool, 256> STARTS = [] {
        std::array<bool, 256> starts{};
        for (const Category& category : CATEGORIES) {
            for (const std::string& pattern : category.patterns) {
                // The table is built once, on the first call, and marks the first byte of every
                // pattern.
                starts[static_cast<unsigned char>(pattern.front())] = true;
            }
        }
        return starts;
    }();
    // The cast to unsigned char keeps bytes above 127 within the table's 0–255 range.
    return !name.empty() && STARTS[static_cast<unsigned char>(name.front())];
}

// Per string held, beside its bytes.
constexpr std::size_t STRING_COST = sizeof(std::string);

} // namespace

CountedFolders CountedFolders::first_find_below(std::string base) {
    return CountedFolders(std::move(base), false);
}

CountedFolders CountedFolders::only(std::string folder) {
    return CountedFolders(std::move(folder), true);
}

// Returns the length of the path prefix that names the counted folder, or 0 if there is none. For
// example, with base "a" and path "a/b/c.txt", only-mode returns 1, and otherwise the search
// starts at offset 2 and returns 3 if "b" matches a category.
std::size_t CountedFolders::folder_of(std::string_view path) const {
    const bool below_base =
        path.size() > base_.size() && path.starts_with(base_) && path[base_.size()] == '/';
    if (only_) {
        return below_base ? base_.size() : 0;
    }
    if (!base_.empty() && !below_base) {
        return 0;
    }
    // The last part is the file's own name: only the folders before it count.
    for (std::size_t from = base_.empty() ? 0 : base_.size() + 1;;) {
        const std::size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) {
            return 0;
        }
        const std::string_view part = path.substr(from, slash - from);
        if (may_match(part) && category_matching(part)) {
            return slash;
        }
        from = slash + 1;
    }
}

TrackedCounts::TrackedCounts(CountedFolders folders, std::size_t budget)
    : folders_(std::move(folders)), budget_(budget) {}

std::size_t TrackedCounts::memory() const {
    // Approximate bytes held: packed names, folder entries, sparse strings and one string object
    // per sparse entry.
    return names_.capacity() + counted_.capacity() * sizeof(Folder) + sparse_bytes_ +
           sparse_.capacity() * STRING_COST;
}

std::string_view TrackedCounts::name(std::size_t index) const {
    // With ends 4 and 9, name(1) is the bytes [4, 9).
    const std::size_t begin = index == 0 ? 0 : counted_[index - 1].end;
    return std::string_view(names_).substr(begin, counted_[index].end - begin);
}

bool TrackedCounts::add(std::string_view path, bool sparse_directory) {
    // A repeated path is accepted, and a path that arrives out of order is rejected.
    if (any_ && path <= last_path_) {
        return path == last_path_;
    }
    last_path_.assign(path);
    any_ = true;
    if (sparse_directory) {
        std::string directory(path);
        if (!directory.ends_with('/')) {
            directory.push_back('/');
        }
        if (!within_budget(directory.size() + 2 * STRING_COST)) {
            // Once a sparse directory cannot be stored, inside() answers unknown for every folder.
            all_unknown_ = true;
            return true;
        }
        sparse_bytes_ += directory.size() + 1;
        sparse_.push_back(std::move(directory));
        return true;
    }
    // Paths inside one folder come together: most need no look at their parts.
    if (!counted_.empty() && first_left_out_.empty()) {
        const std::string_view last = name(counted_.size() - 1);
        // The stored name ends with '/', so "a/b/" never matches "a/bc/x".
        if (path.starts_with(last)) {
            ++counted_.back().count;
            return true;
        }
    }
    const std::size_t length = folders_.folder_of(path);
    // After something has been left out, no new folder is added, so every stored folder sorts
    // before first_left_out_.
    if (length == 0 || !first_left_out_.empty()) {
        return true;
    }
    // Room for the name and for the vector's next doubling.
    const std::size_t more =
        length + 1 + (counted_.size() == counted_.capacity() ? counted_.size() + 1 : 0) * sizeof(Folder);
    if (!within_budget(more)) {
        first_left_out_.assign(path.substr(0, length + 1));
        return true;
    }
    names_.append(path.substr(0, length + 1));
    counted_.push_back(Folder{names_.size(), 1});
    return true;
}

bool TrackedCounts::covers(std::string_view folder) const {
    std::string with_slash(folder);
    with_slash.push_back('/');
    // True only when folder itself is where folder_of stops.
    return !folder.empty() && folders_.folder_of(with_slash) == folder.size();
}

std::optional<std::uint64_t> TrackedCounts::inside(std::string_view folder) const {
    if (all_unknown_) {
        return std::nullopt;
    }
    std::string with_slash(folder);
    with_slash.push_back('/');
    // A sparse directory at or inside it, or one that holds it.
    const auto below = std::lower_bound(sparse_.begin(), sparse_.end(), with_slash);
    if (below != sparse_.end() && below->starts_with(with_slash)) {
        return std::nullopt;
    }
    // For "a/b/c/", this checks the ancestors "a/" and "a/b/". The full string was handled above.
    for (std::size_t slash = with_slash.find('/'); slash + 1 < with_slash.size();
         slash = with_slash.find('/', slash + 1)) {
        if (std::binary_search(sparse_.begin(), sparse_.end(),
                               std::string_view(with_slash).substr(0, slash + 1))) {
            return std::nullopt;
        }
    }
    // A binary search over the packed names, which are sorted in the order they were added.
    std::size_t low = 0;
    std::size_t high = counted_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (name(middle) < with_slash) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low < counted_.size() && name(low) == with_slash) {
        return counted_[low].count;
    }
    // Folders at or after the first one left out may have had files that went uncounted.
    if (!first_left_out_.empty() && with_slash >= first_left_out_) {
        return std::nullopt;
    }
    return 0;
}

} // namespace vazere
