#include "vazere_scanner.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vazere {

namespace {

constexpr std::array<const char*, 5> UNITS{"B", "KB", "MB", "GB", "TB"};

} // namespace

std::string VazereScanner::format_size(std::uint64_t size_bytes) {
    if (size_bytes == 0) {
        return "0B";
    }
    const auto size = static_cast<double>(size_bytes);
    // Up to 1024^5 - 4 bytes this is the largest power of 1024 not above the size; from there on
    // the quotient reaches 5 and there is no larger unit, so the value grows in "TB".
    const double exponent = std::floor(std::log(size) / std::log(1024.0));
    const int index = exponent >= 4.0 ? 4 : static_cast<int>(exponent);
    const double value = std::ldexp(size, -10 * index); // exact: a power of two

    // to_chars rounds the exact binary value to nearest, ties to even, like glibc's "%.2f", but
    // never writes the locale's decimal comma. 2^64 needs 20 digits, so the buffer always fits.
    std::array<char, 32> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2);
    std::string text(digits.data(), written.ptr);
    if (text.back() == '0') {
        text.pop_back();
    }
    text += ' ';
    text += UNITS[static_cast<std::size_t>(index)];
    return text;
}

} // namespace vazere
