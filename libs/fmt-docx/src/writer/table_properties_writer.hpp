#pragma once

// w:tblPr and w:tcPr, for tables of every story and for table styles.

#include <cstdint>
#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>

namespace fennory::docx {

// Always written, an empty set as a bare start and end tag. Band sizes come
// from table styles only.
void write_table_properties(ooxml::XmlWriter& writer, const model::TableProperties& props,
                            const core::Theme& theme,
                            std::optional<std::uint8_t> row_band_size = std::nullopt,
                            std::optional<std::uint8_t> col_band_size = std::nullopt);

// Nothing for empty properties without span or merge.
void write_cell_properties(ooxml::XmlWriter& writer, const model::CellProperties& props,
                           std::uint16_t grid_span, std::optional<model::VerticalMerge> merge,
                           const core::Theme& theme);

} // namespace fennory::docx
