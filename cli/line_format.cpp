/*
 * Formats one scan find as one output line, either tab-separated text through find_line or a JSON
 * object through json_line. json_line escapes display text with json_string, writes the newest
 * time with iso_time, and appends the raw path bytes through base64. Each line ends in a line
 * feed.
 */
#include "line_format.h"

#include "path_text.h"
#include "vazere_scanner.h"

#include <algorithm>
#include <ctime>

namespace vazere::cli {

std::string find_line(const ResidueItem& find) {
    std::string line;
    line.append(find.category_name());
    line += '\t';
    // The size appears twice: exact bytes for machines, then format_size text for people.
    line += std::to_string(find.size_bytes);
    line += '\t';
    line += VazereScanner::format_size(find.size_bytes);
    line += '\t';
    line += path_text(find.path);
    line += '\n';
    return line;
}

namespace {

// A JSON string of display text, which path_text() has made printable UTF-8.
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
        // A time gmtime_r or strftime cannot render becomes an unquoted JSON null.
        return "null";
    }
    return std::string("\"") + text + "\"";
}

} // namespace

std::string base64(std::string_view bytes) {
    constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters per three bytes, rounded up: 5 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // Packs up to three bytes into 24 bits, zero-filling past the end.
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // count bytes fill count + 1 characters; the rest are '=', so 1 byte gives 2
            // characters and "==", 2 bytes give 3 and "=".
            out += k <= count ? ALPHABET[(group >> (18 - 6 * k)) & 0x3Fu] : '=';
        }
    }
    return out;
}

std::string json_line(const ResidueItem& find) {
    const FindFacts& facts = find.facts;
    std::string line = "{\"category\":" + json_string(find.category_name());
    line += ",\"size_bytes\":" + std::to_string(find.size_bytes);
    line += ",\"size_text\":" + json_string(VazereScanner::format_size(find.size_bytes));
    line += ",\"freed_bytes\":" + std::to_string(facts.freed_bytes);
    line += ",\"files\":" + std::to_string(facts.files);
    line += ",\"dirs\":" + std::to_string(facts.dirs);
    line += ",\"newest_mtime\":" + (facts.newest_mtime ? iso_time(*facts.newest_mtime) : std::string("null"));
    line += ",\"in_git_work_tree\":" +
            (facts.git_work_tree ? json_string(path_text(*facts.git_work_tree)) : std::string("null"));
    line += ",\"git_tracked_files\":" +
            (facts.git_tracked_files ? std::to_string(*facts.git_tracked_files) : std::string("null"));
    line += std::string(",\"in_home\":") + (facts.in_home ? "true" : "false");
    line += std::string(",\"installed_software\":") + (facts.installed_software ? "true" : "false");
    line += ",\"mounts_inside\":" + std::to_string(facts.mounts_inside);
    line += std::string(",\"complete\":") + (facts.complete ? "true" : "false");
    line += ",\"path\":" + json_string(path_text(find.path));
    // Encodes the raw bytes rather than path_text, so the exact path can be recovered; the
    // alphabet needs no JSON escaping.
    line += ",\"path_b64\":\"" + base64(find.path) + "\"}\n";
    return line;
}

} // namespace vazere::cli
