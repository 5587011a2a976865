#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The index (0 to 7, in memory order) of the first byte flagged in a
// non-zero mask of high bits.
inline std::size_t first_flagged(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
}

} // namespace fennory::json::detail
