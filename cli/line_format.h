#pragma once

#include "residue_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere::cli {

// `bytes` made safe for one field of a tab-separated line: backslash, tab, line feed and carriage
// return become \\, \t, \n and \r; every other byte that is not part of printable UTF-8 becomes
// \xNN (lowercase hex). Not printable are invalid or overlong sequences, surrogates, controls,
// format characters (bidirectional overrides among them), separators other than the space,
// private-use characters and noncharacters. Every other character stands unchanged.
std::string escape_field(std::string_view bytes);

// One line of `vazere scan`: category, size in bytes, size text and escaped path, tab-separated,
// ending in a line feed.
std::string hit_line(std::string_view category, const ResidueItem& item);

} // namespace vazere::cli
