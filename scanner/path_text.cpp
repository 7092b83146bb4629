/*
 * Turns path bytes into text that can be shown and read back. Backslash, tab, newline and carriage
 * return become escapes, valid printable UTF-8 stays as it is, and every other byte becomes \xNN.
 * decode_utf8 checks one sequence at the front of the bytes, and is_printable looks a code point
 * up in a range table. path_text walks the bytes with both.
 */
#include "path_text.h"

#include <algorithm>
#include <iterator>

namespace vazere {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Searched with upper_bound by each range's first code point, so the ranges have to be sorted by
// it and must not overlap.
constexpr CodePointRange PRINTABLE_RANGES[] = {
#include "printable_ranges.inc"
};

void append_hex_byte(std::string& out, unsigned char byte) {
    constexpr std::string_view DIGITS = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 0x0Fu];
}

} // namespace

std::optional<Utf8Sequence> decode_utf8(std::string_view bytes) {
    // The first byte is read unchecked, so `bytes` must not be empty; path_text only calls this
    // while bytes remain.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return Utf8Sequence{lead, 1};
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // the range allowed for the second byte
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above only code points
    // past U+10FFFF, so these leads fall to the rejection below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // overlong forms
        high = lead == 0xF4 ? 0x8F : 0xBF; // above U+10FFFF
    } else {
        return std::nullopt;
    }
    // Only the second byte gets the narrowed range; the later ones need only be continuation
    // bytes, which the loop checks.
    if (bytes.size() < length || byte(1) < low || byte(1) > high) {
        return std::nullopt;
    }
    // Keeps the lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9: (0x03 << 6) | 0x29 = 0xE9.
    char32_t code_point = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        code_point = (code_point << 6) | (byte(i) & 0x3Fu);
    }
    return Utf8Sequence{code_point, length};
}

bool is_printable(char32_t code_point) {
    // In ASCII, only 0x20 to 0x7E count, so control characters and DEL are escaped.
    if (code_point < 0x80) {
        return code_point >= 0x20 && code_point < 0x7F;
    }
    // Finds the first range starting above the code point; the range just before it is the only
    // one that can hold it.
    const auto* after =
        std::upper_bound(std::begin(PRINTABLE_RANGES), std::end(PRINTABLE_RANGES), code_point,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != std::begin(PRINTABLE_RANGES) && code_point <= std::prev(after)->last;
}

std::string path_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        switch (bytes.front()) {
        // The backslash is doubled so that a shown \x, \t or \n is always an escape and never part
        // of the name.
        case '\\':
            out += "\\\\";
            bytes.remove_prefix(1);
            continue;
        case '\t':
            out += "\\t";
            bytes.remove_prefix(1);
            continue;
        case '\n':
            out += "\\n";
            bytes.remove_prefix(1);
            continue;
        case '\r':
            out += "\\r";
            bytes.remove_prefix(1);
            continue;
        default:
            break;
        }
        const std::optional<Utf8Sequence> sequence = decode_utf8(bytes);
        // An invalid sequence is escaped as a single byte, and the walk goes on at the next one,
        // so a stray byte does not hide the valid text after it.
        const std::size_t length = sequence ? sequence->length : 1;
        if (sequence && is_printable(sequence->code_point)) {
            out.append(bytes.substr(0, length));
        } else {
            // Byte by byte, so that the bytes can be read back from what is shown.
            for (std::size_t i = 0; i < length; ++i) {
                append_hex_byte(out, static_cast<unsigned char>(bytes[i]));
            }
        }
        bytes.remove_prefix(length);
    }
    return out;
}

} // namespace vazere
