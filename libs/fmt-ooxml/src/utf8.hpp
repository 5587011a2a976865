/*
 * Decodes, encodes and checks UTF-8, and tells which code points XML allows. The rules for a
 * well-formed sequence sit in the decoder; the whole-text check advances by the length it returns,
 * so the two agree on what is valid. The encoder trusts its caller to pass a real code point.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fennory::ooxml::detail {

// Length of the well-formed UTF-8 sequence at `p` (1 to 4) with its code
// point in `code_point`, or 0 when the bytes there are not one.
inline std::size_t decode_utf8(const unsigned char* p, const unsigned char* end,
                               char32_t& code_point) {
    // Needs `p < end`, as the first byte is read before any length check.
    const unsigned char lead = *p;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and F5 upwards would pass 0x10FFFF. Those and
    // stray continuation bytes (80 to BF) end in the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Catches a sequence cut off by the end of the input before the loop would read past it.
    if (static_cast<std::size_t>(end - p) < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (p[i] & 0x3F);
    }
    // `minimum` rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800. The lead byte alone
    // cannot rule out surrogates (ED A0 80 is 0xD800) or values past the limit (F4 90 80 80 is
    // 0x110000).
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return length;
}

// Writes the UTF-8 form of `c` (at most 4 bytes) to `out`; gives its length.
inline std::size_t encode_utf8(char32_t c, char* out) {
    // Surrogates and values above 0x10FFFF are not turned away here, and no terminator is written.
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

inline void append_utf8(std::string& out, char32_t c) {
    char bytes[4];
    // The call that fills `bytes` is an argument, so it finishes before `append` reads them.
    out.append(bytes, encode_utf8(c, bytes));
}

inline bool is_xml_char(char32_t c) {
    // Leaves out the other control characters below 0x20, the surrogates, U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

inline bool is_valid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, sizeof word);
            // No high bit set means eight ASCII bytes, whatever the byte order. The copy through
            // memcpy allows `p` to be unaligned.
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t code_point = 0;
        const std::size_t length = decode_utf8(p, end, code_point);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

} // namespace fennory::ooxml::detail
