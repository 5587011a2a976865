#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::core {

struct Base64Error {
    enum class Kind : std::uint8_t { bad_length, bad_character, bad_padding };

    Kind kind = Kind::bad_length;
    // The input length (bad_length) or the byte offset (bad_character).
    std::size_t value = 0;

    bool operator==(const Base64Error&) const = default;
};

std::string display_base64_error(const Base64Error& error);

// Standard alphabet with "=" padding and no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: length a multiple of 4, padding only at the end of the last group,
// no white space. Leftover low bits of the last symbol are ignored.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, Base64Error>
base64_decode(std::string_view text);

} // namespace fennory::core
