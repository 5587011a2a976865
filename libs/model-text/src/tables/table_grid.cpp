/*
 * Maps between cell indexes and grid columns and keeps vertical merge marks consistent. A row's
 * cells are laid out from gridBefore onwards, each taking its span, and the other functions build
 * on that walk. Cells in neighbouring rows belong to one merge only if they start at the same
 * column, have the same span and carry fitting marks. Operations that move or cut rows call
 * normalize_vertical_merges afterwards to repair marks that lost their partner.
 */
#include "fennory/model/tables/table_grid.hpp"

#include "fennory/model/tables/table_split.hpp"
#include "tables/table_rows.hpp"

#include <algorithm>

namespace fennory::model {

// A stored span of 0 counts as 1, so each cell moves the walk forward and no extent is empty.
std::uint16_t cell_grid_span(const TableCell& cell) {
    return std::max<std::uint16_t>(cell.gridSpan, 1);
}

// With gridBefore 1 and spans 2 and 1, column 2 gives index 0 and the extent [1, 3). Column 0 and
// columns from 4 on give nothing.
std::optional<CoveringCell> covering_cell(const TableRow& row, std::size_t column) {
    std::size_t start = row.props.gridBefore;
    if (column < start) return std::nullopt;
    for (std::size_t index = 0; index < row.cells.size(); ++index) {
        const std::size_t end = start + cell_grid_span(row.cells[index]);
        if (end > column) return CoveringCell{index, start, end};
        start = end;
    }
    return std::nullopt;
}

// Skipped columns at both ends count too, so this is the row's extent on the grid and not the sum
// of its cells.
std::size_t row_grid_columns(const TableRow& row) {
    std::size_t width = std::size_t{row.props.gridBefore} + row.props.gridAfter;
    for (const TableCell& cell : row.cells)
        width += cell_grid_span(cell);
    return width;
}

// The widest row decides; colWidths is not consulted and may have a different length. A table
// without rows gives 0.
std::size_t table_grid_columns(const Table& table) {
    std::size_t columns = 0;
    for (const TableRow& row : table.rows)
        columns = std::max(columns, row_grid_columns(row));
    return columns;
}

// The inverse of cell_at_grid_column for a cell's first column.
std::optional<std::size_t> grid_column_of_cell(const Table& table, std::size_t row,
                                               std::size_t cell) {
    if (row >= table.rows.size() || cell >= table.rows[row].cells.size()) return std::nullopt;
    std::size_t start = table.rows[row].props.gridBefore;
    for (std::size_t index = 0; index < cell; ++index)
        start += cell_grid_span(table.rows[row].cells[index]);
    return start;
}

std::optional<std::size_t> cell_at_grid_column(const Table& table, std::size_t row,
                                               std::size_t column) {
    if (row >= table.rows.size()) return std::nullopt;
    const auto covering = covering_cell(table.rows[row], column);
    if (!covering) return std::nullopt;
    return covering->index;
}

// Climbs from a continue cell to the aligned marked cell above until it meets one that is not a
// continue. A cell without that mark, or a position outside the table, comes back unchanged. If
// the chain breaks before a restart, the topmost cell reached is returned.
CellPosition merge_origin(const Table& table, std::size_t row, std::size_t cell) {
    CellPosition position{row, cell};
    if (row >= table.rows.size()) return position;
    while (position.row > 0) {
        const TableRow& current = table.rows[position.row];
        if (position.cell >= current.cells.size() ||
            current.cells[position.cell].vMerge != VerticalMerge::continue_)
            break;
        // The dereference holds because the row and the cell index were both checked just above.
        const std::size_t start = *grid_column_of_cell(table, position.row, position.cell);
        const std::size_t span = cell_grid_span(current.cells[position.cell]);
        const TableRow& upper = table.rows[position.row - 1];
        const auto above = covering_cell(upper, start);
        // A cell without a mark above ends the merge: nothing continues it.
        if (!above || above->start != start || above->end - above->start != span ||
            !upper.cells[above->index].vMerge)
            break;
        position = {position.row - 1, above->index};
    }
    return position;
}

// Counts rows downwards from a restart cell, so callers pass the result of merge_origin. A missing
// cell gives 0, and any cell without a restart mark gives 1, a continue cell included.
std::size_t merge_extent(const Table& table, std::size_t row, std::size_t cell) {
    if (row >= table.rows.size() || cell >= table.rows[row].cells.size()) return 0;
    if (table.rows[row].cells[cell].vMerge != VerticalMerge::restart) return 1;
    const std::size_t start = *grid_column_of_cell(table, row, cell);
    const std::size_t span = cell_grid_span(table.rows[row].cells[cell]);
    std::size_t extent = 1;
    for (std::size_t below = row + 1; below < table.rows.size(); ++below) {
        const TableRow& next = table.rows[below];
        const auto covering = covering_cell(next, start);
        if (!covering || covering->start != start || covering->end - covering->start != span ||
            next.cells[covering->index].vMerge != VerticalMerge::continue_)
            break;
        ++extent;
    }
    return extent;
}

namespace {

// Finds, for cells of another row taken from left to right, the cell of
// this row aligned with each (same start and span), moving only forwards
// so that a row costs one pass.
class AlignedCells {
public:
    explicit AlignedCells(TableRow& row) : row_(row), start_(row.props.gridBefore) {}

    TableCell* find(std::size_t start, std::size_t end) {
        // Passes cells that end at or before the wanted column. They are never revisited, so the
        // start values of successive calls must not decrease.
        while (index_ < row_.cells.size() && start_ + cell_grid_span(row_.cells[index_]) <= start) {
            start_ += cell_grid_span(row_.cells[index_]);
            ++index_;
        }
        if (index_ == row_.cells.size()) return nullptr;
        TableCell& covering = row_.cells[index_];
        // The cell reached may start earlier or end elsewhere; only an exact match of both edges
        // counts as aligned.
        return start_ == start && start_ + cell_grid_span(covering) == end ? &covering : nullptr;
    }

private:
    TableRow& row_;
    // Moves together with start_, which holds the first grid column of the cell at this index.
    std::size_t index_ = 0;
    std::size_t start_;
};

} // namespace

// Two passes, in this order. If a merge over three rows is cut after its first, the lower part has
// continue, continue and becomes restart, continue, while the lone restart above is cleared.
void normalize_vertical_merges(Table& table) {
    // Going from top to bottom matters: a continue turned into a restart is a valid partner for
    // the row beneath it. The first row has nothing above, so every continue there becomes a
    // restart.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::optional<AlignedCells> above;
        if (r > 0) above.emplace(table.rows[r - 1]);
        std::size_t start = table.rows[r].props.gridBefore;
        for (TableCell& cell : table.rows[r].cells) {
            const std::size_t end = start + cell_grid_span(cell);
            if (cell.vMerge == VerticalMerge::continue_) {
                const TableCell* aligned = above ? above->find(start, end) : nullptr;
                if (aligned == nullptr || !aligned->vMerge) cell.vMerge = VerticalMerge::restart;
            }
            start = end;
        }
    }
    // Runs second because the first pass can create restarts that nothing continues. A cleared
    // mark strands no other cell, since it goes only when no aligned continue lies below.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::optional<AlignedCells> below;
        if (r + 1 < table.rows.size()) below.emplace(table.rows[r + 1]);
        std::size_t start = table.rows[r].props.gridBefore;
        for (TableCell& cell : table.rows[r].cells) {
            const std::size_t end = start + cell_grid_span(cell);
            if (cell.vMerge == VerticalMerge::restart) {
                const TableCell* aligned = below ? below->find(start, end) : nullptr;
                if (aligned == nullptr || aligned->vMerge != VerticalMerge::continue_)
                    cell.vMerge.reset();
            }
            start = end;
        }
    }
}

TableCell empty_cell(CellProperties props, std::uint64_t& counter) {
    TableCell cell;
    cell.id = counter++;
    cell.props = std::move(props);
    cell.blocks.push_back(new_paragraph_block(counter++, ""));
    return cell;
}

// Returns the number of columns added over all rows. Against a grid of 5 columns, a row of 3 gets
// two cells of span 1 and uses four ids, two per cell.
std::size_t pad_short_rows(Table& table, std::uint64_t& counter) {
    const std::size_t columns = table_grid_columns(table);
    std::size_t added = 0;
    for (TableRow& row : table.rows) {
        const std::size_t width = row_grid_columns(row);
        if (width >= columns) continue;
        // New cells take the look of the row's last cell, but not its width, which described that
        // cell alone.
        CellProperties props = row.cells.empty() ? CellProperties{} : row.cells.back().props;
        props.width.reset();
        for (std::size_t k = width; k < columns; ++k)
            row.cells.push_back(empty_cell(props, counter));
        added += columns - width;
    }
    return added;
}

bool cells_differ(const TableCell& a, const TableCell& b) {
    return !(a == b);
}

} // namespace fennory::model
