#include "dir_reader.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/syscall.h>
#include <unistd.h>

namespace vazere {

namespace {

// Layout of the records that getdents64 writes.
struct LinuxDirent64 {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

constexpr std::int64_t END_POSITION = std::numeric_limits<std::int64_t>::max();

} // namespace

DirReader::DirReader(std::size_t buffer_bytes)
    : buffer_(std::make_unique<std::byte[]>(buffer_bytes)), capacity_(buffer_bytes) {}

void DirReader::reset(int dir_fd) {
    fd_ = dir_fd;
    filled_ = 0;
    offset_ = 0;
    error_ = 0;
    at_end_ = false;
    ended_ = false;
}

bool DirReader::refill() {
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd_, buffer_.get(), capacity_);
        if (n > 0) {
            filled_ = static_cast<std::size_t>(n);
            offset_ = 0;
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        error_ = n < 0 ? errno : 0;
        at_end_ = true;
        return false;
    }
}

bool DirReader::next(DirEntry& entry) {
    while (!at_end_) {
        if (offset_ >= filled_ && (ended_ || !refill())) {
            at_end_ = true;
            return false;
        }
        const auto* record = reinterpret_cast<const LinuxDirent64*>(buffer_.get() + offset_);
        offset_ += record->d_reclen;
        if (offset_ >= filled_) {
            // ext4 and btrfs give the last entry of a listing this position; the read that could
            // only confirm the end is saved, which is one call in four for a small directory.
            ended_ = record->d_off == END_POSITION;
        }
        const char* name = record->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        entry.name = std::string_view(name, std::strlen(name));
        entry.type = record->d_type;
        return true;
    }
    return false;
}

} // namespace vazere
