#pragma once

// Hexadecimal digits, either case, as colours, escapes and percent
// encoding write them.

#include "fennory/text/ascii.hpp"

#include <string>
#include <string_view>

namespace fennory::text {

// The digit's value, or -1 when `c` is not a hexadecimal digit.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-encoding (RFC 3986): the unreserved characters (ASCII letters,
// digits and "-._~") and those of `kept` stay, every other byte becomes "%"
// and two upper-case digits.
inline std::string percent_encode(std::string_view text, std::string_view kept = {}) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' ||
            c == '~' || kept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 15]);
        }
    }
    return out;
}

} // namespace fennory::text
