/*
 * Converts colors, theme fonts, highlights, borders and shading between WordprocessingML
 * attributes and the model's types. The border and shading functions build on `read_color_attrs`
 * and `write_color_attrs`, and a `ColorAttrNames` tells these which attributes carry the color on
 * a given element. Written colors pass through `prefix_color_attr_names`, which puts their names
 * into "w:" form, before they reach the XML writer. Unknown input ends no read: it gives nullopt
 * or a default, and for a border style also a warning. Several tables are indexed by enum value
 * and must keep the order of their enum.
 */
#include "codecs/attributes.hpp"

#include "codecs/values.hpp"

#include <algorithm>
#include <cmath>
#include <fennory/text.hpp>

namespace fennory::docx {

using model::BorderSide;
using model::BorderStyle;
using model::Color;
using model::Rgb;
using model::ThemeColorSlot;
using model::ThemeFontSlot;

namespace {

struct ThemeColorName {
    std::string_view name;
    ThemeColorSlot slot;
};

// Two names can mean one slot, so reading is many-to-one and writing needs the table below:
// "dark1" and "text1" both read as dark1, which is written as "text1".
constexpr ThemeColorName theme_color_names[] = {
    {"dark1", ThemeColorSlot::dark1},
    {"text1", ThemeColorSlot::dark1},
    {"light1", ThemeColorSlot::light1},
    {"background1", ThemeColorSlot::light1},
    {"dark2", ThemeColorSlot::dark2},
    {"text2", ThemeColorSlot::dark2},
    {"light2", ThemeColorSlot::light2},
    {"background2", ThemeColorSlot::light2},
    {"accent1", ThemeColorSlot::accent1},
    {"accent2", ThemeColorSlot::accent2},
    {"accent3", ThemeColorSlot::accent3},
    {"accent4", ThemeColorSlot::accent4},
    {"accent5", ThemeColorSlot::accent5},
    {"accent6", ThemeColorSlot::accent6},
    {"hyperlink", ThemeColorSlot::hyperlink},
    {"followedHyperlink", ThemeColorSlot::followedHyperlink},
};

// Indexed by slot.
constexpr std::string_view written_theme_color_names[] = {
    "text1",   "background1", "text2",   "background2", "accent1",   "accent2",
    "accent3", "accent4",     "accent5", "accent6",     "hyperlink", "followedHyperlink",
};

// Matches with exact case. An unknown name gives nullopt, which makes `read_color_attrs` fall back
// to the plain value.
std::optional<ThemeColorSlot> theme_color_slot(std::string_view name) {
    for (const auto& entry : theme_color_names)
        if (entry.name == name) return entry.slot;
    return std::nullopt;
}

// The attribute a lightness is written to (true: tint) and its byte.
struct LightnessByte {
    // False for a lightness of exactly 0 too, which then has byte 255.
    bool tint;
    std::uint8_t byte;
    bool operator==(const LightnessByte&) const = default;
};

LightnessByte lightness_byte(double lightness) {
    const double clamped = std::clamp(lightness, -1.0, 1.0);
    const double byte = std::clamp(std::round((1.0 - std::fabs(clamped)) * 255.0), 0.0, 255.0);
    return {.tint = clamped > 0, .byte = static_cast<std::uint8_t>(byte)};
}

} // namespace

// A known theme color wins over the plain value, which is used only when the theme name is absent
// or unknown. Gives nullopt when neither can be read, leaving the default to the caller.
std::optional<Color> read_color_attrs(const ooxml::XmlElement& element,
                                      const ColorAttrNames& names) {
    const auto theme_name = ooxml::xml_attribute(element, names.theme_color);
    if (const auto slot = theme_name ? theme_color_slot(*theme_name) : std::nullopt) {
        double lightness = 0.0;
        const auto shade = ooxml::xml_attribute(element, names.shade);
        const auto shade_byte = shade ? parse_hex_byte(*shade) : std::nullopt;
        // Shade goes before tint; tint is looked at only when shade is absent or not a hex byte.
        if (shade_byte) {
            // Shade darkens, so the result lies between -1 (byte 0) and 0 (byte 255): "BF" is 191
            // / 255 - 1 = -0.251, rounded below to -0.25.
            lightness = *shade_byte / 255.0 - 1.0;
        } else if (const auto tint = ooxml::xml_attribute(element, names.tint)) {
            if (const auto tint_byte = parse_hex_byte(*tint)) lightness = 1.0 - *tint_byte / 255.0;
        }
        // Two decimals where they write back the same byte, so "99" reads as
        // 0.4 and not as 0.4000000000000001.
        const double rounded = std::round(lightness * 100.0) / 100.0;
        // "98" is byte 152 and lightness 0.4039; 0.4 would write back as 153, so the exact value
        // stays and the round trip keeps its byte.
        if (rounded != 0.0 && lightness_byte(rounded) == lightness_byte(lightness))
            lightness = rounded;
        return model::ThemeColor{.slot = *slot, .tint = lightness};
    }
    const auto value = ooxml::xml_attribute(element, names.value);
    if (!value) return std::nullopt;
    const auto trimmed = text::trim_white_space(*value);
    if (trimmed == "auto") return model::AutoColor{};
    if (const auto rgb = core::parse_hex_color(trimmed)) return *rgb;
    return std::nullopt;
}

// The plain value is written even for a theme color, resolved through the scheme, so a reader that
// ignores theme attributes still finds a color.
ColorAttrs write_color_attrs(const Color& color, const core::ColorScheme& scheme,
                             const ColorAttrNames& names) {
    ColorAttrs attrs;
    // Does no bounds check. No path adds more than three attributes: value, theme color, and
    // either tint or shade.
    auto add = [&](std::string_view name, std::string value) {
        attrs.names[attrs.count] = name;
        attrs.values[attrs.count] = std::move(value);
        ++attrs.count;
    };
    if (std::holds_alternative<model::AutoColor>(color)) {
        add(names.value, "auto");
        return attrs;
    }
    add(names.value, core::rgb_hex(core::color_to_rgb(color, scheme, Rgb{})));
    if (const auto* theme = std::get_if<model::ThemeColor>(&color)) {
        add(names.theme_color,
            std::string(written_theme_color_names[static_cast<std::size_t>(theme->slot)]));
        // NaN compares unequal to 0 but is no lightness at all.
        if (theme->tint != 0.0 && !std::isnan(theme->tint)) {
            // Only one of the two attributes is written, chosen by sign: 0.4 gives the tint
            // attribute "99", -0.25 the shade attribute "BF".
            const auto written = lightness_byte(theme->tint);
            add(written.tint ? names.tint : names.shade, upper_hex(written.byte, 2));
        }
    }
    return attrs;
}

// A known name comes back as a view of a literal; any other is returned unchanged and lives only
// as long as the caller's text.
std::string_view prefixed_color_attr_name(std::string_view name) {
    constexpr std::string_view prefixed[] = {
        "w:val",        "w:fill",      "w:color",         "w:themeColor",     "w:themeTint",
        "w:themeShade", "w:themeFill", "w:themeFillTint", "w:themeFillShade",
    };
    for (const std::string_view candidate : prefixed)
        if (candidate.substr(2) == name) return candidate;
    return name;
}

// Appends behind what `out` already holds, so the caller decides what precedes the color and has
// to clear a reused vector itself.
void prefix_color_attr_names(const ColorAttrs& attrs, std::vector<ooxml::XmlAttributePair>& out) {
    for (std::size_t i = 0; i < attrs.count; ++i)
        out.emplace_back(prefixed_color_attr_name(attrs.names[i]), attrs.values[i]);
}

// The Ascii and HAnsi names share a slot, so "majorAscii" is later written as "majorHAnsi" by
// `theme_font_name`.
std::optional<ThemeFontSlot> read_theme_font_attr(const ooxml::XmlElement& element,
                                                  std::string_view name) {
    const auto value = ooxml::xml_attribute(element, name);
    if (!value) return std::nullopt;
    if (*value == "majorAscii" || *value == "majorHAnsi") return ThemeFontSlot::majorLatin;
    if (*value == "minorAscii" || *value == "minorHAnsi") return ThemeFontSlot::minorLatin;
    if (*value == "majorEastAsia") return ThemeFontSlot::majorEastAsian;
    if (*value == "minorEastAsia") return ThemeFontSlot::minorEastAsian;
    if (*value == "majorBidi") return ThemeFontSlot::majorComplexScript;
    if (*value == "minorBidi") return ThemeFontSlot::minorComplexScript;
    return std::nullopt;
}

std::string_view theme_font_name(ThemeFontSlot slot) {
    constexpr std::string_view names[] = {"majorHAnsi",    "minorHAnsi", "majorEastAsia",
                                          "minorEastAsia", "majorBidi",  "minorBidi"};
    return names[static_cast<std::size_t>(slot)];
}

// The order matters to `nearest_highlight`, where the earlier entry wins a tie.
const std::array<HighlightColor, 16> highlight_palette = {{
    {"black", {0x00, 0x00, 0x00}},
    {"blue", {0x00, 0x00, 0xFF}},
    {"cyan", {0x00, 0xFF, 0xFF}},
    {"green", {0x00, 0xFF, 0x00}},
    {"magenta", {0xFF, 0x00, 0xFF}},
    {"red", {0xFF, 0x00, 0x00}},
    {"yellow", {0xFF, 0xFF, 0x00}},
    {"white", {0xFF, 0xFF, 0xFF}},
    {"darkBlue", {0x00, 0x00, 0x80}},
    {"darkCyan", {0x00, 0x80, 0x80}},
    {"darkGreen", {0x00, 0x80, 0x00}},
    {"darkMagenta", {0x80, 0x00, 0x80}},
    {"darkRed", {0x80, 0x00, 0x00}},
    {"darkYellow", {0x80, 0x80, 0x00}},
    {"darkGray", {0x80, 0x80, 0x80}},
    {"lightGray", {0xC0, 0xC0, 0xC0}},
}};

std::optional<Rgb> highlight_color_rgb(std::string_view name) {
    for (const auto& entry : highlight_palette)
        if (entry.name == name) return entry.rgb;
    return std::nullopt;
}

// Compares squared distances, which order colors just as the distances do and reach at most 3 *
// 255 * 255 = 195075, well within int. F00000 is 225 from red and 12544 from darkRed, so it
// becomes red. The result refers into the palette and stays valid.
const HighlightColor& nearest_highlight(Rgb rgb) {
    auto distance = [&](const Rgb& other) {
        const int r = rgb.red - other.red;
        const int g = rgb.green - other.green;
        const int b = rgb.blue - other.blue;
        return r * r + g * g + b * b;
    };
    const HighlightColor* best = &highlight_palette[0];
    // The strict comparison keeps the first of equals: 404040 is 12288 away from both black and
    // darkGray and becomes black.
    for (const auto& entry : highlight_palette)
        if (distance(entry.rgb) < distance(best->rgb)) best = &entry;
    return *best;
}

// Gives a usable side for any element: a missing or unreadable size counts as 0 and an unusable
// color as automatic. A missing style keeps the default of `BorderSide` without a warning; an
// unknown one keeps it with a warning.
BorderSide read_border(const ooxml::XmlElement& element, std::string_view ctx,
                       ImportWarnings& warnings) {
    BorderSide side;
    if (const auto style = ooxml::xml_val_attribute(element)) {
        const std::string_view s = *style;
        if (s == "single") {
            side.style = BorderStyle::single;
        } else if (s == "double") {
            side.style = BorderStyle::double_;
        } else if (s == "dashed" || s == "dotDash" || s == "dotDotDash" || s == "dashSmallGap" ||
                   s == "dashDotStroked") {
            side.style = BorderStyle::dashed;
        } else if (s == "dotted") {
            side.style = BorderStyle::dotted;
        } else if (s == "thick") {
            side.style = BorderStyle::thick;
        } else if (s == "nil" || s == "none") {
            side.style = BorderStyle::none;
        } else {
            add_import_warning(warnings, codes::border_style_as_single,
                               {{"ctx", ctx}, {"style", s}});
        }
    }
    const auto size = ooxml::xml_attribute(element, "sz");
    side.width = eighth_points_to_twips(size ? ooxml::parse_decimal_u32(*size).value_or(0) : 0);
    side.color = read_color_attrs(element, border_color_attrs).value_or(model::AutoColor{});
    if (const auto space = ooxml::xml_attribute(element, "space")) {
        const auto points = ooxml::parse_decimal_u32(*space).value_or(0);
        // A space of 0 is left unset, and `write_borders` writes an unset space as 0, so the two
        // agree after a round trip. Larger values are capped, 40 to 31.
        if (points >= 1)
            side.space = static_cast<std::uint8_t>(std::min<std::uint32_t>(points, 31));
    }
    return side;
}

// The sides are written in the order of the span, so the caller has to list them in the order the
// format expects.
void write_borders(ooxml::XmlWriter& writer, std::string_view name,
                   std::span<const BorderSlot> sides, const core::ColorScheme& scheme) {
    // Without any side set, not even an empty container element is written.
    if (std::ranges::none_of(sides, [](const BorderSlot& slot) { return slot.side->has_value(); }))
        return;
    ooxml::xml_write_start(writer, name);
    std::vector<ooxml::XmlAttributePair> attributes;
    for (const BorderSlot& slot : sides) {
        if (!*slot.side) continue;
        const BorderSide& side = **slot.side;
        // Indexed by `BorderStyle`. Styles merged on reading come back under one name: "dotDash"
        // as "dashed", "none" as "nil".
        constexpr std::string_view styles[] = {"single", "double", "dashed",
                                               "dotted", "thick",  "nil"};
        const std::string size = std::to_string(twips_to_eighth_points(side.width));
        const std::string space = std::to_string(side.space.value_or(0));
        const ColorAttrs colors = write_color_attrs(side.color, scheme, border_color_attrs);
        // The vector is shared by all sides; without this the second side would repeat the
        // attributes of the first.
        attributes.clear();
        attributes.emplace_back("w:val", styles[static_cast<std::size_t>(side.style)]);
        attributes.emplace_back("w:sz", size);
        attributes.emplace_back("w:space", space);
        prefix_color_attr_names(colors, attributes);
        ooxml::xml_write_empty(writer, slot.element, attributes);
    }
    ooxml::xml_write_end(writer, name);
}

// An automatic fill writes no element at all. The "clear" pattern lays nothing over the fill, so
// the fill color alone shows.
void write_shading(ooxml::XmlWriter& writer, const Color& fill, const core::ColorScheme& scheme) {
    if (std::holds_alternative<model::AutoColor>(fill)) return;
    const ColorAttrs colors = write_color_attrs(fill, scheme, shading_color_attrs);
    std::vector<ooxml::XmlAttributePair> attributes{{"w:val", "clear"}, {"w:color", "auto"}};
    prefix_color_attr_names(colors, attributes);
    ooxml::xml_write_empty(writer, "w:shd", attributes);
}

} // namespace fennory::docx
