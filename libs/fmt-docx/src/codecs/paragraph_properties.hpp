#pragma once

// w:pPr and w:ind. What the model can hold is kept, what it can approximate
// is read as the nearest model value with a warning, and the rest is dropped:
// with a warning, except for a fixed set of layout-only elements whose loss
// nobody would notice. Read properties keep the model's invariants: no empty
// indent, spacing or borders, no automatic shading, tab stops sorted with one
// per position.

#include "fennory/docx/import_warning.hpp"

#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string_view>

namespace fennory::docx {

model::ParagraphProperties read_paragraph_properties(const ooxml::XmlElement& element,
                                                     std::string_view ctx,
                                                     ImportWarnings& warnings);

std::optional<model::Indent> read_indentation(const ooxml::XmlElement& element,
                                              std::string_view ctx, ImportWarnings& warnings);
// A list level's w:ind, which never warns.
std::optional<model::Indent> read_level_indent(const ooxml::XmlElement& element);

// One w:pPr, or nothing. `section` is an already written w:sectPr that ends
// the paragraph's section, appended last.
void write_paragraph_properties(ooxml::XmlWriter& writer, const model::ParagraphProperties& props,
                                const core::ColorScheme& scheme,
                                std::optional<std::string_view> section = std::nullopt);

// One w:ind, or nothing when every member is unset.
void write_indentation(ooxml::XmlWriter& writer, const model::Indent& indent);

} // namespace fennory::docx
