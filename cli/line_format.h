#pragma once

#include "residue_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere::cli {

// One line of `vazere scan`: category, size in bytes, size text and the path as path_text() shows
// it (so that it holds no tab or line feed), tab-separated, ending in a line feed.
std::string hit_line(std::string_view category, const ResidueItem& item);

} // namespace vazere::cli
