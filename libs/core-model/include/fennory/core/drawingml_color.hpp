#pragma once

#include "fennory/core/color.hpp"
#include "fennory/ooxml/xml.hpp"
#include "fennory/ooxml/xml_writer.hpp"

#include <optional>

namespace fennory::core {

// The first child of `holder` (a:solidFill, a:fontRef, ...) that yields a
// colour: srgbClr, sysClr and prstClr give rgb with their modifiers applied,
// schemeClr gives a theme colour whose tint carries the modifiers. None when
// no child is usable.
std::optional<Color> read_drawingml_color(const ooxml::XmlElement& holder);

// The tint that the tint, shade, lumMod and lumOff children of a colour
// element amount to, in [-1, 1] and rounded to 1e-5.
double color_modifiers_lightness(const ooxml::XmlElement& color_element);

// Exactly one colour element: a:srgbClr, or a:schemeClr with at most a
// lumMod and a lumOff for a tint.
void write_drawingml_color(ooxml::XmlWriter& writer, const Color& color);

} // namespace fennory::core
