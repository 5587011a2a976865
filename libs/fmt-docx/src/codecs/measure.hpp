#pragma once

// WordprocessingML measures as every codec reads them: a decimal number in
// twips, or with one of the units mm, cm, in, pt, pc, pi.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fennory::docx {

// Whole twips, rounded half away from zero; none when the text is no such
// measure or the value leaves the signed 32-bit range.
std::optional<std::int32_t> parse_measure_twips(std::string_view text);

} // namespace fennory::docx
