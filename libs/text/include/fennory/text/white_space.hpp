#pragma once

// Unicode white space (the White_Space property), which documents and
// field instructions use beside ASCII spaces.

#include "fennory/text/utf8.hpp"

#include <cstddef>
#include <string_view>

namespace fennory::text {

constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The text without leading and trailing white space; ill-formed bytes end
// the trimming, as they are not white space.
inline std::string_view trim_white_space(std::string_view text) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = begin + text.size();
    const auto* front = begin;
    while (front < end) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(front, end, c);
        if (length == 0 || !is_white_space(c)) break;
        front += length;
    }
    const auto* back = end;
    while (back > front) {
        // A sequence is at most four bytes, so its start is at most three back.
        const auto* start = back - 1;
        while (start > front && back - start < 4 && (*start & 0xC0) == 0x80)
            --start;
        char32_t c = 0;
        if (decode_utf8(start, back, c) != static_cast<std::size_t>(back - start) ||
            !is_white_space(c))
            break;
        back = start;
    }
    return {reinterpret_cast<const char*>(front), static_cast<std::size_t>(back - front)};
}

} // namespace fennory::text
