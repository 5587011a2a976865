#pragma once

// Table, row and cell properties (w:tblPr, w:trPr, w:tcPr), both ways, for
// tables of every story and for table styles, which carry table and cell
// properties. `label` names where the properties stand and is put into the
// warnings ("table", "table cell", a style label). Below them, the pieces
// with a format of their own: widths, border sets, cell margins, the
// floating position and the look. Of the pieces only border sets warn;
// everything else that does not read counts as missing.

#include "fennory/docx/import_warning.hpp"

#include <cstdint>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string_view>

namespace fennory::docx {

// The widest span a cell or a row's skipped columns may have.
inline constexpr std::uint32_t max_grid_span = 63;

// The grid column widths are left empty: they belong to w:tblGrid.
model::TableProperties read_table_properties(const ooxml::XmlElement& properties,
                                             std::string_view label, ImportWarnings& warnings);
// Always written, an empty set as a bare start and end tag. Band sizes come
// from table styles only.
void write_table_properties(ooxml::XmlWriter& writer, const model::TableProperties& props,
                            const core::Theme& theme,
                            std::optional<std::uint8_t> row_band_size = std::nullopt,
                            std::optional<std::uint8_t> col_band_size = std::nullopt);

model::RowProperties read_row_properties(const ooxml::XmlElement& properties,
                                         ImportWarnings& warnings);
// Nothing for empty properties.
void write_row_properties(ooxml::XmlWriter& writer, const model::RowProperties& props);

// Merges and spans are the cell's own and are left to the table reader.
model::CellProperties read_cell_properties(const ooxml::XmlElement& properties,
                                           std::string_view label, ImportWarnings& warnings);
// Nothing for empty properties without span or merge.
void write_cell_properties(ooxml::XmlWriter& writer, const model::CellProperties& props,
                           std::uint16_t grid_span, std::optional<model::VerticalMerge> merge,
                           const core::Theme& theme);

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
