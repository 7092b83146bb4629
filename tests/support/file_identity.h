#pragma once

// The identity the scanner records of a file, read in a test.

#include "residue_types.h"

#include <string>
#include <sys/stat.h>

namespace vazere::test {

// The identity of `path` (through a last link when `follow`); {0, 0} when it cannot be read.
inline FileIdentity identity_of(const std::string& path, bool follow = true) {
    struct stat status {};
    if ((follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

} // namespace vazere::test
