#pragma once

// Unicode character properties the document operations need beyond libs/text.

#include <cstddef>
#include <string>
#include <string_view>

namespace fennory::model {

// The full Unicode lower-case mapping, character by character (no
// context-dependent rules). Bytes that are not UTF-8 are copied unchanged.
std::string unicode_lowercase(std::string_view text);

// True when the text holds a letter or a number (general categories L*,
// Nd, Nl, No).
bool has_letter_or_digit(std::string_view text);

// The byte length of the white-space character (Unicode White_Space) that
// starts at `i`, or 0 when none does.
std::size_t white_space_length(std::string_view text, std::size_t i);

} // namespace fennory::model
