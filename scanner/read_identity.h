#pragma once

// The one way the scanner reads which file an entry is, so that the walk, the listing of a row's
// entries and removal record and compare identities alike.

#include "residue_types.h"

#include <optional>
#include <sys/stat.h>

namespace vazere {

// The status of `name` in `dir_fd`, a link not followed and no automount set off, with the fields
// of `mask` beside those an identity needs: one system call, as fstatat() would be. False with
// errno set when it cannot be read.
bool stat_entry(int dir_fd, const char* name, unsigned mask, struct statx& status);

// The same of the file open as `fd`, of any kind of descriptor (O_PATH included).
bool stat_open(int fd, unsigned mask, struct statx& status);

// The identity of the file `status` describes. Where the file system reports no birth time and the
// file is a directory, its generation is read through `fd` when `fd` is open on that same file
// (checked); with no such descriptor (-1) the identity stays without it. A non-directory is never
// opened for its generation: opening a device or a FIFO can have effects.
FileIdentity identity_from(const struct statx& status, int fd);

// The identity of `name` in `dir_fd`, a link not followed; a directory on a file system without
// birth times is opened for its generation. Its status, with the fields of `mask`, goes into
// `status` when given. Nothing, with errno set, when the status cannot be read.
std::optional<FileIdentity> read_identity_at(int dir_fd, const char* name, unsigned mask = 0,
                                             struct statx* status = nullptr);

// The identity of the file open as `fd`, of any kind of descriptor (O_PATH included); nothing,
// with errno set, when its status cannot be read.
std::optional<FileIdentity> read_identity(int fd);

} // namespace vazere
