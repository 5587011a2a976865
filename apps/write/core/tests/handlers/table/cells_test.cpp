/*
 * Runs the cell merge, cell split and row property commands on a small fixture table and checks
 * the cells that result, the refusal texts and the kind of inverse that comes back. Each test
 * loads a fresh copy of the table into a DocState, sends commands through expect_undoable or
 * expect_refused, and then reads the table from the front of the body. Where a test sends several
 * commands, the later ones work on what the earlier ones left, so their order matters.
 */
#include "fennory/write/engine.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/model.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Table 10 of three rows and two columns; cell (r, c) has id 20 + 10r + 2c
// and holds a paragraph one above it with the text "r,c".
model::Document three_by_two() {
    std::vector<model::TableRow> rows;
    for (std::uint64_t r = 0; r < 3; ++r) {
        std::vector<model::TableCell> cells;
        for (std::uint64_t c = 0; c < 2; ++c) {
            // Cells get even ids and their paragraphs the odd ids above them: r = 2, c = 1 gives
            // cell 42 and paragraph 43 with the text "2,1".
            const std::uint64_t id = 20 + 10 * r + 2 * c;
            cells.push_back(
                cell(id, {text_paragraph(id + 1, std::to_string(r) + "," + std::to_string(c))}));
        }
        rows.push_back(row(90 + r, std::move(cells)));
    }
    model::Document document = document_with({table(10, std::move(rows))});
    // New ids start here, above the highest id in the fixture, which is 92 for the last row.
    document.nextBlockId = 100;
    return document;
}

const model::Table& the_table(const DocState& state) {
    // The reference points into the state, so fetch it again after a command. std::get throws if
    // the first block is not a table.
    return std::get<model::Table>(state.document.body[0]);
}

std::string cell_text(const model::TableCell& cell) {
    std::string text;
    // The bar follows each paragraph instead of standing between them, so one empty paragraph
    // reads "|" while a cell without blocks reads "".
    for (const auto& block : cell.blocks)
        text += paragraph_text(std::get<model::Paragraph>(block)) + "|";
    return text;
}

TEST(CellCommands, Refusals) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Merge bounds are inclusive and count from 0, so right = 2 asks for a third column in a grid
    // of two. Block 21 is the paragraph in cell (0, 0). In the last case row 0 is valid, yet the
    // bad row 9 refuses the whole command.
    const Case cases[] = {
        {"merging past the grid",
         MergeCells{.table = 10, .top = 0, .left = 0, .bottom = 0, .right = 2},
         "invalid command: table: merge range out of the table"},
        {"merging a paragraph",
         MergeCells{.table = 21, .top = 0, .left = 0, .bottom = 0, .right = 0},
         "invalid command: block 21 is not a table"},
        {"merging an unknown table", MergeCells{.table = 99}, "unknown block 99"},
        {"splitting into 65 rows",
         SplitCell{.table = 10, .row = 0, .col = 0, .rows = 65, .cols = 1},
         "invalid command: table: split into 1..=64 rows and 1..=63 columns"},
        {"splitting into no columns",
         SplitCell{.table = 10, .row = 0, .col = 0, .rows = 1, .cols = 0},
         "invalid command: table: split into 1..=64 rows and 1..=63 columns"},
        {"a row past the end among good ones",
         SetRowProps{.table = 10, .rows = {0, 9}, .header = true},
         "invalid command: row 9 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(three_by_two());
        expect_refused(state, c.command, c.text);
    }
}

TEST(CellCommands, MergingARectangleGathersTheContent) {
    DocState state = load(three_by_two());
    const auto applied = expect_undoable(
        state, MergeCells{.table = 10, .top = 0, .left = 0, .bottom = 1, .right = 1});
    ASSERT_TRUE(applied);
    const model::Table& merged = the_table(state);
    // Row 0 is left with one cell that spans both columns; the texts were gathered row by row,
    // left to right.
    ASSERT_EQ(merged.rows[0].cells.size(), 1u);
    EXPECT_EQ(cell_text(merged.rows[0].cells[0]), "0,0|0,1|1,0|1,1|");
    EXPECT_EQ(merged.rows[0].cells[0].gridSpan, 2);
    EXPECT_EQ(merged.rows[0].cells[0].vMerge, model::VerticalMerge::restart);
    EXPECT_EQ(merged.rows[1].cells[0].vMerge, model::VerticalMerge::continue_);
    // The lower cell stays as the continuation of the merge and holds one empty paragraph, since
    // its own text moved up.
    EXPECT_EQ(cell_text(merged.rows[1].cells[0]), "|");
    EXPECT_GE(state.document.nextBlockId, 101u) << "the new paragraph's id is taken for good";
    EXPECT_TRUE(applied->patch.idMap.empty());
    EXPECT_TRUE(std::holds_alternative<ReplaceBlocks>(applied->inverse));
}

TEST(CellCommands, MergingOneCellChangesNothingButStillUndoes) {
    DocState state = load(three_by_two());
    // This must be a copy: a reference would compare the table with itself after the command.
    const model::Table before = the_table(state);
    const auto applied = expect_undoable(
        state, MergeCells{.table = 10, .top = 1, .left = 1, .bottom = 1, .right = 1});
    ASSERT_TRUE(applied);
    EXPECT_EQ(the_table(state), before);
}

TEST(CellCommands, SplittingACellAddsRowsAndMergesItsNeighbours) {
    DocState state = load(three_by_two());
    ASSERT_TRUE(
        expect_undoable(state, SplitCell{.table = 10, .row = 0, .col = 0, .rows = 2, .cols = 1}));
    const model::Table& split = the_table(state);
    // Three rows become four. The neighbour in column 1 is not split, so it has to span both
    // halves through a vertical merge.
    ASSERT_EQ(split.rows.size(), 4u);
    EXPECT_EQ(split.rows[0].cells[1].vMerge, model::VerticalMerge::restart);
    EXPECT_EQ(split.rows[1].cells[1].vMerge, model::VerticalMerge::continue_);
    EXPECT_EQ(split.rows[0].cells[0].id, 20u);
    ASSERT_TRUE(
        expect_undoable(state, SplitCell{.table = 10, .row = 2, .col = 1, .rows = 1, .cols = 3}));
    // Row 2 is the old row 1, pushed down by the first split. One of its two cells became three,
    // so 1 + 3 = 4.
    EXPECT_EQ(the_table(state).rows[2].cells.size(), 4u);
}

TEST(CellCommands, RowProperties) {
    DocState state = load(three_by_two());
    const model::RowHeight tall{.value = 500, .rule = model::HeightRule::exact};
    ASSERT_TRUE(expect_undoable(
        state,
        SetRowProps{
            .table = 10, .rows = {0, 2}, .header = true, .height = tall, .cantSplit = true}));
    EXPECT_EQ(the_table(state).rows[0].props,
              (model::RowProperties{.height = tall, .header = true, .cantSplit = true}));
    EXPECT_EQ(the_table(state).rows[1].props, model::RowProperties{});
    // A height of 0 removes the height, while the header flag, absent from this command, keeps its
    // earlier value.
    ASSERT_TRUE(expect_undoable(
        state, SetRowProps{.table = 10, .rows = {2}, .height = model::RowHeight{.value = 0}}));
    EXPECT_FALSE(the_table(state).rows[2].props.height);
    EXPECT_TRUE(the_table(state).rows[2].props.header);
    // An empty row list is accepted and still yields an inverse.
    const auto nothing = expect_undoable(state, SetRowProps{.table = 10, .rows = {}});
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(std::holds_alternative<ReplaceBlocks>(nothing->inverse));
}

} // namespace
} // namespace fennory::write
