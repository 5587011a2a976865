#pragma once

// Attribute-level pieces that every property codec shares: colours given as
// a set of WordprocessingML attributes, border sides, shading, theme font
// names and the highlight palette.
//
// Readers never fail and never throw anything away silently that the model
// could hold: an unreadable value counts as missing. A theme colour is
// written with its resolved RGB value beside the slot, so that readers that
// ignore themes still show the right colour.

#include "fennory/docx/import_warning.hpp"

#include <array>
#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::docx {

// The four attribute local names through which one colour is given.
struct ColorAttrNames {
    std::string_view value;
    std::string_view theme_color;
    std::string_view tint;
    std::string_view shade;
};

inline constexpr ColorAttrNames run_color_attrs{"val", "themeColor", "themeTint", "themeShade"};
inline constexpr ColorAttrNames border_color_attrs{"color", "themeColor", "themeTint",
                                                   "themeShade"};
inline constexpr ColorAttrNames shading_color_attrs{"fill", "themeFill", "themeFillTint",
                                                    "themeFillShade"};

// A theme colour wins over the value attribute; none when nothing is usable.
std::optional<model::Color> read_color_attrs(const ooxml::XmlElement& element,
                                             const ColorAttrNames& names);

// Up to three (local name, value) pairs, in writing order.
struct ColorAttrs {
    std::array<std::string_view, 3> names{};
    std::array<std::string, 3> values{};
    std::size_t count = 0;
};

ColorAttrs write_color_attrs(const model::Color& color, const core::ColorScheme& scheme,
                             const ColorAttrNames& names);

// "w:" and the name, for the nine names the sets above use.
std::string_view prefixed_color_attr_name(std::string_view name);
// Appends the pairs with prefixed names; the values stay owned by `attrs`.
void prefix_color_attr_names(const ColorAttrs& attrs, std::vector<ooxml::XmlAttributePair>& out);

std::optional<model::ThemeFontSlot> read_theme_font_attr(const ooxml::XmlElement& element,
                                                         std::string_view name);
// "majorHAnsi", "minorHAnsi", "majorEastAsia", ...
std::string_view theme_font_name(model::ThemeFontSlot slot);

struct HighlightColor {
    std::string_view name;
    model::Rgb rgb;
};

// The sixteen highlight colours; the order decides ties.
extern const std::array<HighlightColor, 16> highlight_palette;

std::optional<model::Rgb> highlight_color_rgb(std::string_view name);
// The palette entry at the smallest squared distance; the earlier on a tie.
const HighlightColor& nearest_highlight(model::Rgb rgb);

// One border side element (w:top, w:left, ...).
model::BorderSide read_border(const ooxml::XmlElement& element, std::string_view ctx,
                              ImportWarnings& warnings);

// The side elements of a border set (w:pBdr, w:tblBdr, ...). `side_of` maps
// an element name to its member, or null for a side the set lacks, which is
// dropped with `dropped`. None when no side was read.
template <typename Borders, typename SideOf>
std::optional<Borders> read_border_sides(const ooxml::XmlElement& element, std::string_view ctx,
                                         ImportWarnings& warnings, const ImportWarningCode& dropped,
                                         SideOf side_of) {
    Borders borders;
    bool any = false;
    for (const ooxml::XmlNode& node : element.children) {
        const ooxml::XmlElement* side = node.element();
        if (side == nullptr) continue;
        std::optional<model::BorderSide>* target = side_of(borders, std::string_view(side->name));
        if (target == nullptr) {
            add_import_warning(warnings, dropped,
                               {{"ctx", ctx}, {"name", ooxml::xml_qualified_name(*side)}});
            continue;
        }
        *target = read_border(*side, ctx, warnings);
        any = true;
    }
    if (!any) return std::nullopt;
    return borders;
}

struct BorderSlot {
    std::string_view element; // "w:top", ...
    const std::optional<model::BorderSide>* side;
};

// Nothing when every side is unset.
void write_borders(ooxml::XmlWriter& writer, std::string_view name,
                   std::span<const BorderSlot> sides, const core::ColorScheme& scheme);

// One w:shd of the fill, or nothing for the automatic colour.
void write_shading(ooxml::XmlWriter& writer, const model::Color& fill,
                   const core::ColorScheme& scheme);

} // namespace fennory::docx
