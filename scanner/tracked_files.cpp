#include "tracked_files.h"

#include "git_index.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace vazere {

namespace {

std::string hex(std::string_view bytes) {
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::string out;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out.push_back(DIGITS[value >> 4]);
        out.push_back(DIGITS[value & 0xF]);
    }
    return out;
}

// The shared index's entries that the split index keeps, in order: each position of the shared
// index is deleted, replaced (its path stays) or kept as it is.
class KeptSharedEntries {
public:
    KeptSharedEntries(IndexReader& shared, const IndexLink& link) : shared_(shared) {
        std::size_t used = 0;
        deleted_.parse(link.delete_bitmap, used);
        replaced_.parse(link.replace_bitmap, used);
        has_delete_ = deleted_.next(next_delete_);
        has_replace_ = replaced_.next(next_replace_);
    }

    // The next entry kept; false at the end or when something is wrong (then not sound()).
    bool next(IndexEntry& entry) {
        while (position_ < shared_.entry_count()) {
            if (!shared_.next(entry) || entry.path.empty()) {
                broken_ = true;
                return false;
            }
            const std::uint64_t position = position_++;
            const bool replaced = has_replace_ && next_replace_ == position;
            if (replaced) {
                ++replacements_;
                has_replace_ = replaced_.next(next_replace_);
            }
            if (has_delete_ && next_delete_ == position) {
                has_delete_ = deleted_.next(next_delete_);
                if (replaced) {
                    broken_ = true; // Git refuses an entry both replaced and deleted
                    return false;
                }
                continue;
            }
            return true;
        }
        return false;
    }

    // After the last entry: every bit named an entry, and the replacements were `expected`.
    bool sound(std::uint64_t expected) const {
        return !broken_ && !has_delete_ && !has_replace_ && !deleted_.malformed() && !replaced_.malformed() &&
               replacements_ == expected;
    }

private:
    IndexReader& shared_;
    EwahBits deleted_;
    EwahBits replaced_;
    bool has_delete_ = false;
    bool has_replace_ = false;
    std::uint64_t next_delete_ = 0;
    std::uint64_t next_replace_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t replacements_ = 0;
    bool broken_ = false;
};

// A split index: the shared index's kept entries and the split index's added ones, merged in
// path order. The split index is read a second time, which its small size makes cheap.
bool merge_split(int git_dir_fd, int index_fd, std::uint64_t size, std::size_t hash_size,
                 const IndexLink& link, std::uint32_t replacements, TrackedCounts& counts,
                 TrackedFiles& files) {
    // Git names and finds the shared index in the work tree's own Git directory.
    files.shared_name = "sharedindex." + hex(link.shared_hash);
    const UniqueFd shared_fd(
        ::openat(git_dir_fd, files.shared_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!shared_fd || ::fstat(shared_fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > LARGEST_INDEX) {
        return false;
    }
    files.shared_identity = {status.st_dev, status.st_ino};
    IndexReader shared(shared_fd.get(), static_cast<std::uint64_t>(status.st_size), hash_size);
    // The split index names the shared one by its checksum, which Git compares with the file's.
    if (!shared.start() || shared.checksum() != link.shared_hash) {
        return false;
    }
    IndexReader own(index_fd, size, hash_size);
    IndexEntry added;
    if (!own.start()) {
        return false;
    }
    for (std::uint32_t i = 0; i < replacements; ++i) {
        if (!own.next(added)) {
            return false;
        }
    }
    KeptSharedEntries kept(shared, link);
    IndexEntry from_shared;
    bool have_shared = kept.next(from_shared);
    bool have_added = own.next(added);
    while (have_shared || have_added) {
        IndexEntry& first =
            have_added && (!have_shared || added.path < from_shared.path) ? added : from_shared;
        if (!counts.add(first.path, first.sparse_directory)) {
            return false;
        }
        if (&first == &added) {
            have_added = own.next(added);
        } else {
            have_shared = kept.next(from_shared);
        }
    }
    IndexLink ignored;
    return !own.failed() && kept.sound(replacements) && shared.finish(ignored);
}

} // namespace

TrackedFiles read_tracked_files(int git_dir_fd, int index_fd, std::uint64_t size, std::size_t hash_size,
                                const CountedFolders& folders, std::size_t budget) {
    TrackedFiles files;
    IndexReader reader(index_fd, size, hash_size);
    TrackedCounts counts(folders, budget);
    if (!reader.start()) {
        return files;
    }
    // A split index begins with the nameless entries that replace shared ones; the rest are added.
    std::uint32_t nameless = 0;
    bool named = false;
    bool nameless_sparse = false;
    IndexEntry entry;
    while (reader.next(entry)) {
        if (entry.path.empty()) {
            if (named) {
                return files;
            }
            ++nameless;
            nameless_sparse = nameless_sparse || entry.sparse_directory;
        } else {
            named = true;
            if (!counts.add(entry.path, entry.sparse_directory)) {
                return files;
            }
        }
    }
    IndexLink link;
    if (!reader.finish(link)) {
        return files;
    }
    if (!link.present || link.shared_hash == std::string(hash_size, '\0')) {
        if (nameless == 0) {
            files.counts = std::move(counts);
        }
        return files;
    }
    // Git cannot merge a split index without its bitmaps; a sparse index is never split, so a
    // replacement that makes an entry a sparse directory is left unknown too.
    if (link.delete_bitmap.empty() || nameless_sparse) {
        return files;
    }
    TrackedCounts merged(folders, budget);
    if (merge_split(git_dir_fd, index_fd, size, hash_size, link, nameless, merged, files)) {
        files.counts = std::move(merged);
    }
    return files;
}

} // namespace vazere
