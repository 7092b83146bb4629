#include "git_index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vazere {

namespace {

constexpr std::size_t HEADER_SIZE = 12;
// ctime, mtime, dev, ino, mode, uid, gid, size: 4 bytes each, before the object name and the flags.
constexpr std::size_t STAT_SIZE = 40;
constexpr std::size_t MODE_OFFSET = 24;
constexpr std::uint16_t EXTENDED_FLAG = 0x4000;
constexpr std::uint16_t NAME_LENGTH_MASK = 0xFFF; // a longer name says 0xFFF and ends at its NUL
// Intent-to-add and skip-worktree: the extended flags Git knows; any other is a format it rejects.
constexpr std::uint16_t KNOWN_EXTENDED_FLAGS = 0x6000;
constexpr std::uint32_t SPARSE_DIRECTORY_MODE = 040000;
// The link extension holds two bitmaps of the shared index's entries; a real one is a few KiB.
constexpr std::uint32_t LARGEST_LINK = std::uint32_t{16} << 20;

std::uint32_t big_endian_32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

std::uint16_t big_endian_16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

// Git's offset varint of format 4: each continuation adds one before shifting.
bool read_varint(const char*& at, const char* end, std::uint64_t& value) {
    if (at == end) {
        return false;
    }
    auto byte = static_cast<unsigned char>(*at++);
    value = byte & 0x7Fu;
    while (byte & 0x80u) {
        if (at == end || value >= (std::uint64_t{1} << 56)) {
            return false;
        }
        byte = static_cast<unsigned char>(*at++);
        value = ((value + 1) << 7) | (byte & 0x7Fu);
    }
    return true;
}

} // namespace

IndexReader::IndexReader(int fd, std::uint64_t size, std::size_t hash_size)
    : fd_(fd), size_(size), hash_size_(hash_size) {}

bool IndexReader::read_at(std::uint64_t offset, char* into, std::size_t length) {
    while (length > 0) {
        const ssize_t got = ::pread(fd_, into, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return fail(); // an error, or a file shorter than its status said
        }
        into += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool IndexReader::fill() {
    const std::uint64_t limit = size_ - hash_size_;
    if (end_ - at_ >= LONGEST_ENTRY || buffer_offset_ + end_ >= limit) {
        return true;
    }
    if (buffer_.empty()) {
        // Most indexes are small: no more than the file is held.
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK, limit)));
    }
    std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
    buffer_offset_ += at_;
    end_ -= at_;
    at_ = 0;
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(buffer_.size() - end_, limit - (buffer_offset_ + end_)));
    if (!read_at(buffer_offset_ + end_, buffer_.data() + end_, wanted)) {
        return false;
    }
    end_ += wanted;
    return true;
}

// The trailing checksum is read, to name a shared index by, but not verified: Git verifies it only
// in `git fsck`, and reads an index for every other command without, as here.
bool IndexReader::start() {
    if (size_ < HEADER_SIZE + hash_size_) {
        return fail();
    }
    checksum_.resize(hash_size_);
    if (!fill() || end_ < HEADER_SIZE || !read_at(size_ - hash_size_, checksum_.data(), hash_size_)) {
        return fail();
    }
    const char* header = buffer_.data();
    version_ = big_endian_32(header + 4);
    count_ = big_endian_32(header + 8);
    if (std::memcmp(header, "DIRC", 4) != 0 || version_ < 2 || version_ > 4) {
        return fail();
    }
    at_ = HEADER_SIZE;
    return true;
}

bool IndexReader::next(IndexEntry& entry) {
    if (failed_ || read_ == count_ || !fill()) {
        return false;
    }
    const char* const begin = buffer_.data() + at_;
    const char* const end = buffer_.data() + end_;
    const std::size_t fixed = STAT_SIZE + hash_size_ + 2;
    if (static_cast<std::size_t>(end - begin) < fixed) {
        return fail();
    }
    const std::uint16_t flags = big_endian_16(begin + fixed - 2);
    const char* name = begin + fixed;
    if (flags & EXTENDED_FLAG) {
        if (end - name < 2 || (big_endian_16(name) & ~KNOWN_EXTENDED_FLAGS) != 0) {
            return fail();
        }
        name += 2;
    }
    const std::size_t length = flags & NAME_LENGTH_MASK;
    if (version_ == 4) {
        // The previous path less its last `strip` bytes, then what is written here; the first
        // entry has no previous path and ignores `strip`.
        std::uint64_t strip = 0;
        if (!read_varint(name, end, strip) || (read_ > 0 && strip > path_.size())) {
            return fail();
        }
        const std::size_t kept = read_ > 0 ? path_.size() - static_cast<std::size_t>(strip) : 0;
        const auto* nul =
            static_cast<const char*>(std::memchr(name, 0, static_cast<std::size_t>(end - name)));
        if (nul == nullptr ||
            (length != NAME_LENGTH_MASK && length != kept + static_cast<std::size_t>(nul - name))) {
            return fail();
        }
        path_.resize(kept);
        path_.append(name, static_cast<std::size_t>(nul - name));
        entry.path = path_;
        at_ = static_cast<std::size_t>(nul + 1 - buffer_.data());
    } else {
        const auto in_hand = static_cast<std::size_t>(end - name);
        const std::size_t searched = length == NAME_LENGTH_MASK ? in_hand : std::min(length + 1, in_hand);
        const auto* nul = static_cast<const char*>(std::memchr(name, 0, searched));
        if (nul == nullptr || (length != NAME_LENGTH_MASK && nul != name + length)) {
            return fail();
        }
        // NUL-padded to a multiple of eight bytes, with at least one NUL.
        const std::size_t padded = (static_cast<std::size_t>(nul - begin) + 8) & ~std::size_t{7};
        if (padded > static_cast<std::size_t>(end - begin)) {
            return fail();
        }
        entry.path = std::string_view(name, static_cast<std::size_t>(nul - name));
        at_ += padded;
    }
    entry.sparse_directory = big_endian_32(begin + MODE_OFFSET) == SPARSE_DIRECTORY_MODE;
    ++read_;
    return true;
}

bool IndexReader::finish(IndexLink& link) {
    if (failed_ || read_ != count_) {
        return fail();
    }
    link = IndexLink{};
    std::uint64_t offset = buffer_offset_ + at_;
    const std::uint64_t limit = size_ - hash_size_;
    // Fewer than eight bytes left before the checksum are no extension, and Git ignores them.
    while (limit - offset >= 8) {
        char header[8];
        if (!read_at(offset, header, sizeof header)) {
            return false;
        }
        const std::uint32_t length = big_endian_32(header + 4);
        if (length > limit - offset - 8) {
            return fail();
        }
        const std::string_view signature(header, 4);
        if (signature == "link") {
            if (length > LARGEST_LINK || length < hash_size_) {
                return fail();
            }
            std::string data(length, '\0');
            if (!read_at(offset + 8, data.data(), length)) {
                return false;
            }
            link.present = true;
            link.shared_hash = data.substr(0, hash_size_);
            std::string_view rest = std::string_view(data).substr(hash_size_);
            if (!rest.empty()) {
                EwahBits bits;
                std::size_t deleted = 0;
                std::size_t replaced = 0;
                if (!bits.parse(rest, deleted) || !bits.parse(rest.substr(deleted), replaced) ||
                    deleted + replaced != rest.size()) {
                    return fail();
                }
                link.delete_bitmap = rest.substr(0, deleted);
                link.replace_bitmap = rest.substr(deleted);
            }
        } else if (signature != "sdir" && (header[0] < 'A' || header[0] > 'Z')) {
            // A lower-case signature marks an extension that a reader must understand.
            return fail();
        }
        offset += 8 + std::uint64_t{length};
    }
    return true;
}

std::uint64_t EwahBits::word(std::size_t index) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        value = (value << 8) | static_cast<unsigned char>(words_[index * 8 + i]);
    }
    return value;
}

bool EwahBits::parse(std::string_view bytes, std::size_t& used) {
    // Its size in bits, the count of 64-bit words, the words, the position of the last marker word.
    if (bytes.size() < 8) {
        return false;
    }
    const std::uint64_t count = big_endian_32(bytes.data() + 4);
    if (bytes.size() < 12 || (bytes.size() - 12) / 8 < count) {
        return false;
    }
    *this = EwahBits{};
    count_ = static_cast<std::size_t>(count);
    words_ = bytes.substr(8, count_ * 8);
    used = 12 + count_ * 8;
    return true;
}

bool EwahBits::next(std::uint64_t& position) {
    for (;;) {
        if (run_left_ > 0) {
            --run_left_;
            position = position_ - run_left_ - 1;
            return true;
        }
        if (literal_ != 0) {
            position = literal_base_ + static_cast<std::uint64_t>(__builtin_ctzll(literal_));
            literal_ &= literal_ - 1;
            return true;
        }
        if (literals_left_ > 0) {
            --literals_left_;
            literal_ = word(next_word_++);
            literal_base_ = position_;
            position_ += 64;
            continue;
        }
        if (next_word_ >= count_) {
            return false;
        }
        // A marker word: bit 0 the bit of a run, bits 1 to 32 its length in words, the rest the
        // count of literal words that follow.
        const std::uint64_t marker = word(next_word_++);
        const std::uint64_t run = ((marker >> 1) & 0xFFFFFFFFu) * 64;
        position_ += run;
        run_left_ = (marker & 1) != 0 ? run : 0;
        literals_left_ = marker >> 33;
        if (literals_left_ > count_ - next_word_) {
            malformed_ = true;
            return false;
        }
    }
}

} // namespace vazere
