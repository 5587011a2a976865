#pragma once

#include <cstdint>

namespace fennory::json::detail {

// Whether any of eight bytes is a control, '"' or '\\': the bytes a string
// literal must escape (checked a whole word at a time).
inline bool word_needs_escape(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
    return (has_zero(word ^ (ones * '"')) | has_zero(word ^ (ones * '\\')) | below_space) != 0;
}

// Whether any of eight bytes is outside ASCII.
inline bool word_has_high_bytes(std::uint64_t word) {
    return (word & 0x8080808080808080ULL) != 0;
}

} // namespace fennory::json::detail
