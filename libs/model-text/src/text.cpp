/*
 * Repairs, decodes, measures, trims and compares text held as UTF-8 bytes. One validator
 * classifies the sequence at a position; the lossy conversion uses it to replace bad bytes and the
 * trimming to stop at them. The counting functions look only at continuation bits and so expect
 * valid text.
 */
#include "fennory/model/text.hpp"

#include <algorithm>

namespace fennory::model {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at `i`, or the length of its
// maximal invalid subpart negated (at least -1).
int utf8_sequence(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    int need;
    // Narrowed bounds apply to the second byte only. They shut out overlong forms after E0 and F0,
    // surrogates after ED and values above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        need = 1;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else
        return -1;
    for (int k = 1; k <= need; ++k) {
        // The negated length covers the bytes that did fit: E2 82 at the end of the text gives -2,
        // while E2 41 gives -1, so that 41 is read again as a character of its own.
        if (i + k >= s.size()) return -k;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lo || b > hi) return -k;
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

} // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    // Only a first guess, as a single bad byte grows to three.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const int n = utf8_sequence(bytes, i);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += -n;
        }
    }
    return out;
}

// Escapes are turned into bytes first and checked as UTF-8 only at the end, since one character
// may take several: %C3%A9 is a single é. A percent sign without two hex digits stays as it is,
// and so does a plus sign.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi << 4 | lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return utf8_lossy(bytes);
}

std::size_t scalar_count(std::string_view text) {
    // Every byte that is not a continuation byte starts a scalar value.
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Turns a count of characters into a byte offset: in "aéb", 2 gives 3, because é takes two bytes.
// A count at or beyond the end gives the size of the text.
std::size_t scalar_offset(std::string_view text, std::size_t scalars) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (scalars == 0) return i;
        --scalars;
    }
    return text.size();
}

// The characters with the Unicode White_Space property, the no-break space U+00A0 included.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

namespace {

// The scalar value of the valid sequence of `n` bytes at `s`.
char32_t decode(std::string_view s, std::size_t i, int n) {
    // The masks drop the length bits of each byte: E2 80 89 gives 2 << 12 | 0 << 6 | 9, which is
    // U+2009.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    switch (n) {
    case 1:
        return b(0);
    case 2:
        return (char32_t{b(0)} & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (char32_t{b(0)} & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (char32_t{b(0)} & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 |
               (b(3) & 0x3F);
    }
}

// Start of the scalar value that ends at `end` (exclusive).
std::size_t previous_start(std::string_view s, std::size_t end) {
    // The end must be greater than 0, or this wraps. The search goes back four bytes at most and
    // may land on a malformed start, so the caller validates the result.
    std::size_t i = end - 1;
    while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

} // namespace

// Returns a view into the argument, which must outlive it. Text made only of white space gives an
// empty view.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const int n = utf8_sequence(text, begin);
        if (n <= 0 || !is_white_space(decode(text, begin, n))) break;
        begin += static_cast<std::size_t>(n);
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previous_start(text, end);
        const int n = utf8_sequence(text, start);
        // The sequence must end exactly at `end`; otherwise stray continuation bytes follow it,
        // and trimming stops there. The check on n comes first, as decode needs a valid length.
        if (n <= 0 || start + static_cast<std::size_t>(n) != end ||
            !is_white_space(decode(text, start, n)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// Folds only A to Z; bytes of other characters must match exactly, so É and é differ. Texts of
// different length are unequal.
bool ascii_iequals(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace fennory::model
