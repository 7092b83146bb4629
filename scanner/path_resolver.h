#pragma once

#include "unique_fd.h"

#include <fcntl.h>
#include <string>

namespace vazere {

// A path made usable by the *at() calls at any length: a directory to act relative to and a
// last part short enough for the kernel. Paths shorter than PATH_MAX are passed through whole.
struct ResolvedPath {
    UniqueFd parent; // not valid: act relative to the working directory
    std::string name;
    int error = 0; // errno when a leading part could not be opened; then nothing else is set

    int dir_fd() const { return parent.valid() ? parent.get() : AT_FDCWD; }
};

// Resolves every leading part of `path` the way the kernel would (links in leading parts are
// followed), in pieces below PATH_MAX.
ResolvedPath resolve_path(const std::string& path);

// The path the kernel knows the open directory `fd` by (through /proc), whatever it was reached
// through; empty where it cannot tell.
std::string real_path_of(int fd);

} // namespace vazere
