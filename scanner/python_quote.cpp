/*
 * Writes path bytes as Python's repr() writes a path string. The quote is picked from what the
 * bytes hold. Each valid UTF-8 character is then kept or escaped by its code point, and each byte
 * outside valid UTF-8 becomes \xNN.
 */
#include "python_quote.h"

#include "path_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace vazere {

namespace {

void append_hex(std::string& out, char prefix, std::uint32_t value, int digits) {
    static constexpr std::array<char, 16> HEX{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += '\\';
    out += prefix;
    // Writes `digits` hex digits, most significant first: 0xE9 with two digits takes shifts 4 and
    // 0, giving "e9".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += HEX[(value >> shift) & 0xfu];
    }
}

} // namespace

std::string python_quote(std::string_view bytes) {
    const bool has_single = bytes.find('\'') != std::string_view::npos;
    const bool has_double = bytes.find('"') != std::string_view::npos;
    // With both kinds of quote, or with neither, single quotes are used, and each single quote
    // inside then gets a backslash.
    const char quote = has_single && !has_double ? '"' : '\'';

    std::string out;
    out.reserve(bytes.size() + 2);
    out += quote;
    while (!bytes.empty()) {
        const std::optional<Utf8Sequence> decoded = decode_utf8(bytes);
        // A byte that starts no valid sequence is escaped alone, and decoding resumes at the very
        // next byte.
        if (!decoded) {
            append_hex(out, 'x', static_cast<unsigned char>(bytes.front()), 2);
            bytes.remove_prefix(1);
            continue;
        }
        const char32_t code_point = decoded->code_point;
        const std::string_view sequence = bytes.substr(0, decoded->length);
        bytes.remove_prefix(decoded->length);
        // Only the chosen quote is escaped; the other kind of quote is printable and is kept as it
        // is.
        if (code_point == static_cast<char32_t>(quote) || code_point == U'\\') {
            out += '\\';
            out += static_cast<char>(code_point);
        } else if (code_point == U'\t') {
            out += "\\t";
        } else if (code_point == U'\n') {
            out += "\\n";
        } else if (code_point == U'\r') {
            out += "\\r";
        } else if (is_printable(code_point)) {
            out += sequence;
        } else if (code_point <= 0xff) {
            append_hex(out, 'x', code_point, 2);
        } else if (code_point <= 0xffff) {
            append_hex(out, 'u', code_point, 4);
        } else {
            append_hex(out, 'U', code_point, 8);
        }
    }
    out += quote;
    return out;
}

} // namespace vazere
