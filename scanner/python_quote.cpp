#include "python_quote.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace vazere {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

constexpr CodePointRange PRINTABLE_RANGES[] = {
#include "printable_ranges.inc"
};

bool is_printable(char32_t code_point) {
    if (code_point < 0x80) {
        return code_point >= 0x20 && code_point < 0x7f;
    }
    const auto* after =
        std::upper_bound(std::begin(PRINTABLE_RANGES), std::end(PRINTABLE_RANGES), code_point,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != std::begin(PRINTABLE_RANGES) && code_point <= std::prev(after)->last;
}

// Decodes one well-formed UTF-8 sequence at the start of `bytes` (never empty). Returns its
// length and sets `code_point`, or returns 0 when the first byte does not begin one: overlong
// forms, surrogates, values above U+10FFFF and cut-off sequences are all refused.
std::size_t decode_utf8(std::string_view bytes, char32_t& code_point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // allowed range of the second byte
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    char32_t value = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3fu);
    }
    code_point = value;
    return length;
}

void append_hex(std::string& out, char prefix, std::uint32_t value, int digits) {
    static constexpr std::array<char, 16> HEX{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += '\\';
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += HEX[(value >> shift) & 0xfu];
    }
}

} // namespace

std::string python_quote(std::string_view bytes) {
    const bool has_single = bytes.find('\'') != std::string_view::npos;
    const bool has_double = bytes.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';

    std::string out;
    out.reserve(bytes.size() + 2);
    out += quote;
    while (!bytes.empty()) {
        char32_t code_point = 0;
        const std::size_t length = decode_utf8(bytes, code_point);
        if (length == 0) {
            append_hex(out, 'x', static_cast<unsigned char>(bytes.front()), 2);
            bytes.remove_prefix(1);
            continue;
        }
        const std::string_view sequence = bytes.substr(0, length);
        bytes.remove_prefix(length);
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
