#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vazere {

// Names and paths from disk are bytes that need not be UTF-8. These helpers turn them into text
// for the screen and for ordering; nothing made here is ever used to reach a file.

// The code points of `bytes` read as UTF-8. Each byte that is not part of a valid sequence
// becomes U+DC80 + byte, so distinct byte strings stay distinct and order consistently.
std::u32string code_points(std::string_view bytes);

// `bytes` made readable as plain text: invalid UTF-8 shows as U+FFFD, line feed and tab as "\n"
// and "\t", every other control character (C0, DEL, C1) as "\xNN". A name so shown can never
// start a new line of its own.
QString display_text(std::string_view bytes);

// Sort key of a listed name: its code points, each lower-cased.
std::u32string lower_case_key(std::string_view bytes);

} // namespace vazere
