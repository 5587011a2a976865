/*
 * Reads switches and whole numbers from text, with no value for what does not parse. The number
 * parsers trim white space, try an exact integer read for plain digits, and otherwise read a
 * floating-point number and round it.
 */
#include "fennory/ooxml/xml.hpp"
#include "fennory/text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace fennory::ooxml {
namespace {

bool all_digits(std::string_view text) {
    // Without this, a lone "+" would count as digits once its sign is removed.
    if (text.empty()) return false;
    for (const char c : text)
        if (!fennory::text::is_ascii_digit(c)) return false;
    return true;
}

} // namespace

std::optional<bool> parse_on_off(std::string_view text) {
    text = fennory::text::trim_white_space(text);
    // Case matters: "True" gives no value, which callers can tell apart from false.
    if (text == "1" || text == "on" || text == "true") return true;
    if (text == "0" || text == "off" || text == "false") return false;
    return std::nullopt;
}

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
    text = fennory::text::trim_white_space(text);
    const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    if (all_digits(digits)) {
        if (auto value = fennory::text::read_decimal_integer<std::uint32_t>(digits)) return value;
    }
    const auto number = fennory::text::read_decimal(text);
    // Minus zero compares equal to zero, so it passes.
    if (!number || *number < 0.0 || *number > 4294967295.0) return std::nullopt;
    // The range test above comes first because casting an out-of-range double is undefined. Halves
    // round away from zero, so 2.5 becomes 3.
    return static_cast<std::uint32_t>(std::round(*number));
}

std::optional<std::int64_t> parse_decimal_i64(std::string_view text) {
    text = fennory::text::trim_white_space(text);
    const std::string_view digits =
        text.starts_with('+') || text.starts_with('-') ? text.substr(1) : text;
    if (all_digits(digits)) {
        // Passes `text` and not `digits`, so that the minus of "-5" is kept.
        if (auto value = fennory::text::read_decimal_integer<std::int64_t>(text)) return value;
    }
    const auto number = fennory::text::read_decimal(text);
    // 9e15 lies just below 2^53, up to which a double holds every integer exactly; larger values
    // can come only from the exact read above.
    if (!number || std::fabs(*number) > 9e15) return std::nullopt;
    return static_cast<std::int64_t>(std::round(*number));
}

} // namespace fennory::ooxml
