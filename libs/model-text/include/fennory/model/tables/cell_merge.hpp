#pragma once

// Merging a rectangle of grid cells into one cell and splitting one cell
// (or one vertically merged group) into a grid. New cells, rows and
// paragraphs take the counter's value, after which it rises by one. A
// refused operation leaves the table and the counter as they were.

#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/model_error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>

namespace fennory::model {

struct GridRange {
    // Rows and grid columns, zero-based and inclusive.
    std::size_t top = 0;
    std::size_t left = 0;
    std::size_t bottom = 0;
    std::size_t right = 0;
};

// `created` rises by one for every new paragraph.
[[nodiscard]] std::expected<void, ModelError> table_merge_cells(Table& table,
                                                                const GridRange& range,
                                                                std::uint32_t& created,
                                                                std::uint64_t& counter);

struct CellSplit {
    // The cell covering this grid column of this row.
    std::size_t row = 0;
    std::size_t column = 0;
    // The shape of the result: 1 to 64 rows, 1 to 63 columns.
    std::size_t rows = 1;
    std::size_t columns = 1;
};

[[nodiscard]] std::expected<void, ModelError> table_split_cell(Table& table, const CellSplit& split,
                                                               std::uint64_t& counter);

} // namespace fennory::model
