/*
 * Exercises merging a rectangle of table cells into one cell and splitting one cell into a grid.
 * Each test builds a small table in memory, passes it by reference to table_merge_cells or
 * table_split_cell, and inspects the edited table. The calls also take a counter from which new
 * blocks, cells and rows get their ids. It starts at 50, so ids made by a call can be told from
 * those of the input. The refusal tests keep a copy of the input and compare against it, so a
 * half-finished edit would show.
 */
#include "builders.hpp"
#include "fennory/model/tables/cell_merge.hpp"
#include "fennory/model/tables/table_grid.hpp"
#include "fennory/model/tables/table_split.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::row;
using testing::table;

constexpr auto restart = VerticalMerge::restart;
constexpr auto cont = VerticalMerge::continue_;

// The paragraph inside gets the cell's id plus 100, so a block id tells which cell it came from:
// block 104 belongs to cell 4.
TableCell make_cell(std::uint64_t id, std::string text = "", std::uint16_t span = 1,
                    std::optional<VerticalMerge> mark = std::nullopt) {
    TableCell result = testing::cell(id, {new_paragraph_block(id + 100, std::move(text))});
    result.gridSpan = span;
    result.vMerge = mark;
    return result;
}

// rows x columns of one-column cells with ids 10*r + c + 1.
Table grid(std::size_t rows, std::size_t columns) {
    Table t = table(1, {});
    for (std::size_t r = 0; r < rows; ++r) {
        TableRow each = row(1000 + r, {});
        // Ids stay distinct for up to ten columns: row 0 can end at 10 and row 1 starts at 11.
        for (std::size_t c = 0; c < columns; ++c)
            each.cells.push_back(make_cell(10 * r + c + 1));
        t.rows.push_back(std::move(each));
    }
    return t;
}

// Paragraphs are joined without a separator, so "a" and "b" from two merged cells read as "ab".
// std::get throws on a block that is not a paragraph or an inline that is not a run, so unexpected
// content fails the test.
std::string text_of(const TableCell& c) {
    std::string out;
    for (const Block& b : c.blocks)
        for (const Inline& i : std::get<Paragraph>(b).inlines)
            out += std::get<Run>(i).text;
    return out;
}

TEST(CellMerge, MergesOneRowGatheringContent) {
    Table t = table(1, {row(2, {make_cell(3), make_cell(4, "text")})});
    std::uint32_t created = 0;
    std::uint64_t counter = 50;
    // The range reads first row, first column, last row, last column, with both ends included: {0,
    // 0, 0, 1} takes columns 0 and 1.
    ASSERT_TRUE(table_merge_cells(t, {0, 0, 0, 1}, created, counter).has_value());
    ASSERT_EQ(t.rows[0].cells.size(), 1u);
    const TableCell& merged = t.rows[0].cells[0];
    EXPECT_EQ(merged.id, 3u);
    EXPECT_EQ(merged.gridSpan, 2);
    ASSERT_EQ(merged.blocks.size(), 1u);
    // The first cell gives the id, but its empty paragraph 103 is dropped. What remains is
    // paragraph 104 from the second cell, so nothing had to be created.
    EXPECT_EQ(block_id(merged.blocks[0]), 104u);
    EXPECT_EQ(text_of(merged), "text");
    EXPECT_EQ(created, 0u);
}

TEST(CellMerge, MergingEmptyCellsKeepsTheFirstParagraph) {
    Table t = grid(1, 3);
    std::uint32_t created = 0;
    std::uint64_t counter = 50;
    ASSERT_TRUE(table_merge_cells(t, {0, 0, 0, 2}, created, counter).has_value());
    // With no content to gather, the first cell's own paragraph 101 stays. No replacement is made,
    // so the counter does not move.
    EXPECT_EQ(block_id(t.rows[0].cells.at(0).blocks.at(0)), 101u);
    EXPECT_EQ(created, 0u);
    EXPECT_EQ(counter, 50u);
}

TEST(CellMerge, MergesARectangleWithVerticalMarks) {
    Table t = grid(3, 3);
    t.rows[0].cells[1] = make_cell(2, "a");
    t.rows[1].cells[2] = make_cell(13, "b");
    t.rows[0].cells[1].props.width = TwipsWidth{2000};
    t.rows[0].cells[2].props.width = TwipsWidth{3000};
    std::uint32_t created = 0;
    std::uint64_t counter = 50;
    // Rows 0 to 1 and columns 1 to 2 hold cells 2 and 3 above cells 12 and 13.
    ASSERT_TRUE(table_merge_cells(t, {0, 1, 1, 2}, created, counter).has_value());
    const TableCell& top = t.rows[0].cells.at(1);
    const TableCell& below = t.rows[1].cells.at(1);
    EXPECT_EQ(t.rows[0].cells.size(), 2u);
    EXPECT_EQ(top.gridSpan, 2);
    EXPECT_EQ(top.vMerge, restart);
    // Content is gathered across both rows: "a" from cell 2, then "b" from cell 13.
    EXPECT_EQ(text_of(top), "ab");
    // The widths of the top row add up: 2000 + 3000 = 5000.
    EXPECT_EQ(top.props.width, TableWidth{TwipsWidth{5000}});
    EXPECT_EQ(below.gridSpan, 2);
    EXPECT_EQ(below.vMerge, cont);
    // The lower row keeps its first merged cell, 12, as the continuation. Its content moved to the
    // top cell, so it gets one new empty paragraph with id 50, which makes created 1 and the
    // counter 51.
    EXPECT_EQ(below.id, 12u);
    ASSERT_EQ(below.blocks.size(), 1u);
    EXPECT_EQ(block_id(below.blocks[0]), 50u);
    EXPECT_EQ(created, 1u);
    EXPECT_EQ(counter, 51u);
}

TEST(CellMerge, WidthFallsBackToTheFirstCell) {
    Table t = grid(1, 2);
    // A percentage and a twips width have no common sum, so the first cell's width is kept as it
    // is.
    t.rows[0].cells[0].props.width = PctWidth{1000};
    t.rows[0].cells[1].props.width = TwipsWidth{3000};
    std::uint32_t created = 0;
    std::uint64_t counter = 50;
    ASSERT_TRUE(table_merge_cells(t, {0, 0, 0, 1}, created, counter).has_value());
    EXPECT_EQ(t.rows[0].cells[0].props.width, TableWidth{PctWidth{1000}});
}

TEST(CellMerge, RefusalsLeaveTheTableAsItWas) {
    // Cell 11 covers columns 0 and 1, so a range that begins at column 1 would cut through it.
    Table ragged = grid(2, 3);
    ragged.rows[1].cells = {make_cell(11, "", 2), make_cell(12)};
    // Row 1 is left with columns 0 and 1, while the range asked for goes to column 2.
    Table short_row = grid(2, 3);
    short_row.rows[1].cells.pop_back();
    // Column 0 is merged over both rows. One case starts the range on the continuation and the
    // other ends it on the restart, so each leaves a part of the merge outside.
    Table continue_on_top = grid(2, 2);
    continue_on_top.rows[0].cells[0].vMerge = restart;
    continue_on_top.rows[1].cells[0].vMerge = cont;
    Table continue_below = continue_on_top;
    // The spans add up to 65535 + 1 = 65536, one more than a 16-bit span can hold.
    Table huge = table(1, {row(2, {make_cell(3, "", 65535), make_cell(4)})});
    struct Case {
        Table input;
        GridRange range;
        std::string message;
    };
    const Case cases[] = {
        {grid(2, 2), {1, 0, 0, 1}, "merge range out of the table"},
        {grid(2, 2), {0, 1, 0, 0}, "merge range out of the table"},
        {grid(2, 2), {0, 0, 2, 1}, "merge range out of the table"},
        {grid(2, 2), {0, 0, 1, 2}, "merge range out of the table"},
        {ragged, {0, 1, 1, 2}, "the cells to merge do not form a rectangle"},
        {short_row, {0, 1, 1, 2}, "row 1 does not cover the columns"},
        {continue_on_top, {1, 0, 1, 1}, "the range cuts a vertically merged cell"},
        {continue_below, {0, 0, 0, 0}, "the range cuts a vertically merged cell"},
        {huge, {0, 0, 0, 65535}, "span too large"},
    };
    for (const Case& c : cases) {
        Table t = c.input;
        std::uint32_t created = 0;
        std::uint64_t counter = 50;
        const auto result = table_merge_cells(t, c.range, created, counter);
        ASSERT_FALSE(result.has_value()) << c.message;
        EXPECT_EQ(result.error().text(), "table: " + c.message);
        // The range is checked before anything is changed, or at least the caller sees no change:
        // table and counter are both as they were.
        EXPECT_EQ(t, c.input) << c.message;
        EXPECT_EQ(counter, 50u);
    }
}

TEST(CellSplit, SplitsALoneCellIntoAGrid) {
    Table t = table(1, {row(2, {make_cell(3, "keep")})});
    std::uint64_t counter = 50;
    // The first two numbers name the cell and the last two give the rows and columns to make.
    ASSERT_TRUE(table_split_cell(t, {0, 0, 2, 2}, counter).has_value());
    ASSERT_EQ(t.rows.size(), 2u);
    ASSERT_EQ(t.rows[0].cells.size(), 2u);
    ASSERT_EQ(t.rows[1].cells.size(), 2u);
    EXPECT_EQ(t.rows[0].cells[0].id, 3u);
    EXPECT_EQ(text_of(t.rows[0].cells[0]), "keep");
    // Part 1 of the first row, then the new row's two cells and the row.
    EXPECT_EQ(t.rows[0].cells[1].id, 50u);
    // Each new cell takes two ids, its own and then its paragraph's: 50 and 51, 52 and 53, 54 and
    // 55. The new row takes 56, which leaves the counter at 57.
    EXPECT_EQ(block_id(t.rows[0].cells[1].blocks[0]), 51u);
    EXPECT_EQ(t.rows[1].cells[0].id, 52u);
    EXPECT_EQ(t.rows[1].cells[1].id, 54u);
    EXPECT_EQ(t.rows[1].id, 56u);
    EXPECT_EQ(counter, 57u);
    // The split cell was alone in its table, so no neighbour has to be widened or merged to match
    // the new grid.
    for (const TableRow& r : t.rows)
        for (const TableCell& c : r.cells) {
            EXPECT_EQ(c.gridSpan, 1);
            EXPECT_FALSE(c.vMerge.has_value());
        }
}

TEST(CellSplit, RefinesCompleteColumnWidths) {
    Table t = grid(2, 2);
    t.props.colWidths = {3000, 1500};
    t.rows[0].cells[0].props.width = TwipsWidth{3000};
    std::uint64_t counter = 50;
    ASSERT_TRUE(table_split_cell(t, {0, 0, 1, 3}, counter).has_value());
    // The 3000 wide column becomes three of 1000, and the second column is left alone.
    EXPECT_EQ(t.props.colWidths, (std::vector<std::int32_t>{1000, 1000, 1000, 1500}));
    ASSERT_EQ(t.rows[0].cells.size(), 4u);
    EXPECT_EQ(t.rows[0].cells[1].props.width, TableWidth{TwipsWidth{1000}});
    // The cell below was not split, so it now spans the three columns that replaced its one.
    EXPECT_EQ(t.rows[1].cells[0].gridSpan, 3);
    EXPECT_EQ(t.rows.size(), 2u);
}

TEST(CellSplit, SplitsAVerticalMergeIntoGroups) {
    Table t = grid(4, 1);
    t.rows[0].cells[0].vMerge = restart;
    for (std::size_t r = 1; r < 4; ++r)
        t.rows[r].cells[0].vMerge = cont;
    Table refused = t;
    std::uint64_t counter = 50;
    // The position is a continuation in the third row, yet the count covers the whole merge of 4
    // rows, which 3 cannot divide evenly.
    const auto result = table_split_cell(refused, {2, 0, 3, 1}, counter);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().text(),
              "table: a cell merged over 4 rows cannot be split into 3 rows");
    EXPECT_EQ(refused, t);

    ASSERT_TRUE(table_split_cell(t, {2, 0, 2, 1}, counter).has_value());
    std::vector<std::optional<VerticalMerge>> marks;
    for (const TableRow& r : t.rows)
        marks.push_back(r.cells.at(0).vMerge);
    // Two groups of two rows are cut from the existing four, each with its own restart, so no row
    // is added.
    EXPECT_EQ(marks, (std::vector<std::optional<VerticalMerge>>{restart, cont, restart, cont}));
    EXPECT_EQ(t.rows.size(), 4u);
}

// Every row as wide as the grid, and one width per grid column.
void expect_sound_grid(const Table& t) {
    const std::size_t columns = table_grid_columns(t);
    for (const TableRow& r : t.rows) {
        std::size_t width = 0;
        for (const TableCell& c : r.cells)
            width += cell_grid_span(c);
        EXPECT_EQ(width, columns) << "row " << r.id;
    }
    EXPECT_EQ(t.props.colWidths.size(), columns);
}

TEST(CellSplit, ZeroWidthColumnsKeepTheGridSound) {
    Table t = grid(2, 3);
    // The middle column has no width, so its left and right edges are both at 1000. Working from
    // edge positions alone could lose that column, and the rows would no longer add up to the same
    // grid.
    t.props.colWidths = {1000, 0, 1000};
    t.rows[1].cells = {make_cell(11, "", 2), make_cell(13, "right")};
    t.rows[0].cells[2] = make_cell(3, "split me");
    std::uint64_t counter = 50;
    ASSERT_TRUE(table_split_cell(t, {0, 2, 1, 2}, counter).has_value());
    expect_sound_grid(t);
    ASSERT_EQ(t.rows[0].cells.size(), 4u);
    EXPECT_EQ(t.rows[0].cells[2].id, 3u);
    EXPECT_EQ(text_of(t.rows[0].cells[2]), "split me");
    // The cell on the zero-width column must still hold one grid column.
    EXPECT_EQ(t.rows[0].cells[1].gridSpan, 1);
}

TEST(CellSplit, AContinueUnderAnUnmarkedCellSplitsItself) {
    // The cell above carries no restart, so the mark on cell 5 joins it to nothing. The split acts
    // on cell 5 and keeps its text, while the cell above only widens to two columns.
    Table t = table(1, {row(2, {make_cell(3, "above")}), row(4, {make_cell(5, "b", 1, cont)})});
    std::uint64_t counter = 50;
    ASSERT_TRUE(table_split_cell(t, {1, 0, 1, 2}, counter).has_value());
    ASSERT_EQ(t.rows[0].cells.size(), 1u);
    EXPECT_EQ(t.rows[0].cells[0].gridSpan, 2);
    EXPECT_EQ(text_of(t.rows[0].cells[0]), "above");
    ASSERT_EQ(t.rows[1].cells.size(), 2u);
    EXPECT_EQ(t.rows[1].cells[0].id, 5u);
    EXPECT_EQ(text_of(t.rows[1].cells[0]), "b");
}

TEST(CellSplit, RefusalsLeaveTheTableAndCounterAsTheyWere) {
    Table narrow = grid(1, 2);
    // A column 2 twips wide cannot give three columns a width of at least one each.
    narrow.props.colWidths = {2, 1000};
    struct Case {
        Table input;
        CellSplit split;
        std::string message;
    };
    const Case cases[] = {
        {grid(1, 1), {0, 0, 65, 1}, "split into 1..=64 rows and 1..=63 columns"},
        {grid(1, 1), {0, 0, 1, 0}, "split into 1..=64 rows and 1..=63 columns"},
        {grid(1, 1), {0, 0, 0, 2}, "split into 1..=64 rows and 1..=63 columns"},
        {grid(1, 1), {0, 0, 1, 64}, "split into 1..=64 rows and 1..=63 columns"},
        {grid(1, 1), {0, 1, 2, 2}, "no cell at that position"},
        {grid(1, 1), {3, 0, 2, 2}, "no cell at that position"},
        {narrow, {0, 0, 1, 3}, "the cell is too narrow to split"},
    };
    for (const Case& c : cases) {
        Table t = c.input;
        std::uint64_t counter = 50;
        const auto result = table_split_cell(t, c.split, counter);
        ASSERT_FALSE(result.has_value()) << c.message;
        EXPECT_EQ(result.error().text(), "table: " + c.message);
        EXPECT_EQ(t, c.input);
        EXPECT_EQ(counter, 50u);
    }
    // A split into one row and one column is accepted and changes nothing.
    Table same = grid(1, 1);
    std::uint64_t counter = 50;
    EXPECT_TRUE(table_split_cell(same, {0, 0, 1, 1}, counter).has_value());
    EXPECT_EQ(same, grid(1, 1));
}

} // namespace
} // namespace fennory::model
