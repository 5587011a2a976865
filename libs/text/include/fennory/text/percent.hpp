#pragma once

// Percent-encoding (RFC 3986) as addresses, file URLs and link targets
// write it. Decoding knows only "%XY": "+" stays "+", as it means a space
// in form data alone.

#include "fennory/text/ascii.hpp"
#include "fennory/text/hex.hpp"
#include "fennory/text/utf8.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::text {

// The unreserved characters (ASCII letters, digits and "-._~") and those
// of `kept` stay, every other byte becomes "%" and two upper-case digits.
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

// The byte of the escape at `at`: a "%" and two hexadecimal digits of
// either case; -1 when none starts there.
constexpr int percent_escape_at(std::string_view text, std::size_t at) {
    if (text[at] != '%' || at + 2 >= text.size()) return -1;
    const int high = hex_digit_value(text[at + 1]);
    const int low = hex_digit_value(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Every escape replaced by its byte, every other byte ("%zz", a trailing
// "%4") kept; the bytes read as UTF-8, each invalid sequence becoming
// U+FFFD. Never fails.
inline std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = percent_escape_at(text, i);
        bytes.push_back(byte < 0 ? text[i] : static_cast<char>(byte));
        if (byte >= 0) i += 2;
    }
    return utf8_lossy(bytes);
}

// The bytes the text encodes, as they are (not mended into UTF-8); none
// when a "%" starts no escape, for addresses where that means the text is
// not one.
inline std::optional<std::string> percent_decode_strict(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        const int byte = percent_escape_at(text, i);
        if (byte < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(byte));
        i += 2;
    }
    return bytes;
}

} // namespace fennory::text
