#pragma once

// UTF-8 as every library reads and writes it. Well-formed means the
// Unicode definition: no overlong forms, no surrogates, nothing above
// U+10FFFF. Where bytes are ill-formed, the maximal ill-formed subpart
// (Unicode's "substitution of maximal subparts") tells how far one
// replacement reaches, so every reader mends the same bytes the same way.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fennory::text {

// Length of the well-formed sequence at `p` (1 to 4), or minus the length
// of its maximal ill-formed subpart (at least 1), which a truncated
// sequence at `end` also is. `p` must be before `end`.
constexpr int utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80) return 1;
    int need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        if (end - p <= k) return -k;
        if (p[k] < low || p[k] > high) return -k;
        low = 0x80;
        high = 0xBF;
    }
    return need + 1;
}

inline int utf8_sequence(std::string_view text, std::size_t at) {
    const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
    return utf8_sequence(data + at, data + text.size());
}

// Whether `byte` can start a multi-byte sequence.
constexpr bool is_utf8_lead(unsigned char byte) {
    return byte >= 0xC2 && byte <= 0xF4;
}

// Length of the well-formed sequence at `p` with its scalar value in
// `code_point`, or 0 when the bytes there are not one.
constexpr std::size_t decode_utf8(const unsigned char* p, const unsigned char* end,
                                  char32_t& code_point) {
    const int length = utf8_sequence(p, end);
    if (length <= 0) return 0;
    switch (length) {
    case 1:
        code_point = p[0];
        break;
    case 2:
        code_point = (char32_t{p[0]} & 0x1F) << 6 | (p[1] & 0x3F);
        break;
    case 3:
        code_point = (char32_t{p[0]} & 0x0F) << 12 | (char32_t{p[1]} & 0x3F) << 6 | (p[2] & 0x3F);
        break;
    default:
        code_point = (char32_t{p[0]} & 0x07) << 18 | (char32_t{p[1]} & 0x3F) << 12 |
                     (char32_t{p[2]} & 0x3F) << 6 | (p[3] & 0x3F);
        break;
    }
    return static_cast<std::size_t>(length);
}

// Writes the UTF-8 form of the scalar value `c` (at most 4 bytes) to
// `out`; gives its length.
constexpr std::size_t encode_utf8(char32_t c, char* out) {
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
    out.append(bytes, encode_utf8(c, bytes));
}

// Of eight bytes read as one word, masked to their high bits (not all
// clear), the index of the first byte in memory with its high bit set.
constexpr int first_high_byte(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(high) / 8;
    else
        return std::countl_zero(high) / 8;
}

// Whether the whole text is well-formed. Nearly all text is mostly ASCII,
// and text beyond it mostly ASCII between its characters: sixteen bytes
// are looked at once, and the scan jumps straight to the first byte above
// ASCII among them, so that only those are checked one sequence at a time.
inline bool is_valid_utf8(std::string_view text) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        if (end - p >= 16) {
            std::uint64_t words[2];
            std::memcpy(words, p, sizeof words);
            const std::uint64_t first = words[0] & high_bits;
            const std::uint64_t second = words[1] & high_bits;
            if ((first | second) == 0) {
                p += 16;
                continue;
            }
            p += first != 0 ? first_high_byte(first) : 8 + first_high_byte(second);
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = utf8_sequence(p, end);
        if (length <= 0) return false;
        p += length;
    }
    return true;
}

// The text with each maximal ill-formed subpart replaced by U+FFFD.
inline std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const int n = utf8_sequence(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            out.append("\xEF\xBF\xBD");
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

constexpr bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Number of scalar values in well-formed text: every byte that is not a
// continuation byte starts one.
// Run lengths are counted on every edit, so eight bytes are counted at once.
inline std::size_t scalar_count(std::string_view text) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    std::size_t continuations = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        // A continuation byte has its high bit set and the next one clear;
        // the multiply sums the eight flags into the top byte.
        const std::uint64_t flags = (word & ~(word << 1) & high_bits) >> 7;
        continuations += (flags * 0x0101010101010101) >> 56;
    }
    for (; at < text.size(); ++at)
        continuations += is_utf8_continuation(text[at]) ? 1 : 0;
    return text.size() - continuations;
}

// Byte offset of the scalar value at index `scalars` (the text's size when
// it has no more).
// Every replacement looks its place up, so eight ASCII bytes, eight scalar
// values, are passed at once.
inline std::size_t scalar_offset(std::string_view text, std::size_t scalars) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    std::size_t i = 0;
    for (; scalars >= 8 && i + 8 <= text.size(); i += 8, scalars -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & high_bits) != 0) break;
    }
    for (; i < text.size(); ++i) {
        if (is_utf8_continuation(text[i])) continue;
        if (scalars == 0) return i;
        --scalars;
    }
    return text.size();
}

} // namespace fennory::text
