#pragma once

// Rules on style names shared by the catalogue, the style operations and
// the heading levels.

#include "fennory/text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::model::detail {

// Upper-cases the first letter of every piece between single spaces; runs of
// spaces and empty pieces survive ("footnote text" gives "Footnote Text").
std::string title_cased(std::string_view name);

enum class LetterCase : bool { exact, ignore_ascii };

// d when `text` is `prefix` followed by exactly one digit d from 1 to 9
// ("Heading3", "toc 7").
inline std::optional<std::uint8_t>
digit_after_prefix(std::string_view text, std::string_view prefix, LetterCase letter_case) {
    if (text.size() != prefix.size() + 1) return std::nullopt;
    const std::string_view head = text.substr(0, prefix.size());
    if (letter_case == LetterCase::exact ? head != prefix
                                         : !fennory::text::equals_ignoring_ascii_case(head, prefix))
        return std::nullopt;
    const char digit = text.back();
    if (digit < '1' || digit > '9') return std::nullopt;
    return static_cast<std::uint8_t>(digit - '0');
}

} // namespace fennory::model::detail
