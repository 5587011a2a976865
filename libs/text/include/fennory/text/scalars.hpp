#pragma once

// Text as a sequence of Unicode scalar values, for code that indexes
// characters (offsets of the editing engine count scalars, not bytes).
// Decoding never fails: a byte that starts no well-formed sequence becomes
// U+FFFD, so outside text cannot make an index disagree with the count.

#include "fennory/text/utf8.hpp"

#include <string>
#include <string_view>

namespace fennory::text {

// A text never holds more scalars than bytes: the room is taken once and
// written in place, an ASCII byte without a call.
inline std::u32string decode_scalars(std::string_view text) {
    std::u32string out;
    out.resize_and_overwrite(text.size(), [text](char32_t* scalars, std::size_t) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        std::size_t count = 0;
        while (p < end) {
            if (*p < 0x80) {
                scalars[count++] = *p++;
                continue;
            }
            char32_t c = 0;
            const std::size_t length = decode_utf8(p, end, c);
            scalars[count++] = length ? c : U'\uFFFD';
            p += length ? length : 1;
        }
        return count;
    });
    return out;
}

inline std::string encode_scalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (const char32_t c : scalars)
        append_utf8(out, c);
    return out;
}

} // namespace fennory::text
