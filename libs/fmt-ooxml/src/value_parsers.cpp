#include "fennory/ooxml/xml.hpp"
#include "utf8.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace fennory::ooxml {
namespace {

bool is_unicode_space(char32_t c) {
    return (c >= 0x9 && c <= 0xD) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim(std::string_view text) {
    // Leading: decode forward. Trailing: step back to each sequence's start.
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const auto* front = begin;
    while (front < end) {
        char32_t c = 0;
        const std::size_t length = detail::decode_utf8(front, end, c);
        if (length == 0 || !is_unicode_space(c)) break;
        front += length;
    }
    const auto* back = end;
    while (back > front) {
        const auto* start = back - 1;
        while (start > front && (*start & 0xC0) == 0x80)
            --start;
        char32_t c = 0;
        if (detail::decode_utf8(start, back, c) != static_cast<std::size_t>(back - start) ||
            !is_unicode_space(c))
            break;
        back = start;
    }
    return {reinterpret_cast<const char*>(front), static_cast<std::size_t>(back - front)};
}

template <class Integer>
std::optional<Integer> parse_whole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Integer value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A decimal floating-point number: optional sign, digits with an optional
// fraction, optional exponent. Words for infinity and NaN are not finite
// and so are never wanted by the callers.
std::optional<double> parse_finite_decimal(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<bool> parse_on_off(std::string_view text) {
    text = trim(text);
    if (text == "1" || text == "on" || text == "true") return true;
    if (text == "0" || text == "off" || text == "false") return false;
    return std::nullopt;
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
    text = trim(text);
    const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    if (all_digits(digits)) {
        if (auto value = parse_whole<std::uint32_t>(digits)) return value;
    }
    const auto number = parse_finite_decimal(text);
    // Minus zero compares equal to zero, so it passes.
    if (!number || *number < 0.0 || *number > 4294967295.0) return std::nullopt;
    return static_cast<std::uint32_t>(std::round(*number));
}

std::optional<std::int64_t> parse_decimal_i64(std::string_view text) {
    text = trim(text);
    const std::string_view digits =
        text.starts_with('+') || text.starts_with('-') ? text.substr(1) : text;
    if (all_digits(digits)) {
        // from_chars takes "-" but not "+".
        if (auto value = parse_whole<std::int64_t>(text.starts_with('+') ? digits : text))
            return value;
    }
    const auto number = parse_finite_decimal(text);
    if (!number || std::fabs(*number) > 9e15) return std::nullopt;
    return static_cast<std::int64_t>(std::round(*number));
}

} // namespace fennory::ooxml
