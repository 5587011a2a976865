#pragma once

// Ready-made list levels: the named presets a new list is made from, and the
// default bulleted and numbered instances. Pure builders.

#include "fennory/model/records/numbering.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace fennory::model {

// Values 0 to 13 are single levels, 14 to 20 nine-level outlines.
enum class ListPreset : std::uint8_t {
    decimal,
    decimalParen,
    upperRoman,
    upperLetter,
    lowerLetterParen,
    lowerLetter,
    lowerRoman,
    bulletDisc,
    bulletCircle,
    bulletSquare,
    bulletArrow,
    bulletCheck,
    bulletDiamond,
    bulletDash,
    outlineParen,
    outlineDecimal,
    outlineBullets,
    articleSection,
    headingDecimal,
    headingOutline,
    headingChapter,
};

// The level of a single-level preset at a level index (above 8 acts as 8);
// none for the outline presets.
std::optional<Level> preset_level(ListPreset preset, std::uint8_t level);

// The nine levels of an outline preset; none for the single-level presets.
std::optional<std::vector<Level>> preset_outline_levels(ListPreset preset);

// Self-contained instances with nine levels: bullets "•", "o", "▪" in turn,
// or numbers decimal, lower letter, lower roman in turn.
NumberingDef bullet_list_instance(std::uint32_t numId);
NumberingDef numbered_list_instance(std::uint32_t numId);

} // namespace fennory::model
