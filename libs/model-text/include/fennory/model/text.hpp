#pragma once

#include <string>
#include <string_view>

namespace fennory::model {

// Replaces every "%" followed by two hex digits with the byte they encode,
// leaves everything else (a lone "%", "+") as it is, then mends the result
// into UTF-8 with U+FFFD for each invalid sequence.
std::string percent_decode(std::string_view text);

// Replaces each invalid UTF-8 sequence (maximal subpart) with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

} // namespace fennory::model
