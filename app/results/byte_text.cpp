#include "byte_text.h"

#include <QChar>

namespace vazere {

namespace {

constexpr char32_t ESCAPED_BYTE_BASE = 0xDC00;
constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Length of the valid UTF-8 sequence at the start of `rest`, or 0.
std::size_t sequence_length(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return rest.size() >= 2 && is_continuation(byte(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // Overlong forms (E0 80..9F) and surrogates (ED A0..BF) are not valid UTF-8.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return rest.size() >= 3 && is_continuation(byte(1), low, high) && is_continuation(byte(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return rest.size() >= 4 && is_continuation(byte(1), low, high) && is_continuation(byte(2)) &&
                       is_continuation(byte(3))
                   ? 4
                   : 0;
    }
    return 0;
}

char32_t decode(std::string_view sequence) {
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
    };
    switch (sequence.size()) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
    }
}

bool is_escaped_byte(char32_t point) {
    return point >= ESCAPED_BYTE_BASE + 0x80 && point <= ESCAPED_BYTE_BASE + 0xFF;
}

bool is_control(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

void append_point(QString& text, char32_t point) {
    if (QChar::requiresSurrogates(point)) {
        text.append(QChar(QChar::highSurrogate(point)));
        text.append(QChar(QChar::lowSurrogate(point)));
    } else {
        text.append(QChar(static_cast<char16_t>(point)));
    }
}

} // namespace

std::u32string code_points(std::string_view bytes) {
    std::u32string points;
    points.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = sequence_length(bytes);
        if (length == 0) {
            points.push_back(ESCAPED_BYTE_BASE + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
        } else {
            points.push_back(decode(bytes.substr(0, length)));
            bytes.remove_prefix(length);
        }
    }
    return points;
}

QString display_text(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char32_t point : code_points(bytes)) {
        if (point == U'\n') {
            text.append(QStringLiteral("\\n"));
        } else if (point == U'\t') {
            text.append(QStringLiteral("\\t"));
        } else if (is_control(point)) {
            text.append(QStringLiteral("\\x"));
            text.append(QLatin1Char(HEX[point >> 4]));
            text.append(QLatin1Char(HEX[point & 0xF]));
        } else if (is_escaped_byte(point)) {
            text.append(QChar(static_cast<char16_t>(REPLACEMENT)));
        } else {
            append_point(text, point);
        }
    }
    return text;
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

} // namespace vazere
