#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vazere {

// Names and paths from disk are bytes that need not be UTF-8. This is the one place that reads
// them as text: the rows, the entries, the log, tooltips, accessible names and `vazere` all show
// a path through path_text(), and nothing shown is ever used to reach a file.

// One well-formed UTF-8 sequence.
struct Utf8Sequence {
    char32_t code_point = 0;
    std::size_t length = 0;
};

// The well-formed UTF-8 sequence at the start of `bytes` (not empty), or nothing: overlong forms,
// surrogates, values above U+10FFFF and cut-off sequences are not well-formed.
std::optional<Utf8Sequence> decode_utf8(std::string_view bytes);

// Whether Python's str.isprintable() holds for the code point: letters, marks, numbers,
// punctuation, symbols and the space; not controls, format characters, other separators,
// private use, surrogates or unassigned code points (Unicode 14).
bool is_printable(char32_t code_point);

// `bytes` as shown text, in UTF-8, on one line, and never the same for two different byte
// strings: backslash, tab, line feed and carriage return become \\, \t, \n and \r; every byte
// that is not part of a printable character (invalid UTF-8, controls, DEL, C1, format
// characters, ...) becomes \xNN (lowercase hex); printable characters, non-ASCII ones included,
// stand as they are.
std::string path_text(std::string_view bytes);

} // namespace vazere
