#pragma once

// Grid helpers shared by the table operations.

#include "fennory/model/records/blocks.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fennory::model {

struct CoveringCell {
    std::size_t index = 0;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The cell whose grid columns hold the column; none in the columns the row
// skips.
std::optional<CoveringCell> covering_cell(const TableRow& row, std::size_t column);

// A cell with the properties, no mark, span 1 and one empty paragraph; the
// cell takes the counter's value and the paragraph the next.
TableCell empty_cell(CellProperties props, std::uint64_t& counter);

} // namespace fennory::model
