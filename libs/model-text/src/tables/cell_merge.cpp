/*
 * Merges a rectangle of table cells into one and splits a cell into a grid of smaller ones. Both
 * operations work on grid columns and not on cell indexes, since rows may skip columns and cells
 * may span several. Merging does all its checks first and changes the table in place only when
 * none can fail any more. Splitting can still be refused midway, so it edits a copy and stores the
 * table and the id counter together at the end. Vertical merges are expressed by restart and
 * continue marks on aligned cells in successive rows.
 */
#include "fennory/model/tables/cell_merge.hpp"

#include "fennory/model/tables/table_grid.hpp"
#include "fennory/model/tables/table_split.hpp"
#include "tables/table_rows.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace fennory::model {
namespace {

// The largest value of the 16-bit gridSpan; wider spans are refused when merging and clamped when
// splitting.
constexpr std::size_t max_span = 65535;
constexpr std::int64_t max_width = std::numeric_limits<std::int32_t>::max();

std::unexpected<ModelError> refuse(ModelError::Kind kind) {
    return std::unexpected(ModelError{std::move(kind)});
}

// The cells of a row that overlap the columns [left, right].
struct RowRange {
    std::size_t first = 0;
    std::size_t last = 0;
    bool found = false;
    // Some cell sticks out over an edge of the columns.
    bool ragged = false;
    // The cells hold every one of the columns: none of them is skipped.
    bool covers = false;
};

// Walks the row once with half-open cell extents [start, end), while left and right are both
// inclusive. With spans 1, 2, 1 and columns 1 to 2, only the second cell, [1, 3), overlaps, and it
// fits exactly. Columns 2 to 3 would make the same cell ragged, as it starts at 1.
RowRange row_range(const TableRow& row, std::size_t left, std::size_t right) {
    RowRange range;
    std::size_t start = row.props.gridBefore;
    std::size_t first_start = 0;
    std::size_t last_end = 0;
    for (std::size_t index = 0; index < row.cells.size(); ++index) {
        const std::size_t end = start + cell_grid_span(row.cells[index]);
        if (start <= right && end > left) {
            if (start < left || end > right + 1) range.ragged = true;
            if (!range.found) {
                range.first = index;
                first_start = start;
            }
            range.last = index;
            last_end = end;
            range.found = true;
        }
        start = end;
    }
    // Cells in a row follow each other without gaps, so only the two ends can be missing, through
    // skipped columns or a row that stops early. Checking the outer edges is enough.
    range.covers = range.found && first_start <= left && last_end > right;
    return range;
}

// One paragraph without inlines counts as empty, which is how a fresh cell looks. A single block
// of another kind, or two blocks even if both are empty paragraphs, counts as content.
bool holds_content(const TableCell& cell) {
    if (cell.blocks.empty()) return false;
    if (cell.blocks.size() > 1) return true;
    const auto* paragraph = std::get_if<Paragraph>(&cell.blocks.front());
    return paragraph == nullptr || !paragraph->inlines.empty();
}

bool is_continue(const TableCell& cell) {
    return cell.vMerge == VerticalMerge::continue_;
}

} // namespace

// The range is inclusive on all sides. On success the top left cell carries the gathered blocks
// and the lower rows keep one continue cell each. The count in created grows by one per new empty
// paragraph, and counter supplies their ids. A refusal leaves the table and both numbers as they
// were.
std::expected<void, ModelError> table_merge_cells(Table& table, const GridRange& range,
                                                  std::uint32_t& created, std::uint64_t& counter) {
    const auto [top, left, bottom, right] = range;
    if (top > bottom || left > right || bottom >= table.rows.size() ||
        right >= table_grid_columns(table))
        return refuse(ModelError::MergeOutsideTable{});
    std::vector<RowRange> ranges;
    for (std::size_t r = top; r <= bottom; ++r) {
        const RowRange found = row_range(table.rows[r], left, right);
        if (found.ragged) return refuse(ModelError::MergeNotRectangular{});
        if (!found.covers) return refuse(ModelError::RowDoesNotCover{r});
        // Kept so that the later loops can find the cells of row r at ranges[r - top] without
        // walking the row again.
        ranges.push_back(found);
    }
    // A continue mark in the top row belongs to a merge that began above the range, and one just
    // below it to a merge that runs on past the bottom. Either would be torn apart.
    const auto cuts_merge = [&](const TableRow& row, const RowRange& found) {
        if (!found.found) return false;
        return std::any_of(row.cells.begin() + static_cast<std::ptrdiff_t>(found.first),
                           row.cells.begin() + static_cast<std::ptrdiff_t>(found.last) + 1,
                           is_continue);
    };
    // Below the range every cell over its columns counts, aligned or not.
    if (cuts_merge(table.rows[top], ranges.front()) ||
        (bottom + 1 < table.rows.size() &&
         cuts_merge(table.rows[bottom + 1], row_range(table.rows[bottom + 1], left, right))))
        return refuse(ModelError::MergeCutsVerticalMerge{});
    // The range is already one cell, so there is nothing to merge. This comes after the checks, so
    // a lone continue cell is still refused.
    if (top == bottom && ranges.front().first == ranges.front().last) return {};
    const std::size_t span = right - left + 1;
    if (span > max_span) return refuse(ModelError::SpanTooLarge{});

    // Blocks are collected row by row, left to right, which fixes their order in the merged cell.
    // Continue cells are passed over, so their blocks do not reach it.
    BlockList gathered;
    for (std::size_t r = top; r <= bottom; ++r) {
        const RowRange& found = ranges[r - top];
        for (std::size_t c = found.first; c <= found.last; ++c) {
            TableCell& cell = table.rows[r].cells[c];
            if (is_continue(cell) || !holds_content(cell)) continue;
            std::move(cell.blocks.begin(), cell.blocks.end(), std::back_inserter(gathered));
            cell.blocks.clear();
        }
    }
    const RowRange& top_range = ranges.front();
    const auto& top_cells = table.rows[top].cells;
    // The width of the first top cell is the fallback. Only if every top cell has a width in twips
    // does the sum replace it: 1440 and 720 give 2160, but 1440 next to a cell without a width
    // stays 1440.
    std::optional<TableWidth> width = top_cells[top_range.first].props.width;
    // Summed in 64 bits, since several 32-bit widths can exceed the range; the clamp brings the
    // total back.
    std::int64_t twips = 0;
    bool all_twips = true;
    for (std::size_t c = top_range.first; c <= top_range.last; ++c) {
        const auto& cell_width = top_cells[c].props.width;
        const auto* fixed = cell_width ? std::get_if<TwipsWidth>(&*cell_width) : nullptr;
        if (fixed == nullptr) {
            all_twips = false;
            break;
        }
        twips += fixed->value;
    }
    if (all_twips)
        width = TwipsWidth{static_cast<std::int32_t>(
            std::clamp<std::int64_t>(twips, std::numeric_limits<std::int32_t>::min(), max_width))};

    const auto empty_paragraph = [&] {
        ++created;
        return new_paragraph_block(counter++, "");
    };
    // Testing before the decrement visits bottom down to top and ends cleanly even when top is 0,
    // where an unsigned r >= top would never become false. New paragraph ids are therefore handed
    // out from the lowest row upwards.
    for (std::size_t r = bottom + 1; r-- > top;) {
        const RowRange& found = ranges[r - top];
        auto& cells = table.rows[r].cells;
        // Taken out before the erase, which removes its old slot along with the other cells of the
        // range.
        TableCell kept = std::move(cells[found.first]);
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(found.first),
                    cells.begin() + static_cast<std::ptrdiff_t>(found.last) + 1);
        kept.gridSpan = static_cast<std::uint16_t>(span);
        kept.props.width = width;
        // Only a merge over several rows needs a mark. In a single row a leftover restart is
        // removed, as nothing below continues it.
        if (r == top) {
            if (top < bottom)
                kept.vMerge = VerticalMerge::restart;
            else
                kept.vMerge.reset();
            // With nothing gathered, the first cell keeps its own empty paragraph and id; a new
            // one is made only if it had no blocks at all.
            if (!gathered.empty())
                kept.blocks = std::move(gathered);
            else if (kept.blocks.empty())
                kept.blocks.push_back(empty_paragraph());
        } else {
            kept.vMerge = VerticalMerge::continue_;
            kept.blocks.clear();
            kept.blocks.push_back(empty_paragraph());
        }
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(found.first), std::move(kept));
    }
    return {};
}

// Any grid column of the cell, in any row of its vertical merge, may be given. An unmerged cell
// gains new rows when split into several, while a merged one is divided among the rows it already
// covers.
std::expected<void, ModelError> table_split_cell(Table& table, const CellSplit& split,
                                                 std::uint64_t& counter) {
    const auto [row, column, rows, columns] = split;
    if (rows < 1 || rows > 64 || columns < 1 || columns > 63)
        return refuse(ModelError::SplitCountOutOfRange{});
    const auto found = cell_at_grid_column(table, row, column);
    if (!found) return refuse(ModelError::NoCellThere{});
    // Moves to the top cell of the merge, so that height counts all its rows whichever of them was
    // addressed.
    const CellPosition origin = merge_origin(table, row, *found);
    const std::size_t r0 = origin.row;
    const std::size_t start = *grid_column_of_cell(table, r0, origin.cell);
    const std::size_t span = cell_grid_span(table.rows[r0].cells[origin.cell]);
    const std::size_t height = merge_extent(table, r0, origin.cell);
    // The existing rows must share out evenly: 4 merged rows can become 2 parts of 2, but 3 rows
    // cannot.
    if (height > 1 && height % rows != 0)
        return refuse(ModelError::MergedRowsNotDivisible{.height = height, .rows = rows});
    if (rows == 1 && columns == 1) return {};

    const std::size_t grid = table_grid_columns(table);
    // Without a width for every grid column, each column is given the length `columns` instead.
    // One column split in 3 then has edges 0 and 3 with cuts 0, 1, 2, 3, so the division comes out
    // whole for any span.
    const bool complete = table.props.colWidths.size() == grid;
    // A column narrower than one twip counts as one: two edges falling
    // together would give cells no columns and shift the rest of the row.
    std::vector<std::int64_t> edges{0};
    for (std::size_t i = 0; i < grid; ++i)
        edges.push_back(edges.back() + (complete ? std::max(table.props.colWidths[i], 1)
                                                 : static_cast<std::int64_t>(columns)));
    const std::int64_t left_edge = edges[start];
    const std::int64_t right_edge = edges[start + span];
    // Multiplying before dividing keeps rounding from adding up and puts the last cut exactly on
    // the right edge: 0 to 100 in three parts gives 0, 33, 66, 100.
    std::vector<std::int64_t> cuts;
    for (std::size_t k = 0; k <= columns; ++k)
        cuts.push_back(left_edge + (right_edge - left_edge) * static_cast<std::int64_t>(k) /
                                       static_cast<std::int64_t>(columns));
    // A width of 2 in three parts gives 0, 0, 1, 2; the equal pair would be a part with no width.
    if (std::adjacent_find(cuts.begin(), cuts.end()) != cuts.end())
        return refuse(ModelError::CellTooNarrow{});

    // The new grid is the union of the old edges and the cuts. With edges 0, 100, 200 and the
    // first column halved it is 0, 50, 100, 200, so a cell over that column in another row grows
    // from span 1 to 2 and keeps its place.
    std::vector<std::int64_t> refined = edges;
    refined.insert(refined.end(), cuts.begin(), cuts.end());
    std::ranges::sort(refined);
    refined.erase(std::unique(refined.begin(), refined.end()), refined.end());
    // Every edge looked up is contained in refined, so lower_bound gives its exact column number
    // on the new grid.
    const auto position = [&](std::int64_t edge) {
        return static_cast<std::size_t>(std::ranges::lower_bound(refined, edge) - refined.begin());
    };
    const auto clamp_span = [](std::size_t value) {
        return static_cast<std::uint16_t>(std::clamp<std::size_t>(value, 1, max_span));
    };
    // The columns a row skips between two old edges, counted on the new ones.
    const auto skipped = [&](std::size_t from, std::size_t to) {
        return static_cast<std::uint16_t>(
            std::min(position(edges[to]) - position(edges[from]), max_span));
    };

    // The rest may still be refused, so it works on a copy.
    Table work = table;
    // Ids are drawn from a local copy, so a refusal further down uses none of the caller's.
    std::uint64_t ids = counter;
    for (TableRow& each : work.rows) {
        // The old gridBefore and the old spans are read before being overwritten, because the
        // edges are indexed by old columns.
        const std::size_t before = each.props.gridBefore;
        std::size_t old_start = before;
        for (TableCell& cell : each.cells) {
            const std::size_t old_end = old_start + cell_grid_span(cell);
            cell.gridSpan = clamp_span(position(edges[old_end]) - position(edges[old_start]));
            old_start = old_end;
        }
        each.props.gridBefore = skipped(0, before);
        each.props.gridAfter = skipped(old_start, old_start + each.props.gridAfter);
    }
    if (complete) {
        std::vector<std::int32_t> widths;
        for (std::size_t i = 1; i < refined.size(); ++i)
            widths.push_back(
                static_cast<std::int32_t>(std::min(refined[i] - refined[i - 1], max_width)));
        work.props.colWidths = std::move(widths);
    }
    // Parts of equal width can differ in span. With edges 0, 100, 300 and a cut at 150 the new
    // grid is 0, 100, 150, 300, so the left part spans 2 columns and the right one 1.
    std::vector<std::uint16_t> part_spans;
    for (std::size_t k = 0; k < columns; ++k)
        part_spans.push_back(clamp_span(position(cuts[k + 1]) - position(cuts[k])));
    const std::size_t region_start = position(left_edge);
    const std::size_t region_end = position(right_edge);
    const std::size_t rows_per_part = height < 2 ? 1 : height / rows;

    for (std::size_t i = 0; i < height; ++i) {
        auto& cells = work.rows[r0 + i].cells;
        // Looked up on the new grid, as the spans in work have been rewritten; the cell index may
        // differ from row to row.
        const auto covering = covering_cell(work.rows[r0 + i], region_start);
        if (!covering) return refuse(ModelError::InconsistentMergedRegion{});
        TableCell removed = std::move(cells[covering->index]);
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(covering->index));
        // For 4 merged rows in 2 parts, rows_per_part is 2 and the marks run restart, continue,
        // restart, continue. Parts one row high get no mark.
        std::optional<VerticalMerge> mark;
        if (height > 1) {
            if (i % rows_per_part != 0)
                mark = VerticalMerge::continue_;
            else if (rows_per_part > 1)
                mark = VerticalMerge::restart;
        }
        const auto* old_width =
            removed.props.width ? std::get_if<TwipsWidth>(&*removed.props.width) : nullptr;
        std::vector<TableCell> parts;
        for (std::size_t k = 0; k < columns; ++k) {
            TableCell part;
            part.props = removed.props;
            // Only a width in twips is divided; other kinds are copied unchanged with the
            // properties. The distance between cuts is preferred, and an equal share is used when
            // the grid widths are incomplete.
            if (old_width != nullptr) {
                std::int64_t value = old_width->value / static_cast<std::int64_t>(columns);
                if (complete) {
                    const std::int64_t difference = cuts[k + 1] - cuts[k];
                    value = difference <= max_width ? difference : old_width->value;
                }
                part.props.width = TwipsWidth{static_cast<std::int32_t>(value)};
            }
            part.gridSpan = part_spans[k];
            part.vMerge = mark;
            // The leftmost part keeps the old cell id in every row, but the old blocks survive
            // only in the top row. The other parts get fresh ids and an empty paragraph.
            if (k == 0) {
                part.id = removed.id;
                if (i == 0)
                    part.blocks = std::move(removed.blocks);
                else
                    part.blocks.push_back(new_paragraph_block(ids++, ""));
            } else {
                part.id = ids++;
                part.blocks.push_back(new_paragraph_block(ids++, ""));
            }
            parts.push_back(std::move(part));
        }
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(covering->index),
                     std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
    }

    if (height == 1 && rows > 1) {
        TableRow& first = work.rows[r0];
        // Cells outside the split region must look unchanged, so they are merged down across the
        // added rows.
        const auto beside = [&](std::size_t cell_start, std::size_t cell_end) {
            return cell_start < region_start || cell_end > region_end;
        };
        std::vector<TableRow> added;
        for (std::size_t n = 1; n < rows; ++n) {
            TableRow copy;
            std::size_t cell_start = first.props.gridBefore;
            for (const TableCell& cell : first.cells) {
                const std::size_t cell_end = cell_start + cell_grid_span(cell);
                TableCell fresh = empty_cell(cell.props, ids);
                // empty_cell gives span 1, so the span is copied to keep the new row aligned with
                // the first.
                fresh.gridSpan = cell.gridSpan;
                if (beside(cell_start, cell_end)) fresh.vMerge = VerticalMerge::continue_;
                copy.cells.push_back(std::move(fresh));
                cell_start = cell_end;
            }
            copy.id = ids++;
            // Only these properties are taken over; the others, the header flag among them, keep
            // their defaults.
            copy.props.height = first.props.height;
            copy.props.cantSplit = first.props.cantSplit;
            copy.props.gridBefore = first.props.gridBefore;
            copy.props.gridAfter = first.props.gridAfter;
            added.push_back(std::move(copy));
        }
        std::size_t cell_start = first.props.gridBefore;
        for (TableCell& cell : first.cells) {
            const std::size_t cell_end = cell_start + cell_grid_span(cell);
            // A cell that already has a mark keeps it: a restart or continue there also leads on
            // into the new rows.
            if (beside(cell_start, cell_end) && !cell.vMerge) cell.vMerge = VerticalMerge::restart;
            cell_start = cell_end;
        }
        // Inserting may reallocate the rows, so `first` must not be used after this.
        work.rows.insert(work.rows.begin() + static_cast<std::ptrdiff_t>(r0) + 1,
                         std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
    }
    table = std::move(work);
    counter = ids;
    return {};
}

} // namespace fennory::model
