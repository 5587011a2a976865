#pragma once

// Hexadecimal digits, either case, as colours, escapes and percent
// encoding write them.

namespace fennory::text {

// The digit's value, or -1 when `c` is not a hexadecimal digit.
constexpr int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace fennory::text
