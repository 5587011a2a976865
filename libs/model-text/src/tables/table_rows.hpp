#pragma once

// Grid helpers shared by the table operations.

#include "fennory/model/records/blocks.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fennory::model {

// Sum of the counted spans of the row's cells.
std::size_t row_width(const TableRow& row);

struct CoveringCell {
    std::size_t index = 0;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The first cell whose end lies beyond the column.
std::optional<CoveringCell> covering_cell(const TableRow& row, std::size_t column);

// A cell with the properties, no mark, span 1 and one empty paragraph; the
// cell takes the counter's value and the paragraph the next.
TableCell empty_cell(CellProperties props, std::uint64_t& counter);

} // namespace fennory::model
