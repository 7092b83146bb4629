#include "line_format.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vazere::cli {

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Code points a terminal would not show as a visible character: controls (C0, DEL, C1), format
// characters, separators other than the space, and private use (Unicode 14). Sorted, for a binary
// search.
constexpr std::array<CodePointRange, 27> NON_PRINTABLE{{
    {0x0, 0x1F},        {0x7F, 0xA0},        {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},
    {0x6DD, 0x6DD},     {0x70F, 0x70F},      {0x890, 0x891},     {0x8E2, 0x8E2},     {0x1680, 0x1680},
    {0x180E, 0x180E},   {0x2000, 0x200F},    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},
    {0x3000, 0x3000},   {0xE000, 0xF8FF},    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x13438},  {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF},
}};

bool is_noncharacter(char32_t code_point) {
    return (code_point >= 0xFDD0 && code_point <= 0xFDEF) || (code_point & 0xFFFE) == 0xFFFE;
}

bool is_printable(char32_t code_point) {
    const auto after =
        std::upper_bound(NON_PRINTABLE.begin(), NON_PRINTABLE.end(), code_point,
                         [](char32_t value, const CodePointRange& range) { return value < range.first; });
    if (after != NON_PRINTABLE.begin() && code_point <= std::prev(after)->last) {
        return false;
    }
    return !is_noncharacter(code_point);
}

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// The well-formed UTF-8 sequence at the start of `bytes`, or nothing (overlong forms, surrogates
// and values above U+10FFFF are not well-formed).
std::optional<Decoded> decode_utf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        return Decoded{lead, 1};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        code_point = (code_point << 6) | (next & 0x3Fu);
    }
    if (code_point < minimum || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{code_point, length};
}

void append_hex_escape(std::string& out, unsigned char byte) {
    constexpr std::string_view DIGITS = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 0x0Fu];
}

} // namespace

std::string escape_field(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        switch (bytes[0]) {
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
        const auto decoded = decode_utf8(bytes);
        if (decoded && is_printable(decoded->code_point)) {
            out.append(bytes.substr(0, decoded->length));
            bytes.remove_prefix(decoded->length);
        } else {
            // A sequence that is well-formed but not printable is escaped byte by byte as well.
            const std::size_t length = decoded ? decoded->length : 1;
            for (std::size_t i = 0; i < length; ++i) {
                append_hex_escape(out, static_cast<unsigned char>(bytes[i]));
            }
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string hit_line(std::string_view category, const ResidueItem& item) {
    std::string line;
    line.append(category);
    line += '\t';
    line += std::to_string(item.size_bytes);
    line += '\t';
    line += item.size_text;
    line += '\t';
    line += escape_field(item.path);
    line += '\n';
    return line;
}

} // namespace vazere::cli
