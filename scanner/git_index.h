#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazere {

// One entry of a Git index.
struct IndexEntry {
    std::string_view path; // valid until the next entry is read; empty in a split index's replacements
    // A directory a sparse index holds as one entry in place of the files below it (mode 040000).
    bool sparse_directory = false;
};

// The link extension of a split index: the entries of the shared index it builds on, less those
// it deletes, with its own entries (after its nameless replacements) added.
struct IndexLink {
    bool present = false;
    std::string shared_hash;    // the shared index's name and checksum, raw; all zero for none
    std::string delete_bitmap;  // EWAH as Git stores it: positions in the shared index
    std::string replace_bitmap; // the same
};

// Reads one Git index file (format 2, 3 or 4) front to back, a piece of at most CHUNK bytes at a
// time, with Git's own checks of its structure; keeps only the piece in hand and the last path.
// Whatever fails it (a read error, a file cut short or malformed, a mandatory extension Git does
// not know) leaves it failed(): the index then cannot be read as Git reads it.
class IndexReader {
public:
    static constexpr std::size_t CHUNK = std::size_t{1} << 20;
    // Longer entries (a path of more than about 64 KiB) are taken for damage.
    static constexpr std::size_t LONGEST_ENTRY = std::size_t{64} << 10;

    // `fd`: the file, open for reading, of `size` bytes; `hash_size`: the bytes of an object name.
    IndexReader(int fd, std::uint64_t size, std::size_t hash_size);

    // Reads the header; false when this is no index of format 2, 3 or 4.
    bool start();
    std::uint32_t entry_count() const { return count_; }
    // The next entry; false once entry_count() were read or when one cannot be.
    bool next(IndexEntry& entry);
    // After the last entry: reads the extensions and the trailing checksum.
    bool finish(IndexLink& link);
    // The trailing checksum, raw, once finish() read it.
    const std::string& checksum() const { return checksum_; }
    bool failed() const { return failed_; }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    // Has at least LONGEST_ENTRY bytes in hand, or all that is left before the checksum.
    bool fill();
    bool read_at(std::uint64_t offset, char* into, std::size_t length);

    int fd_;
    std::uint64_t size_;
    std::size_t hash_size_;
    std::uint32_t version_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t read_ = 0;
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t at_ = 0;              // the next byte in buffer_
    std::size_t end_ = 0;             // past the last byte read into buffer_
    std::uint64_t buffer_offset_ = 0; // where buffer_[0] lies in the file
    std::string path_;                // the last path, from which format 4 strips
    std::string checksum_;
};

// The set bits of an EWAH bitmap in Git's form, in increasing order.
class EwahBits {
public:
    // Takes the bitmap at the start of `bytes`; false when there is none there. `used` receives
    // its length.
    bool parse(std::string_view bytes, std::size_t& used);
    // The next set bit; false at the end, or when the bitmap is malformed (malformed() then).
    bool next(std::uint64_t& position);
    bool malformed() const { return malformed_; }

private:
    std::uint64_t word(std::size_t index) const;

    std::string_view words_;
    std::size_t count_ = 0;
    std::size_t next_word_ = 0;
    std::uint64_t position_ = 0; // of the bit after the last word taken
    std::uint64_t run_left_ = 0; // set bits still to give of a run
    std::uint64_t literals_left_ = 0;
    std::uint64_t literal_ = 0; // bits still to give of the literal word in hand
    std::uint64_t literal_base_ = 0;
    bool malformed_ = false;
};

} // namespace vazere
