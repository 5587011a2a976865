/*
 * Lower-cases UTF-8 text and tests it for letters, numbers and white space, one scalar at a time.
 * decode_at reads a scalar and covering finds its table entry by binary search, so the generated
 * tables must be sorted by `first` and their ranges must not overlap. Malformed bytes are stepped
 * over singly: lower-casing copies them, and the tests take them as no match.
 */
#include "unicode_case.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <cstdint>

namespace fennory::model {

using fennory::text::append_utf8;
using fennory::text::decode_utf8;
using fennory::text::fold_ascii;
using fennory::text::is_white_space;
namespace {

// Every `stride`-th scalar from `first` on maps by adding `delta`. With first 0x100, stride 2 and
// delta 1, 0x102 becomes 0x103, while 0x103 leaves remainder 1 and is copied. A stride of 0 would
// divide by zero.
struct LowerRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

constexpr LowerRun lower_runs[] = {
#include "generated/lowercase_table.inc"
};

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range alphanumeric_ranges[] = {
#include "generated/alphanumeric_table.inc"
};

// Decodes one scalar at `i`; on a malformed sequence gives none and a
// length of 1 so the byte is copied as it is.
struct Decoded {
    char32_t scalar;
    std::size_t length;
    bool valid;
};

Decoded decode_at(std::string_view s, std::size_t i) {
    const auto* const data = reinterpret_cast<const unsigned char*>(s.data());
    char32_t scalar = 0;
    const std::size_t length = decode_utf8(data + i, data + s.size(), scalar);
    // A step of 0 would hold the callers' loops at one byte for ever.
    if (length == 0) return {0, 1, false};
    return {scalar, length, true};
}

// The last entry whose `first` is not above `c`, or null.
template <class Entry, std::size_t N>
const Entry* covering(const Entry (&table)[N], char32_t c) {
    const Entry* after =
        std::upper_bound(std::begin(table), std::end(table), c,
                         [](char32_t value, const Entry& entry) { return value < entry.first; });
    if (after == std::begin(table)) return nullptr;
    const Entry* entry = after - 1;
    return c <= entry->last ? entry : nullptr;
}

void append_lowercase(std::string& out, char32_t c) {
    // U+0130 becomes two scalars, i and the combining dot U+0307, which a single delta cannot
    // express.
    if (c == 0x130) {
        out += "i\xCC\x87";
        return;
    }
    if (const LowerRun* run = covering(lower_runs, c); run && (c - run->first) % run->stride == 0) {
        append_utf8(out, static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta));
        return;
    }
    append_utf8(out, c);
}

} // namespace

std::string unicode_lowercase(std::string_view text) {
    std::string out;
    // Only an estimate: U+0130 grows from two bytes to three.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += fold_ascii(static_cast<char>(lead));
            ++i;
            continue;
        }
        const Decoded decoded = decode_at(text, i);
        if (decoded.valid)
            append_lowercase(out, decoded.scalar);
        else
            out += text[i];
        i += decoded.length;
    }
    return out;
}

bool has_letter_or_digit(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = decode_at(text, i);
        if (decoded.valid && covering(alphanumeric_ranges, decoded.scalar) != nullptr) return true;
        i += decoded.length;
    }
    return false;
}

std::size_t white_space_length(std::string_view text, std::size_t i) {
    const Decoded decoded = decode_at(text, i);
    return decoded.valid && is_white_space(decoded.scalar) ? decoded.length : 0;
}

} // namespace fennory::model
