#include "unicode_case.hpp"

#include "fennory/model/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace fennory::model {
namespace {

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
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t scalar = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        scalar = lead & 0x07;
    } else {
        return {0, 1, false};
    }
    if (i + length > s.size()) return {0, 1, false};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0, 1, false};
        scalar = (scalar << 6) | (byte(i + k) & 0x3F);
    }
    constexpr std::array<char32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    if (scalar < least[length] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar < 0xE000))
        return {0, 1, false};
    return {scalar, length, true};
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + 32 : lead);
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
