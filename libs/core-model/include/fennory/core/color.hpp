#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fennory::core {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The order is the index into a ColorScheme.
enum class ThemeColorSlot : std::uint8_t {
    dark1,
    light1,
    dark2,
    light2,
    accent1,
    accent2,
    accent3,
    accent4,
    accent5,
    accent6,
    hyperlink,
    followedHyperlink,
};

inline constexpr std::size_t theme_color_slot_count = 12;

// Automatic colour: whoever resolves it supplies the default.
struct AutoColor {
    bool operator==(const AutoColor&) const = default;
};

// `tint` is a lightness adjustment in [-1, 1]: 0 the plain slot colour,
// negative darker (-1 black), positive lighter (1 white).
struct ThemeColor {
    ThemeColorSlot slot = ThemeColorSlot::dark1;
    double tint = 0.0;

    bool operator==(const ThemeColor&) const = default;
};

// Equality by value: same kind, then same bytes, or same slot and tint
// compared as doubles (NaN never equal, 0 equal to -0).
using Color = std::variant<AutoColor, Rgb, ThemeColor>;

struct ColorScheme {
    std::string name;
    std::array<Rgb, theme_color_slot_count> colors{};

    [[nodiscard]] Rgb color(ThemeColorSlot slot) const {
        return colors[static_cast<std::size_t>(slot)];
    }

    bool operator==(const ColorScheme&) const = default;
};

// Both kinds keep a copy of the whole input text as it was given.
struct HexColorError {
    enum class Kind : std::uint8_t { invalid_length, invalid_character };

    Kind kind = Kind::invalid_length;
    std::string text;
    // Number of characters after an optional leading "#" (invalid_length only).
    std::size_t length = 0;

    bool operator==(const HexColorError&) const = default;
};

std::string display_hex_color_error(const HexColorError& error);

// "#"? followed by six hex digits (RGB) or eight (alpha ignored, then RGB);
// upper and lower case alike, nothing trimmed.
[[nodiscard]] std::expected<Rgb, HexColorError> parse_hex_color(std::string_view text);

// Six upper-case hex digits, red first, no "#".
std::string rgb_hex(Rgb rgb);

// DrawingML scheme colour names ("dk1", "tx1", "accent3", "hlink", ...),
// case-sensitive; "phClr" and anything else give none.
std::optional<ThemeColorSlot> scheme_slot_from_name(std::string_view name);

// Lightness change in the HLS model; a tint of 0 or NaN returns the colour
// unchanged, an out-of-range tint is clamped to [-1, 1].
Rgb adjust_lightness(Rgb rgb, double tint);

// auto gives `fallback`; theme colours resolve against the scheme.
Rgb color_to_rgb(const Color& color, const ColorScheme& scheme, Rgb fallback);

// The built-in "Office" colour scheme.
ColorScheme default_theme_colors();

} // namespace fennory::core
