#include "line_format.h"

#include "vazere_scanner.h"

#include <algorithm>
#include <array>
#include <ctime>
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

namespace {

// A JSON string of display text, which escape_field has already made printable UTF-8.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr std::string_view DIGITS = "0123456789abcdef";
            out += "\\u00";
            out += DIGITS[static_cast<unsigned char>(c) >> 4];
            out += DIGITS[static_cast<unsigned char>(c) & 0x0Fu];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string iso_time(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[64];
    if (::gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) {
        return "null";
    }
    return std::string("\"") + text + "\"";
}

} // namespace

std::string base64(std::string_view bytes) {
    constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= count ? ALPHABET[(group >> (18 - 6 * k)) & 0x3Fu] : '=';
        }
    }
    return out;
}

std::string json_line(std::string_view category, const ResidueItem& item) {
    const FindFacts& facts = item.facts;
    std::string line = "{\"category\":" + json_string(category);
    line += ",\"size_bytes\":" + std::to_string(item.size_bytes);
    line += ",\"size_text\":" + json_string(item.size_text);
    line += ",\"freed_bytes\":" + std::to_string(facts.freed_bytes);
    line += ",\"files\":" + std::to_string(facts.files);
    line += ",\"dirs\":" + std::to_string(facts.dirs);
    line += ",\"newest_mtime\":" + (facts.newest_mtime ? iso_time(*facts.newest_mtime) : std::string("null"));
    line += ",\"in_git_work_tree\":" +
            (facts.git_work_tree ? json_string(escape_field(*facts.git_work_tree)) : std::string("null"));
    line += std::string(",\"in_home\":") + (facts.in_home ? "true" : "false");
    line += std::string(",\"installed_software\":") + (facts.installed_software ? "true" : "false");
    line += ",\"path\":" + json_string(escape_field(item.path));
    line += ",\"path_b64\":\"" + base64(item.path) + "\"}\n";
    return line;
}

std::string summary_line(std::size_t total, std::uint64_t total_bytes) {
    if (total == 0) {
        return "No residues found.";
    }
    return "Found " + std::to_string(total) + " items \u2014 " + VazereScanner::format_size(total_bytes);
}

} // namespace vazere::cli
