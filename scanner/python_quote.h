#pragma once

#include <string>
#include <string_view>

namespace vazere {

// `bytes` written as Python's repr() writes a path string: in single quotes, or in double quotes
// when it holds a single quote and no double quote. The chosen quote and the backslash are
// escaped; tab, newline and carriage return become \t, \n, \r; every other character that is not
// printable becomes \xNN, \uNNNN or \UNNNNNNNN by its code point; printable characters, non-ASCII
// ones included, stay as they are. A byte that is not part of valid UTF-8 becomes \xNN.
std::string python_quote(std::string_view bytes);

} // namespace vazere
