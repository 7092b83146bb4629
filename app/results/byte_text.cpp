/*
 * Turns file-system bytes into code points, display text, clipboard text, URIs and sort keys.
 * code_points() is the shared decoding: bytes outside valid UTF-8 land in a lone-surrogate range,
 * which lower_case_key() recognises through is_escaped_byte() and passes through unchanged. The
 * display helpers defer to the scanner's path_text() and format_size().
 */
#include "byte_text.h"

#include "path_text.h"
#include "vazere_scanner.h"

#include <QChar>
#include <optional>

namespace vazere {

namespace {

// Where a byte that is not part of valid UTF-8 goes among the code points: a lone surrogate,
// which no valid sequence decodes to.
constexpr char32_t ESCAPED_BYTE_BASE = 0xDC00;

// True only for the range code_points() produces from bytes 0x80 to 0xFF; for example, byte 0xFF
// becomes 0xDC00 + 0xFF = U+DCFF.
bool is_escaped_byte(char32_t point) {
    return point >= ESCAPED_BYTE_BASE + 0x80 && point <= ESCAPED_BYTE_BASE + 0xFF;
}

} // namespace

std::u32string code_points(std::string_view bytes) {
    std::u32string points;
    points.reserve(bytes.size());
    while (!bytes.empty()) {
        if (const std::optional<Utf8Sequence> sequence = decode_utf8(bytes)) {
            points.push_back(sequence->code_point);
            bytes.remove_prefix(sequence->length);
        } else {
            points.push_back(ESCAPED_BYTE_BASE + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
        }
    }
    return points;
}

QString display_text(std::string_view bytes) {
    return QString::fromStdString(path_text(bytes));
}

QString handed_over_text(std::string_view bytes) {
    // Checks the whole string first: one bad sequence anywhere sends all of `bytes`, not just the
    // rest, to display_text().
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::optional<Utf8Sequence> sequence = decode_utf8(rest);
        if (!sequence) {
            return display_text(bytes);
        }
        rest.remove_prefix(sequence->length);
    }
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray file_uri(std::string_view path) {
    return QByteArrayLiteral("file://") +
           QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/");
}

std::u32string lower_case_key(std::string_view bytes) {
    std::u32string key;
    key.reserve(bytes.size());
    for (const char32_t point : code_points(bytes)) {
        if (point == 0x0130) {
            // The one unconditional lower-casing that yields two code points: İ -> i + combining dot.
            key.push_back(U'i');
            key.push_back(0x0307);
        } else if (is_escaped_byte(point)) {
            key.push_back(point);
        } else {
            key.push_back(QChar::toLower(point));
        }
    }
    return key;
}

QString size_text(std::uint64_t size_bytes) {
    return QString::fromStdString(VazereScanner::format_size(size_bytes));
}

} // namespace vazere
