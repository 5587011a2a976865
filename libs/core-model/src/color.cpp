/*
 * Parses and prints hex colours, maps scheme colour names to theme slots, and resolves a colour to
 * plain RGB. A theme colour is resolved by looking up its slot in the scheme and passing the
 * result with its tint to adjust_lightness. That function converts to hue, saturation and
 * lightness, moves the lightness and converts back, one channel at a time. The functions share no
 * mutable state, so calls need no particular order.
 */
#include "fennory/core/color.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fennory::core {
namespace {

using fennory::text::hex_digit_value;

// Both characters must already be known to be hex digits, since hex_digit_value is negative for
// others. "8F" gives 8 * 16 + 15 = 143.
std::uint8_t hex_pair(std::string_view digits, std::size_t at) {
    return static_cast<std::uint8_t>(hex_digit_value(digits[at]) * 16 +
                                     hex_digit_value(digits[at + 1]));
}

// Remainder in [0, 1), as fmod gives it, lifted when negative.
double frac(double x) {
    const double r = std::fmod(x, 1.0);
    return r < 0 ? r + 1.0 : r;
}

// The clamp must come before the cast, because converting an out-of-range double to a byte is
// undefined. 0.5 gives 127.5, which rounds to 128.
std::uint8_t channel_byte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::round(value * 255.0), 0.0, 255.0));
}

// One channel from the lowest level m1, the highest level m2 and a hue in turns. The level climbs
// during the first sixth, holds m2 up to one half, falls until two thirds and then stays at m1.
// Callers shift the hue by a third for red and blue, and frac wraps the result.
double hue_channel(double m1, double m2, double hue) {
    const double y = frac(hue);
    if (y < 1.0 / 6.0) return ((m2 - m1) * y) * 6.0 + m1;
    if (y < 0.5) return m2;
    if (y < 2.0 / 3.0) return ((2.0 / 3.0 - y) * (m2 - m1)) * 6.0 + m1;
    return m1;
}

} // namespace

std::string display_hex_color_error(const HexColorError& error) {
    if (error.kind == HexColorError::Kind::invalid_length) {
        return "invalid hex color length " + std::to_string(error.length) + " in " + error.text +
               ": expected 6 or 8 hex digits";
    }
    return "invalid character in hex color " + error.text;
}

std::expected<Rgb, HexColorError> parse_hex_color(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    // Characters are checked before the length, so "#12G" is reported as an invalid character.
    // hex_pair relies on this check.
    if (std::ranges::any_of(digits, [](char c) { return hex_digit_value(c) < 0; })) {
        return std::unexpected(
            HexColorError{HexColorError::Kind::invalid_character, std::string(text), 0});
    }
    // Of eight digits the leading pair is ignored: "80FF0000" reads as FF0000. The length reported
    // on failure does not count a leading '#', so "#FFF" gives 3.
    if (digits.size() == 8)
        digits.remove_prefix(2);
    else if (digits.size() != 6) {
        return std::unexpected(
            HexColorError{HexColorError::Kind::invalid_length, std::string(text), digits.size()});
    }
    return Rgb{hex_pair(digits, 0), hex_pair(digits, 2), hex_pair(digits, 4)};
}

// Six upper-case digits with leading zeros and no '#': 0, 10, 255 becomes "000AFF", which
// parse_hex_color reads back unchanged.
std::string rgb_hex(Rgb rgb) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out(6, '0');
    const std::uint8_t bytes[] = {rgb.red, rgb.green, rgb.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

// The match is exact and case-sensitive. The tx and bg names are fixed aliases of dk and lt, so
// two names can share one slot.
std::optional<ThemeColorSlot> scheme_slot_from_name(std::string_view name) {
    static constexpr std::pair<std::string_view, ThemeColorSlot> names[] = {
        {"dk1", ThemeColorSlot::dark1},       {"tx1", ThemeColorSlot::dark1},
        {"lt1", ThemeColorSlot::light1},      {"bg1", ThemeColorSlot::light1},
        {"dk2", ThemeColorSlot::dark2},       {"tx2", ThemeColorSlot::dark2},
        {"lt2", ThemeColorSlot::light2},      {"bg2", ThemeColorSlot::light2},
        {"accent1", ThemeColorSlot::accent1}, {"accent2", ThemeColorSlot::accent2},
        {"accent3", ThemeColorSlot::accent3}, {"accent4", ThemeColorSlot::accent4},
        {"accent5", ThemeColorSlot::accent5}, {"accent6", ThemeColorSlot::accent6},
        {"hlink", ThemeColorSlot::hyperlink}, {"folHlink", ThemeColorSlot::followedHyperlink},
    };
    for (const auto& [text, slot] : names) {
        if (text == name) return slot;
    }
    return std::nullopt;
}

Rgb adjust_lightness(Rgb rgb, double tint) {
    // A zero tint returns the exact bytes without a round trip through floating point. NaN has to
    // leave here, as clamp would let it through to the byte conversion.
    if (tint == 0.0 || std::isnan(tint)) return rgb;
    const double r = rgb.red / 255.0;
    const double g = rgb.green / 255.0;
    const double b = rgb.blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = 0.5 * (max + min);
    double hue = 0.0;
    double saturation = 0.0;
    // A grey has no spread, and d would be a zero divisor; its saturation stays 0 and its hue is
    // not used.
    if (max != min) {
        const double d = max - min;
        saturation = lightness <= 0.5 ? d / (max + min) : d / ((2.0 - max) - min);
        const double rc = (max - r) / d;
        const double gc = (max - g) / d;
        const double bc = (max - b) / d;
        // Hue in sixths of a turn, starting from 0, 2 or 4 for red, green or blue as the strongest
        // channel. Pure green gives 2 + 1 - 1 = 2, a third of a turn. Reds that lean to blue come
        // out negative, which frac lifts.
        const double h = r == max ? bc - gc : g == max ? (2.0 + rc) - bc : (4.0 + gc) - rc;
        hue = frac(h / 6.0);
    }
    const double t = std::clamp(tint, -1.0, 1.0);
    // A negative tint scales lightness towards 0 and a positive one moves it towards 1. From 0.5,
    // a tint of -0.25 gives 0.375 and 0.4 gives 0.7.
    const double adjusted =
        std::clamp(t < 0 ? (t + 1.0) * lightness : (1.0 - t) * lightness + t, 0.0, 1.0);
    if (saturation == 0.0) {
        const std::uint8_t grey = channel_byte(adjusted);
        return Rgb{grey, grey, grey};
    }
    // m1 and m2 average to the adjusted lightness. Pure red with tint 0.5 has lightness 0.75, m2 =
    // 1 and m1 = 0.5, hence FF8080.
    const double m2 = adjusted <= 0.5 ? (saturation + 1.0) * adjusted
                                      : (saturation + adjusted) - saturation * adjusted;
    const double m1 = (adjusted + adjusted) - m2;
    return Rgb{channel_byte(hue_channel(m1, m2, hue + 1.0 / 3.0)),
               channel_byte(hue_channel(m1, m2, hue)),
               channel_byte(hue_channel(m1, m2, hue - 1.0 / 3.0))};
}

Rgb color_to_rgb(const Color& color, const ColorScheme& scheme, Rgb fallback) {
    if (const auto* rgb = std::get_if<Rgb>(&color)) return *rgb;
    if (const auto* theme = std::get_if<ThemeColor>(&color)) {
        return adjust_lightness(scheme.color(theme->slot), theme->tint);
    }
    return fallback;
}

ColorScheme default_theme_colors() {
    return ColorScheme{"Office",
                       {Rgb{0x00, 0x00, 0x00}, Rgb{0xFF, 0xFF, 0xFF}, Rgb{0x44, 0x54, 0x6A},
                        Rgb{0xE7, 0xE6, 0xE6}, Rgb{0x44, 0x72, 0xC4}, Rgb{0xED, 0x7D, 0x31},
                        Rgb{0xA5, 0xA5, 0xA5}, Rgb{0xFF, 0xC0, 0x00}, Rgb{0x5B, 0x9B, 0xD5},
                        Rgb{0x70, 0xAD, 0x47}, Rgb{0x05, 0x63, 0xC1}, Rgb{0x95, 0x4F, 0x72}}};
}

} // namespace fennory::core
