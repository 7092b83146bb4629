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

// One line of `vazere scan --json`: a JSON object with the item's category, sizes, facts and path
// (as display text and as base64 of its bytes), ending in a line feed.
std::string json_line(std::string_view category, const ResidueItem& item);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::string_view bytes);

// The closing line of a scan, without line feed: "Found {total} items — {total_str}", or
// "No residues found." when there are no items.
std::string summary_line(std::size_t total, std::uint64_t total_bytes);

} // namespace vazere::cli
