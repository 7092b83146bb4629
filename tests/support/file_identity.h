#pragma once

// The identity the scanner records of a file, read in a test.

#include "residue_types.h"

#include <string>

namespace vazere::test {

// The identity of `path` (through a last link when `follow`), read as the scanner reads it; no
// file's when it cannot be read.
FileIdentity identity_of(const std::string& path, bool follow = true);

} // namespace vazere::test
