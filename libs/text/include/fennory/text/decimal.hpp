#pragma once

// Decimal number text as documents and instructions write it: an optional
// sign ("+" included, which from_chars alone refuses), and the whole text
// or nothing. Out-of-range values are refused, never clamped, and words
// for infinity and NaN are not numbers here.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fennory::text {

// Drops one leading "+" that is followed by something from_chars reads.
constexpr std::string_view without_plus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

namespace detail {

// Whether a number text that from_chars found out of range is too small
// (rather than too large) for a double: its first significant digit lies
// after the decimal point once the exponent is applied.
constexpr bool is_below_range(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    long long order = 0;
    bool seen_point = false;
    bool significant = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seen_point = true;
        } else if (!significant && text[i] == '0') {
            if (seen_point) --order;
        } else {
            significant = true;
            if (!seen_point) ++order;
        }
    }
    long long exponent = 0;
    bool negative = false;
    if (++i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size(); ++i)
        if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
    return order + (negative ? -exponent : exponent) <= 0;
}

} // namespace detail

// Optional sign, digits, optional fraction and exponent; a finite value.
// A value too small for a double reads as zero of its sign.
inline std::optional<double> read_decimal(std::string_view text) {
    text = without_plus(text);
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range && detail::is_below_range(text))
        return text.starts_with('-') ? -0.0 : 0.0;
    if (error != std::errc()) return std::nullopt;
    return value;
}

// Optional sign and decimal digits only, within the range of `Integer` (an
// unsigned type takes no "-").
template <class Integer = std::int64_t>
std::optional<Integer> read_decimal_integer(std::string_view text) {
    text = without_plus(text);
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace fennory::text
