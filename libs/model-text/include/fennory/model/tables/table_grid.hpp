#pragma once

// The grid a table's cell spans imply: a cell covers `gridSpan` grid
// columns (0 counting as 1) from the end of the cell before it; a vertical
// merge is a `restart` cell with `continue` cells of the same start and
// span directly below it. Rows, cells and columns are zero-based. A row may
// also skip grid columns before and after its cells (`gridBefore`,
// `gridAfter`): they count in its width, its first cell starts after those
// it skips before, and no cell covers a skipped column.

#include "fennory/model/records/blocks.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fennory::model {

// The counted span: gridSpan, at least 1.
std::uint16_t cell_grid_span(const TableCell& cell);

// The grid columns the row takes: its skipped ones and its cells' spans.
std::size_t row_grid_columns(const TableRow& row);

// The widest row's width; 0 without rows.
std::size_t table_grid_columns(const Table& table);

// The first grid column of the cell; none when the row or cell does not exist.
std::optional<std::size_t> grid_column_of_cell(const Table& table, std::size_t row,
                                               std::size_t cell);

// The cell covering the column; none when the row is missing or too narrow.
std::optional<std::size_t> cell_at_grid_column(const Table& table, std::size_t row,
                                               std::size_t column);

struct CellPosition {
    std::size_t row = 0;
    std::size_t cell = 0;

    bool operator==(const CellPosition&) const = default;
};

// The first cell of the vertical merge the cell belongs to (the cell itself
// when it continues nothing, or the position is outside the table).
CellPosition merge_origin(const Table& table, std::size_t row, std::size_t cell);

// Rows covered by the merge starting at a `restart` cell; 1 for any other
// cell, 0 when the row or cell does not exist.
std::size_t merge_extent(const Table& table, std::size_t row, std::size_t cell);

// Afterwards every `continue` sits under a marked cell of the same start and
// span, and every `restart` has such a `continue` below it.
void normalize_vertical_merges(Table& table);

// Widens every short row to the grid (skipped columns counted) with cells
// like its last cell (width left out), put before the columns it skips after, each holding one
// empty paragraph; the cell takes the counter's value and its paragraph the next. Returns the
// number of cells added.
std::size_t pad_short_rows(Table& table, std::uint64_t& counter);

// True when the cells differ in any member (ids and blocks included).
bool cells_differ(const TableCell& a, const TableCell& b);

} // namespace fennory::model
