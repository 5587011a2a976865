#pragma once

// DrawingML pieces that pictures and shapes share: picture formatting, preset
// geometry with adjust values, fills, lines, shape-style references and a
// custom geometry kept as XML text.
//
// Readers compare local names only and report nothing: what they do not
// understand they skip (the reader warns about drawings as a whole).
// Writers use the prefixes a, pic and wps; the part's root declares them.
//
// A kept element is written back under the writer's own "a:" prefix and
// without the namespace declarations it came with (told by their names), so
// the saved part is namespace-well-formed whatever prefix the source used.

#include <cstdint>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fennory::docx {

using AdjustValues = std::map<std::string, std::int64_t, std::less<>>;

struct PresetGeometry {
    std::string preset;
    AdjustValues adjust;
};

// A line as the file states it: fill and width may be missing altogether,
// which the caller resolves against the shape's style.
struct LineRead {
    std::optional<model::ShapeFill> fill;
    std::optional<std::int64_t> width;
    model::DashStyle dash = model::DashStyle::solid;
};

// A wps:style reference (fillRef, lnRef, fontRef).
struct StyleRef {
    std::uint32_t index = 0;
    std::optional<model::Color> color;
};

model::PictureFormat read_picture_format(const ooxml::XmlElement& picture);
// From an spPr: prstGeom's prst ("rect" when absent) and its "val n" guides.
PresetGeometry read_preset_geometry(const ooxml::XmlElement& shape_properties);
// Unset without a fill child; none for noFill or an unreadable colour.
std::optional<model::ShapeFill> read_fill(const ooxml::XmlElement& element);
LineRead read_shape_line(const ooxml::XmlElement& line);
std::optional<StyleRef> read_font_ref_color(const ooxml::XmlElement* style, std::string_view name);
// The element as XML text, as write_xml_element writes it.
std::string serialize_xml_element(const ooxml::XmlElement& element);
// 76200 (6 pt) when absent or not an integer.
std::int64_t read_int_attr(const ooxml::XmlElement& element, std::string_view name);
// 0 when absent or not an integer.
std::int32_t read_percent_attr(const ooxml::XmlElement& element, std::string_view name);

void write_shape_line(ooxml::XmlWriter& writer, const model::ShapeLine& line);
void write_shape_style(ooxml::XmlWriter& writer, const model::Color& text_color);
void write_preset_geometry(ooxml::XmlWriter& writer, std::string_view preset,
                           const AdjustValues& adjust);
void write_source_rect(ooxml::XmlWriter& writer, const model::Crop& crop);
// Inside a:blip.
void write_blip_effects(ooxml::XmlWriter& writer, const model::PictureFormat& format);
// Inside pic:spPr, after the geometry and the line.
void write_picture_effects(ooxml::XmlWriter& writer, const model::PictureFormat& format);
// Without recursion; depth is bounded only by the tree itself.
void write_xml_element(ooxml::XmlWriter& writer, const ooxml::XmlElement& element);

// "1pt", "1.5pt", "-0.5pt".
std::string emu_to_pt_text(std::int64_t emu);
// "#" and six hex digits; automatic is black.
std::string color_hex_text(const model::Color& color, const core::Theme& theme);

} // namespace fennory::docx
