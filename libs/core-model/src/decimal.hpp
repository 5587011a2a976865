#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fennory::core {

// Drops one leading "+" that is followed by something from_chars reads
// (from_chars itself takes only "-").
inline std::string_view without_plus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

// Optional sign, digits, optional fraction and exponent; the whole text.
inline std::optional<double> read_decimal(std::string_view text) {
    text = without_plus(text);
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !((digits[0] >= '0' && digits[0] <= '9') || digits[0] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Optional sign and decimal digits only; the whole text.
inline std::optional<std::int64_t> read_decimal_integer(std::string_view text) {
    text = without_plus(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace fennory::core
