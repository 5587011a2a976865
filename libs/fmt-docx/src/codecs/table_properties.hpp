#pragma once

// The pieces of table and cell properties with a format of their own:
// widths, border sets, cell margins, the floating position and the look.
// The table and cell property readers of the reader put them together; the
// table writer writes them. Only border sets warn; everything else that
// does not read counts as missing.

#include "fennory/docx/import_warning.hpp"

#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string_view>

namespace fennory::docx {

// w:tblW, w:tcW, w:tblInd, a margin side: w:w (default "0") and w:type
// (default "dxa"). None for another type or an unreadable number.
std::optional<model::TableWidth> read_table_width(const ooxml::XmlElement& element);
void write_table_width(ooxml::XmlWriter& writer, std::string_view name,
                       const model::TableWidth& width);

// w:tblBorders or w:tcBorders; none when no side is given.
std::optional<model::TableBorders> read_table_borders(const ooxml::XmlElement& element,
                                                      std::string_view ctx,
                                                      ImportWarnings& warnings);
// Sides top, left, bottom, right, insideH, insideV; nothing when all unset.
void write_table_borders(ooxml::XmlWriter& writer, std::string_view name,
                         const model::TableBorders& borders, const core::ColorScheme& scheme);

// w:tblCellMar or w:tcMar: twips sides only; none when no side is left.
std::optional<model::CellMargins> read_cell_margins(const ooxml::XmlElement& element);
void write_cell_margins(ooxml::XmlWriter& writer, std::string_view name,
                        const model::CellMargins& margins);

// w:tblpPr. `overlap` is true: w:tblOverlap lies outside the element.
model::TablePosition read_table_position(const ooxml::XmlElement& element);
// w:tblpPr, and w:tblOverlap "never" when the table may not overlap.
void write_table_position(ooxml::XmlWriter& writer, const model::TablePosition& position);

model::TableLook read_table_look(const ooxml::XmlElement& element);
void write_table_look(ooxml::XmlWriter& writer, const model::TableLook& look);

} // namespace fennory::docx
