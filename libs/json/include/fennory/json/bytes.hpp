#pragma once

// Word-at-a-time byte tests of the JSON reader and writer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fennory::json::detail {

inline constexpr std::uint64_t ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t highs = 0x8080808080808080ULL;
inline constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;

inline std::uint64_t load_word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The high bit of every byte of `word` that is below `limit` (at most 0x80),
// exactly: no carry crosses from one byte into the next.
inline std::uint64_t bytes_below(std::uint64_t word, unsigned limit) {
    return ~(((word & lows) + ones * (0x80 - limit)) | word) & highs;
}

// The high bit of every byte of `word` equal to `byte`, exactly.
inline std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
    return bytes_below(word ^ (ones * byte), 1);
}

// The high bit of every byte a string literal must escape: a control, '"' or '\\'.
inline std::uint64_t escape_bytes(std::uint64_t word) {
    return bytes_below(word, 0x20) | bytes_equal(word, '"') | bytes_equal(word, '\\');
}

// The high bit of every byte a string reader must look at: those above
// and the bytes of multi-byte UTF-8 sequences.
inline std::uint64_t string_stops(std::uint64_t word) {
    return escape_bytes(word) | (word & highs);
}

// The index (0 to 7, in memory order) of the first byte flagged in a
// non-zero mask of high bits.
inline std::size_t first_flagged(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
}

// The first `count` bytes (at most 7) of `word` in memory order, the rest zero.
inline std::uint64_t first_bytes(std::uint64_t word, std::size_t count) {
    const std::uint64_t keep = (std::uint64_t{1} << (8 * count)) - 1;
    if constexpr (std::endian::native == std::endian::little) {
        return word & keep;
    } else {
        return word & ~(~std::uint64_t{0} >> (8 * count));
    }
}

// The first 8 bytes of a text as load_word and first_bytes give them.
constexpr std::uint64_t short_word(std::string_view text) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
        const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]));
        word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
    }
    return word;
}

} // namespace fennory::json::detail
