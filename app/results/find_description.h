#pragma once

#include "residue_types.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere {

// What a row's tooltip and accessible description tell of its find, in plain sentences: what
// removing it frees (beside `size_text`, its size of files of `size_bytes`, where that differs, and
// whether most of that is hard links to files kept elsewhere), how many entries it holds
// and how long ago one changed; then, where it applies, what removing it may break. `home` shortens paths
// below it to "~/..." (empty: none known); `now` is in seconds since 1970.
QString find_description(std::string_view category, std::string_view size_text, std::uint64_t size_bytes,
                         const FindFacts& facts, const std::string& home, std::int64_t now);

// "just now", "1 minute ago", "5 hours ago", "3 days ago", "8 months ago", "2 years ago".
QString time_ago(std::int64_t seconds);

} // namespace vazere
