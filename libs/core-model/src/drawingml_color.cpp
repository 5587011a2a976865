/*
 * Translates between DrawingML colour elements and the model's colours. Reading tries the holder's
 * child elements in turn and reduces a colour's modifiers to a single tint. For a literal colour
 * that tint is worked into the RGB bytes at once, while a scheme colour keeps its slot and tint
 * and so still follows the theme. Writing mirrors this: RGB goes out without modifiers, and a
 * theme tint is split into luminance modifiers that read back as the same tint to five decimals.
 */
#include "fennory/core/drawingml_color.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace fennory::core {
namespace {

using ooxml::XmlElement;

// Modifier values are whole numbers in units of 1/100000, so 75000 means 0.75.
constexpr double modifier_scale = 100000.0;

// The text/background aliases, never dk1/lt1, indexed by slot.
constexpr std::array<std::string_view, theme_color_slot_count> scheme_names = {
    "tx1",     "bg1",     "tx2",     "bg2",     "accent1", "accent2",
    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink",
};

// An unlisted name gives Rgb{} instead of a failure, so a prstClr that has a val yields a colour
// and ends the reader's search.
Rgb preset_color(std::string_view name) {
    static constexpr std::pair<std::string_view, Rgb> colors[] = {
        {"white", {0xFF, 0xFF, 0xFF}},  {"red", {0xFF, 0x00, 0x00}},
        {"green", {0x00, 0x80, 0x00}},  {"blue", {0x00, 0x00, 0xFF}},
        {"yellow", {0xFF, 0xFF, 0x00}}, {"gray", {0x80, 0x80, 0x80}},
        {"grey", {0x80, 0x80, 0x80}},
    };
    for (const auto& [text, rgb] : colors) {
        if (text == name) return rgb;
    }
    return Rgb{};
}

// None when the attribute is absent or is not a hex colour, which lets the reader go on to the
// next child.
std::optional<Color> adjusted_rgb(const XmlElement& element, std::string_view attribute) {
    const auto value = ooxml::xml_attribute(element, attribute);
    if (!value) return std::nullopt;
    const auto rgb = parse_hex_color(*value);
    if (!rgb) return std::nullopt;
    return adjust_lightness(*rgb, color_modifiers_lightness(element));
}

std::optional<Color> color_of(const XmlElement& element) {
    if (element.name == "srgbClr") return adjusted_rgb(element, "val");
    // The val of a sysClr is the name of a system colour; the hex digits are in lastClr.
    if (element.name == "sysClr") return adjusted_rgb(element, "lastClr");
    if (element.name == "prstClr") {
        const auto name = ooxml::xml_val_attribute(element);
        if (!name) return std::nullopt;
        return adjust_lightness(preset_color(*name), color_modifiers_lightness(element));
    }
    if (element.name == "schemeClr") {
        const auto name = ooxml::xml_val_attribute(element);
        const auto slot = name ? scheme_slot_from_name(*name) : std::nullopt;
        // A name outside the slot table, such as "phClr", makes this element unusable.
        if (!slot) return std::nullopt;
        return ThemeColor{*slot, color_modifiers_lightness(element)};
    }
    return std::nullopt;
}

// Rounding keeps floating-point noise from cutting a value one too low. The callers pass 0 to
// 100000, well within the integer range and the buffer.
std::string integer_text(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      static_cast<std::int64_t>(std::round(value)));
    return std::string(buffer.data(), result.ptr);
}

} // namespace

double color_modifiers_lightness(const XmlElement& color_element) {
    double lum_off = 0;
    double lum_mod = 1;
    double tint_shade = 0;
    for (const ooxml::XmlNode& node : color_element.children) {
        const XmlElement* modifier = node.element();
        if (modifier == nullptr) continue;
        const auto text = ooxml::xml_val_attribute(*modifier);
        const auto integer = text ? ooxml::parse_xml_integer(*text) : std::nullopt;
        // A missing or unreadable val counts as 100000. That is neutral for tint, shade and
        // lumMod, and stands for 1 in lumOff. When a modifier is repeated, the last one holds.
        const double v = integer ? static_cast<double>(*integer) : modifier_scale;
        if (modifier->name == "tint")
            tint_shade = 1 - v / modifier_scale;
        else if (modifier->name == "shade")
            tint_shade = v / modifier_scale - 1;
        else if (modifier->name == "lumMod")
            lum_mod = v / modifier_scale;
        else if (modifier->name == "lumOff")
            lum_off = v / modifier_scale;
    }
    // One source decides instead of all being combined: a positive lumOff, else a lumMod below 1,
    // else tint or shade. lumMod 60000 with lumOff 40000 gives 0.4, lumMod 75000 alone gives
    // -0.25, and shade 50000 alone gives -0.5.
    const double result = lum_off > 0 ? lum_off : lum_mod < 1 ? lum_mod - 1 : tint_shade;
    // Removes the noise of sums such as 0.65 - 1, so that the tint comes out as the double nearest
    // to -0.35 and compares equal to it.
    return std::round(std::clamp(result, -1.0, 1.0) * modifier_scale) / modifier_scale;
}

std::optional<Color> read_drawingml_color(const XmlElement& holder) {
    for (const ooxml::XmlNode& node : holder.children) {
        // Nodes that are not elements are skipped, and an unusable element does not end the
        // search.
        if (const XmlElement* child = node.element()) {
            if (auto color = color_of(*child)) return color;
        }
    }
    return std::nullopt;
}

void write_drawingml_color(ooxml::XmlWriter& writer, const Color& color) {
    if (const auto* rgb = std::get_if<Rgb>(&color)) {
        const std::string hex = rgb_hex(*rgb);
        ooxml::xml_write_empty(writer, "a:srgbClr", {{"val", hex}});
        return;
    }
    const auto* theme = std::get_if<ThemeColor>(&color);
    // A colour that is neither RGB nor a theme colour still has to produce one element, and
    // becomes the theme's first text colour.
    if (theme == nullptr) {
        ooxml::xml_write_empty(writer, "a:schemeClr", {{"val", "tx1"}});
        return;
    }
    // The slot's numeric value is the index, so the table must keep the order of the enum.
    const std::string_view name = scheme_names[static_cast<std::size_t>(theme->slot)];
    // NaN must not reach the code below, where clamp would keep it and the integer conversion
    // would be undefined.
    if (theme->tint == 0 || std::isnan(theme->tint)) {
        ooxml::xml_write_empty(writer, "a:schemeClr", {{"val", name}});
        return;
    }
    ooxml::xml_write_start(writer, "a:schemeClr", {{"val", name}});
    const double t = std::clamp(theme->tint, -1.0, 1.0);
    // A darker tint needs lumMod alone: -0.25 is written as 75000, which reads back as 0.75 - 1.
    if (t < 0) {
        ooxml::xml_write_empty(writer, "a:lumMod",
                               {{"val", integer_text((t + 1) * modifier_scale)}});
    } else {
        // The pair expresses lightness * (1 - t) + t, the formula adjust_lightness uses. A tint of
        // 0.4 gives lumMod 60000 and lumOff 40000, and reading takes the tint from lumOff.
        ooxml::xml_write_empty(writer, "a:lumMod",
                               {{"val", integer_text((1 - t) * modifier_scale)}});
        ooxml::xml_write_empty(writer, "a:lumOff", {{"val", integer_text(t * modifier_scale)}});
    }
    ooxml::xml_write_end(writer, "a:schemeClr");
}

} // namespace fennory::core
