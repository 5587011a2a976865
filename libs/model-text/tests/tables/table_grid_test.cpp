/*
 * Checks how cells map to grid columns, how vertical merges are followed and repaired, and how
 * short rows are padded, then how tables are split and joined on top of that. Cells are addressed
 * by their index in a row, but merges are matched by grid column, so spans and skipped columns
 * decide which cells stand under each other. Splitting and joining change which rows are
 * neighbours, so the tests look for repaired marks and padded rows afterwards. A few checks of
 * error texts and new paragraphs complete the set.
 */
#include "builders.hpp"
#include "fennory/model/tables/table_grid.hpp"
#include "fennory/model/tables/table_split.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::cell;
using testing::row;
using testing::table;

// The paragraph gets the cell's id plus 1000, which keeps it apart from the small cell and row ids
// used here.
TableCell spanned(std::uint64_t id, std::uint16_t span,
                  std::optional<VerticalMerge> mark = std::nullopt) {
    TableCell result = cell(id, {new_paragraph_block(id + 1000, "")});
    result.gridSpan = span;
    result.vMerge = mark;
    return result;
}

constexpr auto restart = VerticalMerge::restart;
constexpr auto cont = VerticalMerge::continue_;

// The marks of each row, as text: "-" none, "r" restart, "c" continue.
std::vector<std::string> marks(const Table& t) {
    std::vector<std::string> out;
    for (const TableRow& r : t.rows) {
        std::string line;
        // One character is added for each cell, not for each grid column, so a cell spanning two
        // columns still gives a single mark.
        for (const TableCell& c : r.cells)
            line += !c.vMerge ? '-' : *c.vMerge == restart ? 'r' : 'c';
        out.push_back(line);
    }
    return out;
}

TEST(TableGrid, CountsColumnsAndMapsCells) {
    const Table t = table(1, {row(2, {spanned(3, 1), spanned(4, 1), spanned(5, 1)}),
                              row(6, {spanned(7, 1), spanned(8, 2), spanned(9, 2)}), row(10, {})});
    // The widest row sets the count: 1 + 2 + 2 = 5. The empty row adds nothing.
    EXPECT_EQ(table_grid_columns(t), 5u);
    EXPECT_EQ(table_grid_columns(table(1, {})), 0u);
    // The third cell starts after spans of 1 and 2, at column 3.
    EXPECT_EQ(grid_column_of_cell(t, 1, 2), 3u);
    EXPECT_EQ(grid_column_of_cell(t, 1, 3), std::nullopt);
    EXPECT_EQ(grid_column_of_cell(t, 3, 0), std::nullopt);

    // A stored span of 0 counts as 1. The first cell therefore holds columns 0 and 1, the second
    // holds column 2, and column 3 is past the end.
    const Table spans = table(1, {row(2, {spanned(3, 2), spanned(4, 0)})});
    EXPECT_EQ(cell_grid_span(spans.rows[0].cells[1]), 1);
    EXPECT_EQ(cell_at_grid_column(spans, 0, 1), 0u);
    EXPECT_EQ(cell_at_grid_column(spans, 0, 2), 1u);
    EXPECT_EQ(cell_at_grid_column(spans, 0, 3), std::nullopt);
    EXPECT_EQ(cell_at_grid_column(spans, 1, 0), std::nullopt);
}

TEST(TableGrid, FollowsMergesUpAndDown) {
    const Table t =
        table(1, {row(2, {spanned(3, 1), spanned(4, 1, restart)}),
                  row(5, {spanned(6, 1), spanned(7, 1, cont)}),
                  row(8, {spanned(9, 1), spanned(10, 1, cont)}), row(11, {spanned(12, 2, cont)})});
    // The merge in column 1 covers rows 0 to 2. The last row's cell is also marked as a
    // continuation, but it starts at column 0 and spans two columns, so it does not belong.
    EXPECT_EQ(merge_extent(t, 0, 1), 3u);
    EXPECT_EQ(merge_extent(t, 0, 0), 1u);
    // For a row past the end the extent is 0, while merge_origin gives back the position it was
    // asked about.
    EXPECT_EQ(merge_extent(t, 9, 0), 0u);
    EXPECT_EQ(merge_origin(t, 2, 1), (CellPosition{0, 1}));
    EXPECT_EQ(merge_origin(t, 3, 0), (CellPosition{3, 0}));
    EXPECT_EQ(merge_origin(t, 1, 0), (CellPosition{1, 0}));
    EXPECT_EQ(merge_origin(t, 9, 0), (CellPosition{9, 0}));

    // A continue under an unmarked cell continues nothing.
    const Table loose = table(1, {row(2, {spanned(3, 1)}), row(4, {spanned(5, 1, cont)})});
    EXPECT_EQ(merge_origin(loose, 1, 0), (CellPosition{1, 0}));
}

// Three grid columns; the second row skips column 0 and the third skips
// column 2, so their cells stand one column right of and at their index.
TEST(TableGrid, RowsThatSkipColumnsPlaceTheirCellsAfterTheSkippedOnes) {
    Table t = table(1, {row(2, {spanned(3, 1), spanned(4, 1, restart), spanned(5, 1)}),
                        row(6, {spanned(7, 1, cont), spanned(8, 1)}),
                        row(9, {spanned(10, 1), spanned(11, 1, cont)})});
    // The skipped column shifts this row's first cell to grid column 1, right under the restart at
    // index 1 above.
    t.rows[1].props.gridBefore = 1;
    t.rows[2].props.gridAfter = 1;
    EXPECT_EQ(grid_column_of_cell(t, 1, 0), 1u);
    EXPECT_EQ(cell_at_grid_column(t, 1, 0), std::nullopt) << "a skipped column holds no cell";
    EXPECT_EQ(cell_at_grid_column(t, 1, 1), 0u);
    EXPECT_EQ(cell_at_grid_column(t, 1, 2), 1u);
    EXPECT_EQ(cell_at_grid_column(t, 2, 2), std::nullopt);
    EXPECT_EQ(merge_extent(t, 0, 1), 3u);
    EXPECT_EQ(merge_origin(t, 2, 1), (CellPosition{0, 1}));
    normalize_vertical_merges(t);
    // The marks survive although the cell indexes are 1, 0 and 1, because the three cells share
    // grid column 1.
    EXPECT_EQ(marks(t), (std::vector<std::string>{"-r-", "c-", "-c"}));

    // The first cell of the skipping row stands under the second above, not
    // under the first.
    t.rows[0].cells[0].vMerge = restart;
    t.rows[0].cells[1].vMerge.reset();
    normalize_vertical_merges(t);
    // The restart in column 0 has nothing below it and is cleared. In column 1 the cell above is
    // now unmarked, so the continuation in the second row becomes the restart for the one in the
    // third.
    EXPECT_EQ(marks(t), (std::vector<std::string>{"---", "r-", "-c"}));
}

TEST(TableGrid, NormalizesVerticalMerges) {
    struct Case {
        const char* name;
        Table input;
        std::vector<std::string> expected;
    };
    // A continuation holds only if the cell above starts at the same grid column, has the same
    // span and is itself merged. A run of continuations with no valid start turns its first cell
    // into a restart, and a mark left without a partner is removed. In the mixed row only the
    // first pair matches: the two-column cell has one-column cells beneath it, and the last
    // continuation stands alone under an unmarked cell.
    const Case cases[] = {
        {"continue in the first row", table(1, {row(2, {spanned(3, 1, cont)})}), {"-"}},
        {"continue under a different span",
         table(1, {row(2, {spanned(3, 2, restart)}), row(4, {spanned(5, 1, cont), spanned(6, 1)})}),
         {"-", "--"}},
        {"restart above a shifted cell",
         table(1, {row(2, {spanned(3, 1, restart), spanned(4, 1)}),
                   row(5, {spanned(6, 1), spanned(7, 1, cont)})}),
         {"--", "--"}},
        {"continue under an unmarked cell",
         table(1, {row(2, {spanned(3, 1)}), row(4, {spanned(5, 1, cont)}),
                   row(6, {spanned(7, 1, cont)})}),
         {"-", "r", "c"}},
        {"sound merge stays",
         table(1, {row(2, {spanned(3, 1, restart)}), row(4, {spanned(5, 1, cont)})}),
         {"r", "c"}},
        {"mixed spans in one row",
         table(1, {row(2, {spanned(3, 1, restart), spanned(4, 2, restart), spanned(5, 1)}),
                   row(6, {spanned(7, 1, cont), spanned(8, 1, cont), spanned(9, 1, cont),
                           spanned(10, 1, cont)})}),
         {"r--", "c---"}},
        {"continue under an empty row",
         table(1, {row(2, {}), row(4, {spanned(5, 1, cont)})}),
         {"", "-"}},
    };
    for (const Case& c : cases) {
        Table t = c.input;
        normalize_vertical_merges(t);
        EXPECT_EQ(marks(t), c.expected) << c.name;
    }
}

TEST(TableGrid, PadsShortRowsLikeTheirLastCell) {
    TableCell wide = spanned(3, 1);
    wide.props.width = TwipsWidth{2000};
    wide.props.shading = Rgb{1, 2, 3};
    TableBorders borders;
    borders.top = BorderSide{};
    wide.props.borders = borders;
    // The rows cover 1, 3 and 0 columns, so they need 2, 0 and 3 new cells. Those five cells take
    // two ids each, which moves the counter from 50 to 60.
    Table t = table(1, {row(2, {wide}), row(4, {spanned(5, 3)}), row(6, {})});
    std::uint64_t counter = 50;
    EXPECT_EQ(pad_short_rows(t, counter), 5u);
    EXPECT_EQ(counter, 60u);
    ASSERT_EQ(t.rows[0].cells.size(), 3u);
    const TableCell& added = t.rows[0].cells[1];
    EXPECT_EQ(added.id, 50u);
    EXPECT_EQ(block_id(added.blocks.at(0)), 51u);
    EXPECT_EQ(t.rows[0].cells[2].id, 52u);
    EXPECT_EQ(block_id(t.rows[0].cells[2].blocks.at(0)), 53u);
    // Shading and borders are copied from the row's last cell, but the width is not.
    EXPECT_FALSE(added.props.width.has_value());
    EXPECT_EQ(added.props.shading, wide.props.shading);
    EXPECT_EQ(added.props.borders, wide.props.borders);
    EXPECT_EQ(t.rows[2].cells.size(), 3u);
    // An empty row has no last cell to copy, so its new cells get default properties.
    EXPECT_EQ(t.rows[2].cells[0].props, CellProperties{});
    EXPECT_FALSE(cells_differ(t.rows[0].cells[1], t.rows[0].cells[1]));
    EXPECT_TRUE(cells_differ(t.rows[0].cells[1], t.rows[0].cells[2]));
}

TEST(TableSplit, SplitsBetweenRowsOnly) {
    Table base = table(1, {row(2, {spanned(3, 1)}), row(4, {spanned(5, 1)})});
    // A split at 0 or at the row count 2 would leave one half without rows, and 7 is past the end.
    for (const std::size_t at : {std::size_t{0}, std::size_t{2}, std::size_t{7}}) {
        Table t = base;
        const auto result = split_table_at_row(t, at, 99);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().text(), "table: split the table between two of its rows");
        EXPECT_EQ(t, base);
    }
    Table one = table(1, {row(2, {spanned(3, 1)})});
    EXPECT_FALSE(split_table_at_row(one, 1, 9).has_value());
}

TEST(TableSplit, SplitInsideAMergeRepairsBothHalves) {
    Table t = table(1, {row(2, {spanned(3, 1, restart)}), row(4, {spanned(5, 1, cont)}),
                        row(6, {spanned(7, 1, cont)}), row(8, {spanned(9, 1)})});
    t.props.style = "Grid";
    t.props.colWidths = {1234};
    // The lower table starts at row 1 and takes the id passed in, along with a copy of the table
    // properties.
    const auto lower = split_table_at_row(t, 1, 77);
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->id, 77u);
    EXPECT_EQ(lower->props, t.props);
    // The restart row is now alone above the cut and loses its mark. Below it, the first of the
    // two continuations becomes the restart.
    EXPECT_EQ(marks(t), (std::vector<std::string>{"-"}));
    EXPECT_EQ(marks(*lower), (std::vector<std::string>{"r", "c", "-"}));
}

TEST(TableSplit, JoinsTablesPaddingWithDocumentIds) {
    Table two = table(1, {row(2, {spanned(3, 1), spanned(4, 1)})});
    two.props.colWidths = {100, 200};
    Table three = table(10, {row(11, {spanned(12, 1), spanned(13, 1), spanned(14, 1)})});
    three.props.colWidths = {1, 2, 3};
    three.rows[0].props.header = true;

    Document document;
    document.nextBlockId = 500;
    Table joined = two;
    // The two-column row is padded to three columns with ids from the document: cell 500 and
    // paragraph 501, leaving 502 as the next id.
    merge_tables(joined, Table(three), document);
    EXPECT_EQ(joined.id, 1u);
    // The widths come from the table with more columns, whichever side of the join it is on.
    EXPECT_EQ(joined.props.colWidths, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(joined.rows.size(), 2u);
    EXPECT_EQ(joined.rows[0].cells.size(), 3u);
    EXPECT_EQ(joined.rows[0].cells[2].id, 500u);
    EXPECT_EQ(block_id(joined.rows[0].cells[2].blocks[0]), 501u);
    EXPECT_EQ(document.nextBlockId, 502u);
    // The appended row is no longer at the top of a table, so its header flag is cleared.
    EXPECT_FALSE(joined.rows[1].props.header);

    Table other_way = three;
    merge_tables(other_way, Table(two), document);
    EXPECT_EQ(other_way.props.colWidths, (std::vector<std::int32_t>{1, 2, 3}));
    // With the order reversed, the appended row is the one that gets padded.
    EXPECT_EQ(other_way.rows[1].cells.size(), 3u);
}

TEST(ModelError, TextForms) {
    json::Error positioned;
    positioned.message = "expected value";
    positioned.position = json::Position{2, 5};
    EXPECT_EQ(ModelError{ModelError::SnapshotJson{positioned}}.text(),
              "document snapshot JSON: expected value at line 2 column 5");
    // The row number is printed as stored, without adding one.
    EXPECT_EQ(ModelError{ModelError::RowDoesNotCover{3}}.text(),
              "table: row 3 does not cover the columns");
}

TEST(TableSplit, NewParagraphBlock) {
    const Block empty = new_paragraph_block(5, "");
    EXPECT_EQ(empty, Block(testing::paragraph(5)));
    EXPECT_EQ(new_paragraph_block(6, "ab"), Block(testing::text_paragraph(6, "ab")));
}

} // namespace
} // namespace fennory::model
