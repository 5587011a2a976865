/*
 * Makes new tables and adds or removes whole rows and grid columns of existing ones. The row and
 * column commands find the table with expect_table, refuse bad positions, copy the table, change
 * it in place, have its vertical merges normalized and return table_restore of the copy as the
 * inverse. Inserts take their ids before the first change, so a refusal leaves the table as it
 * was. The column commands finish by padding short rows. insert_table instead builds a NewTable
 * for insert_blocks and keeps a copy of the style sheet for failure and undo.
 */
#include "handlers/table/structure.hpp"

#include "handlers/block.hpp"
#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <string>

namespace fennory::write {
namespace {

using model::Block;

// These two bounds apply to a table being made. The error message in insert_table spells the same
// numbers out as text, so they have to change together. At the largest size the table has 63000
// cells and needs 1 + 1000 + 63000 + 63000 = 127001 ids.
constexpr std::uint32_t max_new_rows = 1000;
constexpr std::uint32_t max_new_cols = 63;
// Four eighths of a point: the thin rule of a plain grid.
constexpr std::int32_t grid_border_twips = 10;

EngineError row_out_of_range(std::uint32_t at) {
    return invalid_command("row " + std::to_string(at) + " out of range");
}
EngineError column_out_of_range(std::uint32_t at) {
    return invalid_command("column " + std::to_string(at) + " out of range");
}

NewParagraph empty_new_paragraph(std::int64_t id) {
    return NewParagraph{.id = id, .props = {}, .inlines = {}};
}

// A requested id as given, or a fresh one from the counter.
std::expected<std::int64_t, EngineError>
requested_or_fresh(model::Document& document, const std::optional<std::int64_t>& requested) {
    // A given id passes through as it is; the counter is asked only without one, and that can
    // fail.
    if (requested) return *requested;
    auto fresh = take_fresh_id(document);
    if (!fresh) return std::unexpected(std::move(fresh.error()));
    return static_cast<std::int64_t>(*fresh);
}

// The direct borders insert_table falls back on when it can't use the "TableGrid" style: the same
// thin line on the four outer sides and between rows and columns.
model::TableBorders grid_borders() {
    const model::BorderSide side{.style = model::BorderStyle::single,
                                 .width = grid_border_twips,
                                 .color = model::AutoColor{},
                                 .space = std::nullopt};
    return {
        .top = side, .left = side, .bottom = side, .right = side, .insideH = side, .insideV = side};
}

// Whether the table may use "TableGrid", adding it where the sheet lacks it.
bool use_table_grid(model::Document& document) {
    // A style with this id but of another kind can't format a table. It is left alone and the
    // answer is no, which sends the caller to direct borders.
    if (const model::Style* style = model::find_style(document.styles, "TableGrid"))
        return style->kind == model::StyleKind::table;
    // This may add to the document's styles, so insert_table copies the sheet before it calls
    // here.
    return ensure_style_chain(document, "TableGrid").has_value();
}

// Only the properties come from the pattern cell, not its span, merge or content. The cell starts
// one column wide with one empty paragraph; a caller that needs another span or a merge sets it
// afterwards.
model::TableCell new_cell_like(const model::CellProperties& props, std::uint64_t id,
                               std::uint64_t paragraph) {
    model::TableCell cell;
    cell.id = id;
    cell.props = props;
    cell.gridSpan = 1;
    cell.blocks.push_back(
        model::Paragraph{.id = paragraph, .props = {}, .inlines = {}, .listLabel = std::nullopt});
    return cell;
}

// Grid column where each cell of the row starts.
std::vector<std::size_t> cell_starts(const model::TableRow& row) {
    // For a row that skips 1 column and has cells spanning 2 and 1, the starts are 1 and 3.
    std::vector<std::size_t> starts;
    std::size_t column = row.props.gridBefore;
    for (const auto& cell : row.cells) {
        starts.push_back(column);
        column += model::cell_grid_span(cell);
    }
    return starts;
}

// What covers a grid column in a row: the columns it skips before its
// cells, one of its cells, or the columns it skips after them.
struct RowPlace {
    enum Kind : std::uint8_t { skipped_before, in_cell, skipped_after } kind = in_cell;
    // The cell's index, for in_cell.
    std::size_t cell = 0;
};

// None when the row is narrower than the column.
std::optional<RowPlace> place_of_column(const model::Table& table, std::size_t row,
                                        std::size_t column) {
    // The order of the tests matters: a column that is neither skipped before the cells nor held
    // by one, yet lies within the row's width, must be skipped after them. With gridBefore 1,
    // spans 2 and 1 and gridAfter 1, column 0 is skipped before, 1 and 2 are cell 0, 3 is cell 1,
    // 4 is skipped after and 5 gives none.
    if (column < table.rows[row].props.gridBefore)
        return RowPlace{.kind = RowPlace::skipped_before};
    if (const auto cell = model::cell_at_grid_column(table, row, column))
        return RowPlace{.kind = RowPlace::in_cell, .cell = *cell};
    if (column < model::row_grid_columns(table.rows[row]))
        return RowPlace{.kind = RowPlace::skipped_after};
    return std::nullopt;
}

// Widens or narrows what covers a column by `by` columns.
void resize_place(model::TableRow& row, const RowPlace& place, int by) {
    const auto resized = [by](int width) {
        // The sum is made as int and clamped before the cast, so 0 - 1 stays 0 instead of wrapping
        // to 65535, and 65535 + 1 stays 65535.
        return static_cast<std::uint16_t>(std::clamp(width + by, 0, int{UINT16_MAX}));
    };
    switch (place.kind) {
    case RowPlace::skipped_before:
        row.props.gridBefore = resized(row.props.gridBefore);
        break;
    case RowPlace::skipped_after:
        row.props.gridAfter = resized(row.props.gridAfter);
        break;
    case RowPlace::in_cell: {
        model::TableCell& cell = row.cells[place.cell];
        // Narrowing can't bring a span to 0 here, because delete_table_col erases a cell of span 1
        // rather than resizing it.
        cell.gridSpan = resized(model::cell_grid_span(cell));
        break;
    }
    }
}

} // namespace

// The pointer reaches into the document itself. It must not be used after an edit that moves or
// removes the block.
std::expected<model::Table*, EngineError> expect_table(DocState& state, std::uint64_t id) {
    Block* block = find_block(state, id);
    if (!block) return std::unexpected(unknown_block(id));
    auto* table = std::get_if<model::Table>(block);
    if (!table)
        return std::unexpected(invalid_command("block " + std::to_string(id) + " is not a table"));
    return table;
}

WriteCommand table_restore(model::Table before, ChangeSet& changes) {
    // The id is read before the table is moved from. The caller must have made the copy before its
    // first change, or undo would bring back the changed table.
    const std::uint64_t id = before.id;
    changes.mark_changed(id);
    std::vector<NewBlock> blocks;
    blocks.push_back(to_new_block(std::move(before)));
    return ReplaceBlocks{.ids = {id}, .blocks = std::move(blocks)};
}

void pad_table_rows(model::Document& document, model::Table& table) {
    // The padding counts on from a local copy of the document's next id. If it added cells,
    // counter - 1 is the last id it used, and reserving that keeps later blocks from getting the
    // same one. Without new cells the document's counter stays as it is.
    std::uint64_t counter = document.nextBlockId;
    if (model::pad_short_rows(table, counter) > 0) model::reserve_block_id(document, counter - 1);
}

HandlerResult insert_table(DocState& state, const InsertTable& command, ChangeSet& changes) {
    const std::uint32_t rows = command.rows;
    const std::uint32_t cols = command.cols;
    if (rows < 1 || rows > max_new_rows || cols < 1 || cols > max_new_cols)
        return refused(invalid_command("a table needs 1..=1000 rows and 1..=63 columns"));
    const model::BlockList* container = container_blocks_mut(state, command.parent);
    if (!container) return refused(unknown_block(*command.parent));
    // The block to insert after must sit directly in the chosen container; one nested deeper or in
    // another story is refused as unknown.
    if (command.after && std::ranges::none_of(*container, [&](const Block& b) {
            return model::block_id(b) == *command.after;
        }))
        return refused(unknown_block(*command.after));
    const std::size_t cells = std::size_t{rows} * cols;
    // The ids are read in this order: the table, the rows, the cells row by row, then the cells'
    // paragraphs in the same order. For 2 rows of 3 columns, index 0 is the table, 1 and 2 the
    // rows, 3 to 8 the cells and 9 to 14 the paragraphs.
    auto requested = check_new_id_count(command.newIds, cells + rows + 1, cells);
    if (!requested) return refused(std::move(requested.error()));

    model::Document& document = state.document;
    const model::PageSetup& page = document.page;
    const std::int64_t text_width =
        std::int64_t{page.width} - (std::int64_t{page.margins.left} + page.margins.right);
    // The columns share the width between the page margins equally and the remainder is dropped: a
    // page 12240 wide with margins of 1440 leaves 9360, so 7 columns get 1337 each.
    const auto width = static_cast<std::int32_t>(text_width / cols);

    auto table_id = requested_or_fresh(document, (*requested)[0]);
    if (!table_id) return refused(std::move(table_id.error()));
    NewTable table{.id = *table_id, .props = {}, .rows = {}};
    table.rows.reserve(rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        auto row_id = requested_or_fresh(document, (*requested)[1 + r]);
        if (!row_id) return refused(std::move(row_id.error()));
        NewRow row{.id = *row_id, .props = {}, .cells = {}};
        row.cells.reserve(cols);
        for (std::uint32_t c = 0; c < cols; ++c) {
            // The cell's running number through the table. In a 2 by 3 table the last cell has k =
            // 5, so its id is at index 8 and its paragraph's at 14.
            const std::size_t k = std::size_t{r} * cols + c;
            auto cell_id = requested_or_fresh(document, (*requested)[rows + 1 + k]);
            if (!cell_id) return refused(std::move(cell_id.error()));
            auto paragraph_id = requested_or_fresh(document, (*requested)[rows + 1 + cells + k]);
            if (!paragraph_id) return refused(std::move(paragraph_id.error()));
            row.cells.push_back(NewCell{.id = *cell_id,
                                        .props = {},
                                        .gridSpan = 1,
                                        .vMerge = std::nullopt,
                                        .blocks = {empty_new_paragraph(*paragraph_id)}});
        }
        table.rows.push_back(std::move(row));
    }

    // Copied before use_table_grid, which may add a style. The copy puts the sheet back if the
    // insert fails and goes into the inverse if it succeeds.
    model::StyleSheet before = document.styles;
    table.props.colWidths.assign(cols, width);
    if (use_table_grid(document))
        table.props.style = "TableGrid";
    else
        table.props.borders = grid_borders();
    std::vector<NewBlock> blocks;
    blocks.push_back(std::move(table));
    auto inserted = insert_blocks(
        state,
        InsertBlocks{.after = command.after, .parent = command.parent, .blocks = std::move(blocks)},
        changes);
    if (!inserted) {
        // No style stays behind from a table that was not made.
        document.styles = std::move(before);
        return inserted;
    }
    return add_styles_restore(document, std::move(*inserted), std::move(before), changes);
}

HandlerResult insert_table_row(DocState& state, const InsertTableRow& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    const model::Table& table = **found;
    const std::size_t count = table.rows.size();
    // A position equal to the row count is allowed and appends the row.
    if (command.at > count) return refused(row_out_of_range(command.at));
    if (count == 0) return refused(invalid_command("a table needs at least one row"));
    // The new row is modelled on the row above it, or on the first row when it goes to the top. In
    // a table of 3 rows, at 3 takes row 2, at 1 takes row 0 and at 0 also takes row 0.
    const model::TableRow& pattern =
        table.rows[command.at == 0 ? 0 : std::min<std::size_t>(count - 1, command.at - 1)];
    const std::size_t h = pattern.cells.size();
    // One id for the row, then h for its cells and h for their paragraphs: with 3 cells, index 0,
    // 1 to 3 and 4 to 6.
    auto requested = check_new_id_count(command.newIds, h + 1, h);
    if (!requested) return refused(std::move(requested.error()));

    // The cells of the row the new one goes before that continue a merge:
    // the new row carries those merges through.
    std::vector<std::optional<model::VerticalMerge>> merges(h);
    // A merge can pass through the new row only if there is a row on both sides of it.
    if (command.at > 0 && command.at < count) {
        const std::vector<std::size_t> starts = cell_starts(pattern);
        for (std::size_t k = 0; k < h; ++k) {
            // Cells are matched by grid column, not by index, because the row below may have other
            // spans. If the pattern's cells start at 0 and 2, the second new cell looks at
            // whatever covers column 2 below.
            const auto below = model::cell_at_grid_column(table, command.at, starts[k]);
            if (below &&
                table.rows[command.at].cells[*below].vMerge == model::VerticalMerge::continue_)
                merges[k] = model::VerticalMerge::continue_;
        }
    }
    IdAllocator ids = new_id_allocator(state, changes, {});
    model::TableRow row;
    auto row_id = assign_node_id(ids, state.document, changes, (*requested)[0]);
    if (!row_id) return refused(std::move(row_id.error()));
    row.id = *row_id;
    // The copied skips and the spans copied below make the new row as wide as its pattern. The
    // header flag is not copied, so a row added under a header row is an ordinary one.
    row.props = {.height = pattern.props.height,
                 .header = false,
                 .cantSplit = pattern.props.cantSplit,
                 .gridBefore = pattern.props.gridBefore,
                 .gridAfter = pattern.props.gridAfter};
    for (std::size_t k = 0; k < h; ++k) {
        auto cell_id = assign_node_id(ids, state.document, changes, (*requested)[1 + k]);
        if (!cell_id) return refused(std::move(cell_id.error()));
        auto paragraph_id = assign_node_id(ids, state.document, changes, (*requested)[h + 1 + k]);
        if (!paragraph_id) return refused(std::move(paragraph_id.error()));
        model::TableCell cell = new_cell_like(pattern.cells[k].props, *cell_id, *paragraph_id);
        cell.gridSpan = pattern.cells[k].gridSpan;
        cell.vMerge = merges[k];
        row.cells.push_back(std::move(cell));
    }
    // Nothing can be refused from here on. The insertion may move the rows in memory, so pattern
    // must not be used after it.
    model::Table& target = **found;
    model::Table before = target;
    target.rows.insert(target.rows.begin() + command.at, std::move(row));
    model::normalize_vertical_merges(target);
    return table_restore(std::move(before), changes);
}

HandlerResult delete_table_row(DocState& state, const DeleteTableRow& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    if (command.at >= table.rows.size()) return refused(row_out_of_range(command.at));
    // A table keeps at least one row; insert_table_row depends on having one to copy from.
    if (table.rows.size() == 1)
        return refused(invalid_command("cannot delete the only row of a table"));
    model::Table before = table;
    table.rows.erase(table.rows.begin() + command.at);
    // If the deleted row held the start of a merge, the cells below still say they continue it, so
    // the merges have to be put in order after the erase.
    model::normalize_vertical_merges(table);
    return table_restore(std::move(before), changes);
}

HandlerResult insert_table_col(DocState& state, const InsertTableCol& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    const model::Table& table = **found;
    const std::size_t at = command.at;
    // A column equal to the grid width is allowed and adds one at the right edge.
    if (at > model::table_grid_columns(table)) return refused(column_out_of_range(command.at));
    const std::size_t n = table.rows.size();
    // Index r is the cell id for row r and n + r its paragraph id. The list has a pair for each
    // row, though a row that is merely widened leaves its pair unused.
    auto requested = check_new_id_count(command.newIds, n, n);
    if (!requested) return refused(std::move(requested.error()));

    // Per row: widen what covers the column (the columns the row skips, or a
    // cell), or put a new cell at an index, so that the row stays as wide as
    // the grid. A column at the row's end widens the columns it skips after.
    struct Step {
        // When this is set the row is widened, and insert_at and cell are ignored.
        std::optional<RowPlace> widen{};
        std::size_t insert_at = 0;
        model::TableCell cell{};
    };
    // The whole plan is made before the table changes, because taking an id can fail at any row.
    std::vector<Step> plan;
    plan.reserve(n);
    IdAllocator ids = new_id_allocator(state, changes, {});
    for (std::size_t r = 0; r < n; ++r) {
        const model::TableRow& row = table.rows[r];
        const std::size_t before = row.props.gridBefore;
        const std::size_t after = row.props.gridAfter;
        const std::size_t end = model::row_grid_columns(row);
        Step step;
        // The default is to append, which serves a row that ends at or before the column. If such
        // a row is still too short, the padding at the end fills it.
        step.insert_at = row.cells.size();
        // A column at the very edge between skipped columns and cells gets a new cell instead of
        // widening the skip. With 3 single cells and gridAfter 2 the row ends at 5: at 4 and 5
        // widen the skip, while at 3 appends a cell.
        if (at < before)
            step.widen = RowPlace{.kind = RowPlace::skipped_before};
        else if (after > 0 && at > end - after && at <= end)
            step.widen = RowPlace{.kind = RowPlace::skipped_after};
        else if (const auto k = model::cell_at_grid_column(table, r, at)) {
            // A column that begins at a cell's left edge goes in front of that cell; one inside a
            // span stretches it. With spans 2 and 1, at 2 inserts at index 1, while at 1 makes the
            // first cell span 3.
            if (model::grid_column_of_cell(table, r, *k) == at)
                step.insert_at = *k;
            else
                step.widen = RowPlace{.kind = RowPlace::in_cell, .cell = *k};
        }
        if (!step.widen) {
            auto cell_id = assign_node_id(ids, state.document, changes, (*requested)[r]);
            if (!cell_id) return refused(std::move(cell_id.error()));
            auto paragraph_id = assign_node_id(ids, state.document, changes, (*requested)[n + r]);
            if (!paragraph_id) return refused(std::move(paragraph_id.error()));
            model::CellProperties props;
            // The look comes from the cell to the left, or from the first cell when the new one
            // goes in front. A row without cells gives default properties.
            if (!row.cells.empty())
                props = row.cells[step.insert_at == 0 ? 0 : step.insert_at - 1].props;
            // The neighbour's width may cover several columns, so it is not carried over to a cell
            // of one column.
            props.width.reset();
            step.cell = new_cell_like(props, *cell_id, *paragraph_id);
        }
        plan.push_back(std::move(step));
    }
    model::Table& target = **found;
    model::Table before = target;
    for (std::size_t r = 0; r < n; ++r) {
        auto& cells = target.rows[r].cells;
        if (plan[r].widen) {
            resize_place(target.rows[r], *plan[r].widen, +1);
        } else {
            cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(plan[r].insert_at),
                         std::move(plan[r].cell));
        }
    }
    auto& widths = target.props.colWidths;
    // The width list may be empty or shorter than the grid, and is then left alone. The new column
    // copies the width to its left: 100, 200 with at 2 becomes 100, 200, 200, and with at 0
    // becomes 100, 100, 200.
    if (!widths.empty() && widths.size() >= at)
        widths.insert(widths.begin() + static_cast<std::ptrdiff_t>(at),
                      widths[at == 0 ? 0 : std::min(widths.size() - 1, at - 1)]);
    model::normalize_vertical_merges(target);
    // The inverse holds the table from before the column was added, so undo also removes the cells
    // that the padding adds next.
    WriteCommand inverse = table_restore(std::move(before), changes);
    pad_table_rows(state.document, target);
    return inverse;
}

HandlerResult delete_table_col(DocState& state, const DeleteTableCol& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    const std::size_t columns = model::table_grid_columns(table);
    if (command.at >= columns) return refused(column_out_of_range(command.at));
    if (columns == 1) return refused(invalid_command("cannot delete the only column of a table"));
    model::Table before = table;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        model::TableRow& row = table.rows[r];
        const auto place = place_of_column(table, r, command.at);
        // The row ends before this column and has nothing to lose.
        if (!place) continue;
        // Skipped columns and cells with a wider span just lose one column, and the cell keeps its
        // content. A cell of span 1 goes with all it holds.
        if (place->kind != RowPlace::in_cell || model::cell_grid_span(row.cells[place->cell]) > 1) {
            resize_place(row, *place, -1);
            continue;
        }
        // Take a grid of 3 columns and a row with one cell and gridAfter 2. Deleting column 0
        // removes the cell and lowers gridAfter to 1, so the row is 1 wide in a grid of 2 and the
        // padding has room for a cell.
        row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(place->cell));
        // A row keeps a cell: one of the columns it skips takes the empty
        // cell the padding below gives it.
        if (row.cells.empty() && row.props.gridAfter > 0)
            --row.props.gridAfter;
        else if (row.cells.empty() && row.props.gridBefore > 0)
            --row.props.gridBefore;
    }
    if (command.at < table.props.colWidths.size())
        table.props.colWidths.erase(table.props.colWidths.begin() + command.at);
    model::normalize_vertical_merges(table);
    WriteCommand inverse = table_restore(std::move(before), changes);
    pad_table_rows(state.document, table);
    return inverse;
}

} // namespace fennory::write
