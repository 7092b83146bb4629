#include "read_identity.h"

#include "unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

namespace vazere {

namespace {

constexpr unsigned IDENTITY_MASK = STATX_TYPE | STATX_INO | STATX_BTIME;

FileIdentity numbers_of(const struct statx& status) {
    FileIdentity identity;
    identity.dev = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.ino = status.stx_ino;
    return identity;
}

// The inode's generation, where the file system keeps one. An O_PATH descriptor takes no ioctl:
// the directory is then opened again through it, as a directory only.
std::optional<std::uint32_t> generation_of(int fd) {
    // The kernel writes an int, whatever the request's encoded size says.
    unsigned int generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        return generation;
    }
    if (errno != EBADF) {
        return std::nullopt;
    }
    const UniqueFd readable(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable || ::ioctl(readable.get(), FS_IOC_GETVERSION, &generation) != 0) {
        return std::nullopt;
    }
    return generation;
}

FileIdentity with_generation(FileIdentity identity, int fd) {
    if (const std::optional<std::uint32_t> generation = generation_of(fd)) {
        identity.stamp = *generation;
        identity.stamp_kind = FileIdentity::Stamp::generation;
    }
    return identity;
}

// The birth time where the status has it; false when the caller has to look for the generation.
bool take_birth_time(const struct statx& status, FileIdentity& identity) {
    if ((status.stx_mask & STATX_BTIME) == 0) {
        return false;
    }
    identity.stamp = status.stx_btime.tv_sec;
    identity.stamp_nanoseconds = status.stx_btime.tv_nsec;
    identity.stamp_kind = FileIdentity::Stamp::birth;
    return true;
}

} // namespace

bool stat_entry(int dir_fd, const char* name, unsigned mask, struct statx& status) {
    return ::statx(dir_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask | IDENTITY_MASK, &status) == 0;
}

bool stat_open(int fd, unsigned mask, struct statx& status) {
    return ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask | IDENTITY_MASK,
                   &status) == 0;
}

FileIdentity identity_from(const struct statx& status, int fd) {
    FileIdentity identity = numbers_of(status);
    if (take_birth_time(status, identity) || fd < 0 || !S_ISDIR(status.stx_mode)) {
        return identity;
    }
    // Only a descriptor of the very file may lend it its generation.
    struct statx opened {};
    if (!stat_open(fd, 0, opened) || numbers_of(opened) != identity) {
        return identity;
    }
    return with_generation(identity, fd);
}

std::optional<FileIdentity> read_identity_at(int dir_fd, const char* name, unsigned mask,
                                             struct statx* status) {
    struct statx buffer {};
    if (!stat_entry(dir_fd, name, mask, buffer)) {
        return std::nullopt;
    }
    if (status != nullptr) {
        *status = buffer;
    }
    FileIdentity identity = numbers_of(buffer);
    if (take_birth_time(buffer, identity) || !S_ISDIR(buffer.stx_mode)) {
        return identity;
    }
    const UniqueFd directory(::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return directory ? identity_from(buffer, directory.get()) : identity;
}

std::optional<FileIdentity> read_identity(int fd) {
    struct statx buffer {};
    if (!stat_open(fd, 0, buffer)) {
        return std::nullopt;
    }
    FileIdentity identity = numbers_of(buffer);
    if (take_birth_time(buffer, identity) || !S_ISDIR(buffer.stx_mode)) {
        return identity;
    }
    return with_generation(identity, fd);
}

} // namespace vazere
