#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace fennory::core {

// The order is the index into a FontScheme.
enum class ThemeFontSlot : std::uint8_t {
    majorLatin,
    minorLatin,
    majorEastAsian,
    minorEastAsian,
    majorComplexScript,
    minorComplexScript,
};

inline constexpr std::size_t theme_font_slot_count = 6;

struct NamedFont {
    std::string name;

    bool operator==(const NamedFont&) const = default;
};

struct ThemeFont {
    ThemeFontSlot slot = ThemeFontSlot::minorLatin;

    bool operator==(const ThemeFont&) const = default;
};

// A font by name, or by a slot of the theme's font scheme. Equality: same
// kind, then names byte for byte or the same slot.
using FontFace = std::variant<NamedFont, ThemeFont>;

struct FontScheme {
    std::string name;
    // One typeface per ThemeFontSlot; a slot may be empty.
    std::array<std::string, theme_font_slot_count> typefaces;

    [[nodiscard]] const std::string& typeface(ThemeFontSlot slot) const {
        return typefaces[static_cast<std::size_t>(slot)];
    }

    bool operator==(const FontScheme&) const = default;
};

// "Office": major Latin "Calibri Light", minor Latin "Calibri", the rest empty.
FontScheme default_font_scheme();

} // namespace fennory::core
