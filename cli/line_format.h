#pragma once

#include "residue_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere::cli {

// One line of `vazere scan`: category, size in bytes, size text and the path as path_text() shows
// it (so that it holds no tab or line feed), tab-separated, ending in a line feed.
std::string find_line(const ResidueItem& find);

// One line of `vazere scan --json`: a JSON object with the find's category, sizes, facts and path
// (as display text and as base64 of its bytes), ending in a line feed.
std::string json_line(const ResidueItem& find);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

} // namespace vazere::cli
