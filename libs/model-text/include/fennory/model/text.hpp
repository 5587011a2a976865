#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fennory::model {

// Replaces every "%" followed by two hex digits with the byte they encode,
// leaves everything else (a lone "%", "+") as it is, then mends the result
// into UTF-8 with U+FFFD for each invalid sequence.
std::string percent_decode(std::string_view text);

// Replaces each invalid UTF-8 sequence (maximal subpart) with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Number of Unicode scalar values in UTF-8 text.
std::size_t scalar_count(std::string_view text);

// Byte offset of the scalar value at index `scalars` (the text's size when
// it has no more).
std::size_t scalar_offset(std::string_view text, std::size_t scalars);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without leading and trailing Unicode white space.
std::string_view trim_white_space(std::string_view text);

// Equal when only ASCII letters differ in case; other bytes compare exactly.
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace fennory::model
