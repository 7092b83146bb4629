#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vazere {

// One entry of a raw directory listing. `name` points into the reader's buffer and stays valid
// only until the next call of next().
struct DirEntry {
    std::string_view name;
    unsigned char type = 0; // DT_* from the listing; DT_UNKNOWN where the file system gives none
};

// Reads a directory with getdents64 into a reusable buffer, skipping "." and "..".
// The reader borrows `dir_fd`; it neither dups nor closes it.
class DirReader {
public:
    static constexpr std::size_t DEFAULT_BUFFER_BYTES = 64 * 1024;

    explicit DirReader(std::size_t buffer_bytes = DEFAULT_BUFFER_BYTES);

    // Starts reading `dir_fd` from its current offset.
    void reset(int dir_fd);
    // Fills `entry` and returns true, or returns false at the end or on failure (see error()).
    bool next(DirEntry& entry);
    // 0 after a clean end of the listing, otherwise the errno of the failed read.
    int error() const { return error_; }

private:
    bool refill();

    std::unique_ptr<std::byte[]> buffer_;
    std::size_t capacity_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    int fd_ = -1;
    int error_ = 0;
    bool at_end_ = true;
    bool ended_ = false; // the entries in the buffer are the listing's last
};

} // namespace vazere
