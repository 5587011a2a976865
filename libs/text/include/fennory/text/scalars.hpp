#pragma once

// Text as a sequence of Unicode scalar values, for code that indexes
// characters (offsets of the editing engine count scalars, not bytes).
// Decoding never fails: a byte that starts no well-formed sequence becomes
// U+FFFD, so outside text cannot make an index disagree with the count.

#include "fennory/text/utf8.hpp"

#include <string>
#include <string_view>

namespace fennory::text {

inline std::u32string decode_scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(p, end, c);
        out.push_back(length ? c : U'\uFFFD');
        p += length ? length : 1;
    }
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
