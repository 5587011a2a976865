#pragma once

// w:rPr and w:rFonts. The model keeps one value per property: complex-script
// twins (w:bCs, w:szCs, ...) are not read and are written as copies of the
// plain values. Toggles stay three-state here; resolving them against styles
// is the style layer's business.

#include "fennory/docx/import_warning.hpp"

#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string_view>

namespace fennory::docx {

// `ctx` labels the warnings ("run", "field", a style, ...). A w:rStyle left in
// the element is reported as dropped: callers take it out first.
model::RunProperties read_run_properties(const ooxml::XmlElement& element, std::string_view ctx,
                                         ImportWarnings& warnings);

// One w:rPr, or nothing when there is neither a property nor a style id.
void write_run_properties(ooxml::XmlWriter& writer, const model::RunProperties& props,
                          const core::ColorScheme& scheme,
                          std::optional<std::string_view> style = std::nullopt);

// The children of that w:rPr after w:rStyle, for writers that put
// something of their own first (list levels).
void write_run_property_children(ooxml::XmlWriter& writer, const model::RunProperties& props,
                                 const core::ColorScheme& scheme);

// One empty w:rFonts; `hint` adds w:hint="default" (list levels).
void write_fonts(ooxml::XmlWriter& writer, const model::FontFace& font, bool hint);

} // namespace fennory::docx
