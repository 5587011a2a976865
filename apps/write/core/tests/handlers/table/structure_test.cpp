/*
 * Runs table commands (inserting, deleting, merging, splitting, joining, fitting) against small
 * documents built in memory and checks the resulting rows, spans, skipped columns and vertical
 * merge marks. Builder functions give the blocks fixed ids, `load` turns a document into a state,
 * and a command then goes through `expect_undoable`, `expect_refused` or `apply_command`. The
 * tests find the edited table by its position in the body, or by id when it comes from a corpus
 * file. Tables of cases build a new state per case, so no case sees the edits of another. The rule
 * checked most closely is that a row's skipped columns and its cells' spans add up to the width of
 * the grid.
 */
#include "fennory/write/documents.hpp"
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <algorithm>
#include <fennory/testing/corpus.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fennory::write {
namespace {

using namespace fixtures;

// Uses two ids, `id` for the cell and `id + 1` for its paragraph, so callers leave a gap of two
// between neighbouring cells. `spanning(12, 2, "A")` makes cell 12 with paragraph 13, and the next
// cell must start at 14 or later.
model::TableCell spanning(std::uint64_t id, std::uint16_t span, std::string text) {
    model::TableCell result = cell(id, {text_paragraph(id + 1, std::move(text))});
    result.gridSpan = span;
    return result;
}

// Table 10, three grid columns:
//   row 11: cell 12 "A" spanning two columns, cell 14 "B"
//   row 16: cells 17 "C", 19 "D", 21 "E"
// with column widths 1000, 2000, 3000, paragraph 1 before it and 100 (added
// on loading) after it; fresh ids start at 101.
model::Document grid_document() {
    // Both rows cover the three grid columns: 2 + 1 in row 11 and 1 + 1 + 1 in row 16. Grid column
    // 1 therefore lies inside cell 12 in the first row but is a cell of its own, 19, in the
    // second, which lets one column command exercise both situations.
    model::Table grid =
        table(10, {row(11, {spanning(12, 2, "A"), spanning(14, 1, "B")}),
                   row(16, {spanning(17, 1, "C"), spanning(19, 1, "D"), spanning(21, 1, "E")})});
    grid.props.colWidths = {1000, 2000, 3000};
    model::Document document = document_with({text_paragraph(1, "before"), grid});
    // Must lie above every id used above, the highest being 22, the paragraph of cell 21, or newly
    // created blocks would collide with existing ones.
    document.nextBlockId = 100;
    return document;
}

// `index` counts blocks of the body, so it is 1 for `grid_document`, where a paragraph comes
// first, and 0 where the table opens the document. `std::get` throws if another kind of block
// stands there. The reference points into the state, so fetch it again after a further command.
const model::Table& table_at(const DocState& state, std::size_t index) {
    return std::get<model::Table>(state.document.body[index]);
}

// One inner list per row, holding the raw `gridSpan` of its cells from left to right; skipped
// columns don't show up here. `grid_document` gives {{2, 1}, {1, 1, 1}}.
std::vector<std::vector<std::uint16_t>> spans(const model::Table& table) {
    std::vector<std::vector<std::uint16_t>> result;
    for (const auto& r : table.rows) {
        result.emplace_back();
        for (const auto& c : r.cells)
            result.back().push_back(c.gridSpan);
    }
    return result;
}

TEST(TableCommands, Refusals) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // The id counts in the messages follow from the shape. A 1 by 1 table needs table, row and
    // cell, so 3 ids, or 4 with the paragraph. A row at 0 is shaped like row 11 with its two
    // cells, so 1 + 2 = 3 ids, or 5 with both paragraphs. Position limits differ by command:
    // inserting accepts the row or column count itself as "append", so 3 rows and 4 columns are
    // the first refused values, while deleting already refuses 2 and 3.
    const Case cases[] = {
        {"no rows", InsertTable{.after = 1, .rows = 0, .cols = 2},
         "invalid command: a table needs 1..=1000 rows and 1..=63 columns"},
        {"1001 rows", InsertTable{.after = 1, .rows = 1001, .cols = 2},
         "invalid command: a table needs 1..=1000 rows and 1..=63 columns"},
        {"64 columns", InsertTable{.after = 1, .rows = 1, .cols = 64},
         "invalid command: a table needs 1..=1000 rows and 1..=63 columns"},
        {"an unknown anchor", InsertTable{.after = 77, .rows = 1, .cols = 1}, "unknown block 77"},
        {"an unknown parent", InsertTable{.parent = 77, .rows = 1, .cols = 1}, "unknown block 77"},
        {"a wrong id count", InsertTable{.after = 1, .rows = 1, .cols = 1, .newIds = {-1, -2}},
         "invalid command: expected 0, 3 or 4 new ids, got 2"},
        {"an id in use", InsertTable{.after = 1, .rows = 1, .cols = 1, .newIds = {-1, -2, 12}},
         "invalid command: id 12 is already in use"},
        {"a row in an unknown table", InsertTableRow{.table = 77, .at = 0}, "unknown block 77"},
        {"a row in a paragraph", InsertTableRow{.table = 1, .at = 0},
         "invalid command: block 1 is not a table"},
        {"a row past the end", InsertTableRow{.table = 10, .at = 3},
         "invalid command: row 3 out of range"},
        {"row ids of the wrong count", InsertTableRow{.table = 10, .at = 0, .newIds = {-1}},
         "invalid command: expected 0, 3 or 5 new ids, got 1"},
        {"deleting at the row count", DeleteTableRow{.table = 10, .at = 2},
         "invalid command: row 2 out of range"},
        {"a column past the grid", InsertTableCol{.table = 10, .at = 4},
         "invalid command: column 4 out of range"},
        {"deleting at the grid width", DeleteTableCol{.table = 10, .at = 3},
         "invalid command: column 3 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(grid_document());
        expect_refused(state, c.command, c.text);
    }
    // A table of one cell, because removing its row or its column would leave a table with nothing
    // in it. Both indexes are in range, so the refusal comes from the count and not from the
    // position.
    DocState single =
        load(document_with({table(10, {row(11, {cell(12, {text_paragraph(13, "x")})})})}));
    expect_refused(single, DeleteTableRow{.table = 10, .at = 0},
                   "invalid command: cannot delete the only row of a table");
    expect_refused(single, DeleteTableCol{.table = 10, .at = 0},
                   "invalid command: cannot delete the only column of a table");
}

TEST(TableCommands, NewTablesUseTheGridStyleAndTheTextWidth) {
    DocState state = load(grid_document());
    state.document.page.width = 11906;
    state.document.page.margins.left = 1440;
    state.document.page.margins.right = 1440;
    // With the style gone, the insertion has to add it back, and that extra change is what the
    // checks on the inverse and on `patch.styles` below look for.
    std::erase_if(state.document.styles.styles,
                  [](const model::Style& s) { return s.id == "TableGrid"; });
    const auto applied = expect_undoable(state, InsertTable{.after = 1, .rows = 2, .cols = 3});
    ASSERT_TRUE(applied);
    const model::Table& made = table_at(state, 1);
    // The text width is 11906 - 1440 - 1440 = 9026, and 9026 / 3 rounds down to 3008 per column;
    // the remaining 2 units are not handed out.
    EXPECT_EQ(made.props.colWidths, (std::vector<std::int32_t>{3008, 3008, 3008}));
    EXPECT_EQ(made.props.style, "TableGrid");
    EXPECT_FALSE(made.props.borders);
    // Ids run in document order. The table takes 101 and row 0 takes 102, with cells 103, 105 and
    // 107 and their paragraphs 104, 106 and 108. Row 1 is then 109, its cells 110, 112 and 114.
    EXPECT_EQ(made.id, 101u);
    EXPECT_EQ(made.rows[1].id, 109u) << "each row before its cells, each cell before its paragraph";
    EXPECT_EQ(made.rows[1].cells[2].id, 114u);
    EXPECT_TRUE(model::find_style(state.document.styles, "TableGrid"));
    const auto& parts = std::get<Compound>(applied->inverse).commands;
    // Undoing takes two steps here, since both the body and the style list changed. The style step
    // is the second one.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RestoreStyles>(parts[1]));
    EXPECT_TRUE(applied->patch.styles);
}

TEST(TableCommands, AParagraphStyleNamedTableGridGivesBorders) {
    DocState state = load(grid_document());
    std::erase_if(state.document.styles.styles,
                  [](const model::Style& s) { return s.id == "TableGrid"; });
    // The id "TableGrid" is now taken by a style of the wrong kind. The table can't refer to it,
    // so it gets borders of its own and no style.
    state.document.styles.styles.push_back(
        model::new_style("TableGrid", "Not a table", model::StyleKind::paragraph));
    // An empty `after` puts the table in front of the first block, which is why it is read at
    // index 0 below.
    const auto applied =
        expect_undoable(state, InsertTable{.after = std::nullopt, .rows = 1, .cols = 1});
    ASSERT_TRUE(applied);
    const model::Table& made = table_at(state, 0);
    EXPECT_FALSE(made.props.style);
    ASSERT_TRUE(made.props.borders);
    EXPECT_EQ(made.props.borders->insideV->width, 10);
    // No style was added, so removing the new block is the whole undo, without the compound used
    // when the style list changes too.
    EXPECT_TRUE(std::holds_alternative<DeleteBlocks>(applied->inverse));
}

// Both commands pass four ids, but the shape decides what they cover. For 1 row and 2 columns, 1 +
// 1 + 2 = 4 names the table, the row and the cells. For 1 row and 1 column, 1 + 1 + 1 = 3 would
// do, so the fourth id names the paragraph.
TEST(TableCommands, RequestedIdsForNewTables) {
    DocState state = load(grid_document());
    // 1 + R + R*C ids: the paragraphs take fresh ones.
    const auto some = expect_undoable(
        state, InsertTable{.after = 1, .rows = 1, .cols = 2, .newIds = {-1, -2, -3, -4}});
    ASSERT_TRUE(some);
    // Negative ids are placeholders: each of the four gets an entry in `idMap`, and the paragraphs
    // the handler numbered itself get none.
    EXPECT_EQ(some->patch.idMap.size(), 4u);
    const auto all = expect_undoable(
        state, InsertTable{.after = 1, .rows = 1, .cols = 1, .newIds = {500, 501, 502, 503}});
    ASSERT_TRUE(all);
    // The second table also went in directly after paragraph 1, so it stands at index 1 and pushes
    // the earlier one to index 2. Its positive ids are used as given: 500 table, 501 row, 502
    // cell, 503 paragraph.
    const model::Table& made = table_at(state, 1);
    EXPECT_EQ(made.id, 500u);
    EXPECT_EQ(model::block_id(made.rows[0].cells[0].blocks[0]), 503u);
}

TEST(TableCommands, TheLargestTableIsAccepted) {
    DocState state = load(grid_document());
    // 1000 rows and 63 columns are the inclusive upper bounds; the refusals above start at 1001
    // and 64. The inverse is applied by hand and the outcome compared with a newly loaded
    // document.
    const auto applied = apply_command(state, InsertTable{.after = 1, .rows = 1000, .cols = 63});
    ASSERT_TRUE(applied) << applied.error().text();
    EXPECT_EQ(table_at(state, 1).rows.size(), 1000u);
    EXPECT_EQ(table_at(state, 1).rows.back().cells.size(), 63u);
    ASSERT_TRUE(apply_command(state, applied->inverse));
    EXPECT_TRUE(same_content(state.document, load(grid_document()).document));
}

TEST(TableCommands, RowsCopyTheirNeighbour) {
    DocState state = load(grid_document());
    auto& first = std::get<model::Table>(state.document.body[1]).rows[0];
    first.props = {.height = model::RowHeight{.value = 400, .rule = model::HeightRule::exact},
                   .header = true,
                   .cantSplit = true};
    // A copy: the insertion reallocates the rows `first` points into.
    const auto height = first.props.height;
    // Position 0 has no row above it, so the new row copies the one that was first. Height and
    // `cantSplit` carry over, but the header mark does not.
    const auto at_start = expect_undoable(state, InsertTableRow{.table = 10, .at = 0});
    ASSERT_TRUE(at_start);
    const model::Table& grown = table_at(state, 1);
    EXPECT_EQ(grown.rows[0].props.height, height);
    EXPECT_TRUE(grown.rows[0].props.cantSplit);
    EXPECT_FALSE(grown.rows[0].props.header);
    EXPECT_EQ(spans(grown)[0], (std::vector<std::uint16_t>{2, 1}));
    // The inverse replaces table 10 as a whole instead of deleting the row again.
    EXPECT_EQ(std::get<ReplaceBlocks>(at_start->inverse).ids, (std::vector<std::uint64_t>{10}));
    // The table has three rows by now, so 3 appends. The model for the new row is the last one,
    // with cells C, D and E, hence three spans of 1 and not the {2, 1} of the first row.
    ASSERT_TRUE(expect_undoable(state, InsertTableRow{.table = 10, .at = 3}));
    EXPECT_EQ(spans(table_at(state, 1))[3], (std::vector<std::uint16_t>{1, 1, 1}));
}

// The new row goes between the cell that starts the merge and the one that continues it. Its first
// cell has to be marked as continuing, because an unmarked cell there would cut the merge in two
// and leave the old lower cell without a start. The second column has no merge, so its new cell
// stays unmarked.
TEST(TableCommands, ARowInsideAMergeExtendsIt) {
    model::Table merged = table(
        10, {row(11, {cell(12, {text_paragraph(13, "top")}), cell(14, {text_paragraph(15, "x")})}),
             row(16, {cell(17, {paragraph(18)}), cell(19, {text_paragraph(20, "y")})})});
    merged.rows[0].cells[0].vMerge = model::VerticalMerge::restart;
    merged.rows[1].cells[0].vMerge = model::VerticalMerge::continue_;
    model::Document document = document_with({merged});
    document.nextBlockId = 100;
    DocState state = load(std::move(document));
    ASSERT_TRUE(expect_undoable(state, InsertTableRow{.table = 10, .at = 1}));
    const model::Table& grown = table_at(state, 0);
    EXPECT_EQ(grown.rows[1].cells[0].vMerge, model::VerticalMerge::continue_);
    EXPECT_FALSE(grown.rows[1].cells[1].vMerge);
    EXPECT_EQ(grown.rows[2].cells[0].vMerge, model::VerticalMerge::continue_);
}

TEST(TableCommands, ColumnsWidenSpansOrAddCells) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::vector<std::vector<std::uint16_t>> spans;
        std::vector<std::int32_t> widths;
    };
    // A row whose cell lies across the insertion point widens that cell; a row with a cell
    // boundary there gets a new cell. At column 1, "A" covers columns 0 and 1 and grows from 2 to
    // 3, while the second row gains a cell between "C" and "D". The new width copies the column to
    // the left, 1000 at position 1 and 3000 at position 3, or at position 0 the old first column.
    // Deleting mirrors this: a wider cell loses one from its span and a cell of span 1 disappears.
    const Case cases[] = {
        {"inside a spanning cell",
         InsertTableCol{.table = 10, .at = 1},
         {{3, 1}, {1, 1, 1, 1}},
         {1000, 1000, 2000, 3000}},
        {"at the start",
         InsertTableCol{.table = 10, .at = 0},
         {{1, 2, 1}, {1, 1, 1, 1}},
         {1000, 1000, 2000, 3000}},
        {"at the grid's end",
         InsertTableCol{.table = 10, .at = 3},
         {{2, 1, 1}, {1, 1, 1, 1}},
         {1000, 2000, 3000, 3000}},
        {"deleting under a spanning cell narrows it",
         DeleteTableCol{.table = 10, .at = 0},
         {{1, 1}, {1, 1}},
         {2000, 3000}},
        {"deleting the last column",
         DeleteTableCol{.table = 10, .at = 2},
         {{2}, {1, 1}},
         {1000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(grid_document());
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(spans(table_at(state, 1)), c.spans);
        EXPECT_EQ(table_at(state, 1).props.colWidths, c.widths);
        // Column edits touch every row, and the patch carries the table as one block, so its id is
        // the only one sent.
        EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{10}));
    }
}

// Table 10 over four grid columns whose rows skip some:
//   row 11: skips column 0, cells 12 "A" and 14 "B"
//   row 16: cells 17 "C", 19 "D", 21 "E", skips column 3
//   row 23: cells 24 "F" spanning two columns, 26 "G" and 28 "H"
model::Document skipping_document() {
    model::Table grid =
        table(10, {row(11, {spanning(12, 1, "A"), spanning(14, 1, "B")}),
                   row(16, {spanning(17, 1, "C"), spanning(19, 1, "D"), spanning(21, 1, "E")}),
                   row(23, {spanning(24, 2, "F"), spanning(26, 1, "G"), spanning(28, 1, "H")})});
    // The skips fill the rows up to the four grid columns: 1 + 2 + 1 in row 11, 3 + 1 in row 16,
    // and 2 + 1 + 1 in row 23, which skips nothing.
    grid.rows[0].props.gridBefore = 1;
    grid.rows[0].props.gridAfter = 1;
    grid.rows[1].props.gridAfter = 1;
    grid.props.colWidths = {1000, 2000, 3000, 4000};
    model::Document document = document_with({grid});
    document.nextBlockId = 100;
    return document;
}

// Each row's skipped columns, then its cells' texts (every paragraph's), spans and vertical
// marks ("r" restart, "c" continue), then the columns it skips after.
std::vector<std::string> row_layouts(const model::Table& table) {
    std::vector<std::string> result;
    for (const auto& r : table.rows) {
        std::string layout = std::to_string(r.props.gridBefore) + "|";
        for (const auto& c : r.cells) {
            std::string text;
            // The texts of a cell's paragraphs are joined without a separator, so merging cells
            // "B" and "D" shows up as "BD". `std::get` throws on a nested table, so use this for
            // cells that hold paragraphs only.
            for (const auto& block : c.blocks)
                model::append_paragraph_text(std::get<model::Paragraph>(block), text);
            // An empty cell prints as "_" to stay visible. A row that skips one column, continues
            // a merge in an empty cell, holds "E" and skips one more column reads "1|_1c E1 |1".
            layout +=
                (text.empty() ? std::string("_") : text) + std::to_string(model::cell_grid_span(c));
            if (c.vMerge) layout += *c.vMerge == model::VerticalMerge::restart ? "r" : "c";
            layout += " ";
        }
        result.push_back(layout + "|" + std::to_string(r.props.gridAfter));
    }
    return result;
}

TEST(TableCommands, ColumnsOfRowsThatSkipGridColumnsKeepEveryRowAsWideAsTheGrid) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::vector<std::string> rows;
    };
    // A skip is treated like a cell only where the edited column lies within it. Inserting at 0
    // widens row 11's skip to 2, but inserting at 1, exactly where "A" begins, adds an empty cell
    // and leaves the skip at 1. The same edit falls inside "F", which grows to 3. At the far end,
    // position 4 widens the skips after the cells, while row 23, which has none, gets a cell.
    const Case cases[] = {
        {"deleting the first column narrows a skip",
         DeleteTableCol{.table = 10, .at = 0},
         {"0|A1 B1 |1", "0|D1 E1 |1", "0|F1 G1 H1 |0"}},
        {"deleting the second column takes the cell under it",
         DeleteTableCol{.table = 10, .at = 1},
         {"1|B1 |1", "0|C1 E1 |1", "0|F1 G1 H1 |0"}},
        {"deleting the last column narrows the skips after",
         DeleteTableCol{.table = 10, .at = 3},
         {"1|A1 B1 |0", "0|C1 D1 E1 |0", "0|F2 G1 |0"}},
        {"inserting at the start widens a skip",
         InsertTableCol{.table = 10, .at = 0},
         {"2|A1 B1 |1", "0|_1 C1 D1 E1 |1", "0|_1 F2 G1 H1 |0"}},
        {"inserting where a row's cells start adds a cell",
         InsertTableCol{.table = 10, .at = 1},
         {"1|_1 A1 B1 |1", "0|C1 _1 D1 E1 |1", "0|F3 G1 H1 |0"}},
        {"inserting where a row's cells end adds a cell",
         InsertTableCol{.table = 10, .at = 3},
         {"1|A1 B1 _1 |1", "0|C1 D1 E1 _1 |1", "0|F2 G1 _1 H1 |0"}},
        {"inserting at the grid's end widens the skips after",
         InsertTableCol{.table = 10, .at = 4},
         {"1|A1 B1 |2", "0|C1 D1 E1 |2", "0|F2 G1 H1 _1 |0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(skipping_document());
        ASSERT_TRUE(expect_undoable(state, c.command));
        const model::Table& result = table_at(state, 0);
        EXPECT_EQ(row_layouts(result), c.rows);
        // Checked apart from the layouts: skip before, spans and skip after must add up to the
        // number of column widths, or cells of different rows would no longer line up.
        for (const auto& r : result.rows)
            EXPECT_EQ(model::row_grid_columns(r), result.props.colWidths.size());
    }
}

// Table 10 over three grid columns: row 11 with cells 12 "A", 14 "B", 16
// "C"; row 18 skipping column 0, with cells 19 "D" and 21 "E".
model::Document second_row_skipping_document() {
    // No column widths are assigned in this builder, unlike the four-column documents. The grid
    // width then has to come from the rows: 1 + 1 + 1 in row 11, and a skip of 1 plus two cells in
    // row 18.
    model::Table grid =
        table(10, {row(11, {spanning(12, 1, "A"), spanning(14, 1, "B"), spanning(16, 1, "C")}),
                   row(18, {spanning(19, 1, "D"), spanning(21, 1, "E")})});
    grid.rows[1].props.gridBefore = 1;
    model::Document document = document_with({grid});
    document.nextBlockId = 100;
    return document;
}

// Table 10 over four grid columns with merges beside the columns its rows
// skip, an empty paragraph 40 and table 50 after it:
//   row 11: cells 12 "A", 14 "B" (restarting a merge), 16 "C" spanning two
//   row 18: skips column 0, cells 19 (continuing B's merge), 21 "E", skips column 3
//   row 23: cells 24 "F" spanning two, 26 "G", skips column 3
//   table 50, row 51: cell 52 "H" spanning two, skips two columns
model::Document merged_skipping_document() {
    model::Table grid =
        table(10, {row(11, {spanning(12, 1, "A"), spanning(14, 1, "B"), spanning(16, 2, "C")}),
                   row(18, {cell(19, {paragraph(20)}), spanning(21, 1, "E")}),
                   row(23, {spanning(24, 2, "F"), spanning(26, 1, "G")})});
    // The merge joins cell index 1 of the first row to cell index 0 of the second. The indexes
    // differ because of the skip, but both cells stand in grid column 1, which is what decides
    // whether marks belong together.
    grid.rows[0].cells[1].vMerge = model::VerticalMerge::restart;
    grid.rows[1].cells[0].vMerge = model::VerticalMerge::continue_;
    grid.rows[1].props.gridBefore = 1;
    grid.rows[1].props.gridAfter = 1;
    grid.rows[2].props.gridAfter = 1;
    grid.props.colWidths = {1000, 2000, 3000, 4000};
    // Table 50 also covers four columns, 2 by its cell and 2 by its skip, and only paragraph 40
    // separates it from table 10. That lets `MergeTables` join the two by naming the paragraph.
    model::Table next = table(50, {row(51, {spanning(52, 2, "H")})});
    next.rows[0].props.gridAfter = 2;
    model::Document document = document_with({grid, paragraph(40), next});
    document.nextBlockId = 100;
    return document;
}

TEST(TableCommands, EveryCommandKeepsTheGridAndItsMergesInRowsThatSkipColumns) {
    struct Case {
        std::string_view name;
        // A pointer to the builder rather than a document, so that each case loads a document of
        // its own.
        model::Document (*document)();
        WriteCommand command;
        std::vector<std::string> rows;
    };
    const auto three = second_row_skipping_document;
    const auto four = merged_skipping_document;
    // Rows and columns in these commands are grid positions. In the first case column 1 means "B"
    // in the full row but "D", the first cell, in the row that skips column 0; the merged text
    // "BD" gathers in the upper cell and the lower one is left empty and continuing. Splitting a
    // cell into columns widens the grid, so cells above or below grow to match: cutting "B" in two
    // makes "D" span 2. Splitting into rows adds a row in which the neighbouring cells continue.
    const Case cases[] = {
        {"merging a column merges the cells drawn in it",
         three,
         MergeCells{.table = 10, .top = 0, .left = 1, .bottom = 1, .right = 1},
         {"0|A1 BD1r C1 |0", "1|_1c E1 |0"}},
        {"merging across the rows' last columns",
         three,
         MergeCells{.table = 10, .top = 0, .left = 1, .bottom = 1, .right = 2},
         {"0|A1 BCDE2r |0", "1|_2c |0"}},
        {"splitting a cell of the skipping row keeps its skip",
         three,
         SplitCell{.table = 10, .row = 1, .col = 1, .rows = 1, .cols = 2},
         {"0|A1 B2 C1 |0", "1|D1 _1 E1 |0"}},
        {"splitting a cell of the full row widens the skipping row's cell",
         three,
         SplitCell{.table = 10, .row = 0, .col = 1, .rows = 1, .cols = 2},
         {"0|A1 B1 _1 C1 |0", "1|D2 E1 |0"}},
        {"splitting into rows gives the new row the skip",
         three,
         SplitCell{.table = 10, .row = 1, .col = 2, .rows = 2, .cols = 1},
         {"0|A1 B1 C1 |0", "1|D1r E1 |0", "1|_1c _1 |0"}},
        {"a row inserted inside the merge carries it",
         four,
         InsertTableRow{.table = 10, .at = 1},
         {"0|A1 B1r C2 |0", "0|_1 _1c _2 |0", "1|_1c E1 |1", "0|F2 G1 |1"}},
        {"a row inserted after the skipping row skips its columns",
         four,
         InsertTableRow{.table = 10, .at = 2},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "1|_1 _1 |1", "0|F2 G1 |1"}},
        {"deleting the row below keeps the merge",
         four,
         DeleteTableRow{.table = 10, .at = 2},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1"}},
        {"deleting the merge's first row ends it",
         four,
         DeleteTableRow{.table = 10, .at = 0},
         {"1|_1 E1 |1", "0|F2 G1 |1"}},
        {"a first column widens the skip",
         four,
         InsertTableCol{.table = 10, .at = 0},
         {"0|_1 A1 B1r C2 |0", "2|_1c E1 |1", "0|_1 F2 G1 |1"}},
        {"a column where the skipping row's cells start",
         four,
         InsertTableCol{.table = 10, .at = 1},
         {"0|A1 _1 B1r C2 |0", "1|_1 _1c E1 |1", "0|F3 G1 |1"}},
        {"a last column widens the skips after",
         four,
         InsertTableCol{.table = 10, .at = 4},
         {"0|A1 B1r C2 _1 |0", "1|_1c E1 |2", "0|F2 G1 |2"}},
        {"deleting the skipped first column",
         four,
         DeleteTableCol{.table = 10, .at = 0},
         {"0|B1r C2 |0", "0|_1c E1 |1", "0|F1 G1 |1"}},
        {"deleting the merged column",
         four,
         DeleteTableCol{.table = 10, .at = 1},
         {"0|A1 C2 |0", "1|E1 |1", "0|F1 G1 |1"}},
        {"deleting the column skipped after",
         four,
         DeleteTableCol{.table = 10, .at = 3},
         {"0|A1 B1r C1 |0", "1|_1c E1 |0", "0|F2 G1 |0"}},
        {"merging down a column of the skipping rows",
         four,
         MergeCells{.table = 10, .top = 1, .left = 2, .bottom = 2, .right = 2},
         {"0|A1 B1r C2 |0", "1|_1c EG1r |1", "0|F2 _1c |1"}},
        {"merging beside the skip",
         four,
         MergeCells{.table = 10, .top = 2, .left = 0, .bottom = 2, .right = 2},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "0|FG3 |1"}},
        {"splitting a cell of the skipping row into columns",
         four,
         SplitCell{.table = 10, .row = 1, .col = 2, .rows = 1, .cols = 2},
         {"0|A1 B1r C3 |0", "1|_1c E1 _1 |1", "0|F2 G2 |1"}},
        {"splitting a cell of the skipping row into rows",
         four,
         SplitCell{.table = 10, .row = 1, .col = 2, .rows = 2, .cols = 1},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "1|_1c _1 |1", "0|F2 G1 |1"}},
        {"splitting the merge from its lower cell",
         four,
         SplitCell{.table = 10, .row = 1, .col = 1, .rows = 1, .cols = 2},
         {"0|A1 B1r _1r C2 |0", "1|_1c _1c E1 |1", "0|F3 G1 |1"}},
        {"splitting the merge into its rows",
         four,
         SplitCell{.table = 10, .row = 0, .col = 1, .rows = 2, .cols = 1},
         {"0|A1 B1 C2 |0", "1|_1 E1 |1", "0|F2 G1 |1"}},
        {"splitting the table below the merge keeps it",
         four,
         SplitTable{.table = 10, .at = 2},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1"}},
        {"splitting the table through the merge ends it",
         four,
         SplitTable{.table = 10, .at = 1},
         {"0|A1 B1 C2 |0"}},
        {"joining the next table",
         four,
         MergeTables{.paragraph = 40},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "0|F2 G1 |1", "0|H2 |2"}},
        {"row properties keep the skips",
         four,
         SetRowProps{.table = 10, .rows = {1}, .header = true},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "0|F2 G1 |1"}},
        {"fitting the columns counts the skipped ones",
         four,
         AutoFitTable{.table = 10, .mode = AutoFitMode::fixed, .colWidths = {500, 500, 500, 500}},
         {"0|A1 B1r C2 |0", "1|_1c E1 |1", "0|F2 G1 |1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the command and, further down, the inverse it produced must survive being written
        // as JSON and read back.
        expect_json_round_trip(c.command);
        DocState state = load(c.document());
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        expect_json_round_trip(applied->inverse);
        // In both builders table 10 is the first block, so index 0 also finds the upper part after
        // `SplitTable` and the joined table after `MergeTables`.
        const model::Table& result = table_at(state, 0);
        EXPECT_EQ(row_layouts(result), c.rows);
        const std::size_t grid = model::table_grid_columns(result);
        for (const auto& r : result.rows)
            EXPECT_EQ(model::row_grid_columns(r), grid);
        // The three-column document has no widths set, so their number is compared with the grid
        // only when the list isn't empty.
        if (!result.props.colWidths.empty()) {
            EXPECT_EQ(result.props.colWidths.size(), grid);
        }
        // Normalizing a copy must change nothing. Leftovers such as a continuing mark with no
        // start above it, possible after deleting the merge's first row, would make the copy
        // differ from the result.
        model::Table settled = result;
        model::normalize_vertical_merges(settled);
        EXPECT_EQ(settled, result) << "marks left for a repair";
    }
    // A column that a row skips holds no cell of it.
    DocState state = load(three());
    // Row 1 skips column 0, so a rectangle touching that column has no cell to take there. It is
    // refused when it covers just the skip and also when it reaches on to "D" in column 1.
    // Splitting at the skipped position fails with its own message.
    expect_refused(state, MergeCells{.table = 10, .top = 0, .left = 0, .bottom = 1, .right = 0},
                   "invalid command: table: row 1 does not cover the columns");
    expect_refused(state, MergeCells{.table = 10, .top = 0, .left = 0, .bottom = 1, .right = 1},
                   "invalid command: table: row 1 does not cover the columns");
    expect_refused(state, SplitCell{.table = 10, .row = 1, .col = 0, .rows = 1, .cols = 2},
                   "invalid command: table: no cell at that position");
}

// The table of bits in this document: its rows skip the narrow first grid
// column, and the bit numbered "8" stands in grid column 1 of rows 1 to 11.
TEST(TableCommands, MergingTheEightColumnOfTheBitTableMergesThoseCells) {
    const auto path = testing::corpus_dir() / "pandoc-table_gridbefore.docx";
    // The corpus file may be absent, in which case the test is skipped instead of failing.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto opened = open_docx(bytes, path.filename().string());
    ASSERT_TRUE(opened) << opened.error().text();
    DocState& state = opened->state;
    const auto found = std::ranges::find_if(state.document.body, [](const model::Block& block) {
        return std::holds_alternative<model::Table>(block);
    });
    // Has to stop the test here, since the iterator is dereferenced on the next line.
    ASSERT_NE(found, state.document.body.end());
    const std::uint64_t id = model::block_id(*found);
    // Takes cell indexes, not grid columns: `text(1, 0)` is the first cell of row 1, which stands
    // in grid column 1 behind the skip. The table is looked up by id on each call, so the lambda
    // still works after an edit. It reads just the first block of the cell, which must be a
    // paragraph.
    const auto text = [&](std::size_t r, std::size_t c) {
        const auto& cell =
            std::get<model::Table>(*model::find_block(state.document, id)).rows[r].cells[c];
        std::string out;
        model::append_paragraph_text(std::get<model::Paragraph>(cell.blocks.front()), out);
        return out;
    };
    // Pins down the layout the test relies on. If `left = 1` were taken as a cell index, the "7"
    // cells would be merged instead of the "8" cells.
    ASSERT_EQ(text(1, 0), "8");
    ASSERT_EQ(text(1, 1), "7");
    ASSERT_TRUE(expect_undoable(
        state, MergeCells{.table = id, .top = 1, .left = 1, .bottom = 11, .right = 1}));
    const auto& merged = std::get<model::Table>(*model::find_block(state.document, id));
    EXPECT_EQ(text(1, 0), "8");
    EXPECT_EQ(merged.rows[1].cells[0].vMerge, model::VerticalMerge::restart);
    EXPECT_EQ(text(1, 1), "7") << "the 7 column is left alone";
    EXPECT_FALSE(merged.rows[1].cells[1].vMerge);
    // Row 1 holds the start of the merge, so the continuing rows are 2 to 11, the last one
    // included.
    for (std::size_t r = 2; r <= 11; ++r) {
        EXPECT_EQ(merged.rows[r].cells[0].vMerge, model::VerticalMerge::continue_) << "row " << r;
        EXPECT_FALSE(merged.rows[r].cells[1].vMerge) << "row " << r;
    }
}

// Deleting column 1 takes "A", the one cell of row 11, and leaves the row with a skip and no
// cells. The row gets an empty cell in place of the skip, so `gridBefore` drops from 1 to 0 and
// the row still covers the one remaining column. The other row just loses "C".
TEST(TableCommands, ARowLosingItsOnlyCellKeepsOneInAColumnItSkipped) {
    model::Table grid = table(10, {row(11, {spanning(12, 1, "A")}),
                                   row(14, {spanning(15, 1, "B"), spanning(17, 1, "C")})});
    grid.rows[0].props.gridBefore = 1;
    grid.props.colWidths = {1000, 2000};
    model::Document document = document_with({grid});
    document.nextBlockId = 100;
    DocState state = load(std::move(document));
    ASSERT_TRUE(expect_undoable(state, DeleteTableCol{.table = 10, .at = 1}));
    EXPECT_EQ(row_layouts(table_at(state, 0)), (std::vector<std::string>{"0|_1 |0", "0|B1 |0"}));
}

// The new row goes below row 11 and takes its shape: one column skipped, two empty cells, one
// column skipped. Row 16 beneath it, with three cells and no skip in front, is not the model.
TEST(TableCommands, ANewRowSkipsTheColumnsItsNeighbourSkips) {
    DocState state = load(skipping_document());
    ASSERT_TRUE(expect_undoable(state, InsertTableRow{.table = 10, .at = 1}));
    EXPECT_EQ(row_layouts(table_at(state, 0))[1], "1|_1 _1 |1");
}

// Row 16 is narrower than row 11 and has no skip to make up for it. Deleting column 0 removes its
// only cell, and a row must keep at least one, so an empty cell is created. Its id is 101 because
// 100 went to the paragraph added after the table on loading.
TEST(TableCommands, AnEmptiedRowIsPaddedAndUndoRestoresIt) {
    model::Table uneven = table(
        10, {row(11, {cell(12, {text_paragraph(13, "wide")}), cell(14, {text_paragraph(15, "b")})}),
             row(16, {cell(17, {text_paragraph(18, "only")})})});
    model::Document document = document_with({uneven});
    document.nextBlockId = 100;
    DocState state = load(std::move(document));
    ASSERT_TRUE(expect_undoable(state, DeleteTableCol{.table = 10, .at = 0}));
    const model::Table& result = table_at(state, 0);
    ASSERT_EQ(result.rows[1].cells.size(), 1u);
    EXPECT_EQ(result.rows[1].cells[0].id, 101u);
}

// Table 60 lives in a section's default header, outside the body, so the command has to find it by
// id there too. The change is reported through `patch.sections`. Position 1 equals the row count
// and appends.
TEST(TableCommands, TablesInHeadersAreEditedAndUndone) {
    model::Document document = rich_document();
    document.sections.back().headers.default_->push_back(
        table(60, {row(61, {cell(62, {text_paragraph(63, "h")})})}));
    DocState state = load(std::move(document));
    const auto applied = expect_undoable(state, InsertTableRow{.table = 60, .at = 1});
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->patch.sections);
}

} // namespace
} // namespace fennory::write
