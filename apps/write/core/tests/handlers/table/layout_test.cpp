/*
 * Splits a table between rows, joins two tables across the paragraph that separates them, and
 * refits column widths, checking block ids, row order and widths after each step. Most cases start
 * from one fixture, a table of two rows and one column with a paragraph behind it, sent through
 * expect_undoable or expect_refused. The width arithmetic is also tested on its own by calling
 * scale_column_widths directly, with no document.
 */
#include "fennory/write/engine.hpp"
#include "handlers/table/layout.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Lists top-level blocks only; the ids of rows, cells and paragraphs inside a table do not appear.
std::vector<std::uint64_t> body_ids(const DocState& state) {
    std::vector<std::uint64_t> ids;
    for (const auto& block : state.document.body)
        ids.push_back(model::block_id(block));
    return ids;
}

// Table 10 of two rows (11: cell 12 {13}; 14: cell 15 {16}), paragraph 1 after it.
model::Document two_rows() {
    model::Table two = table(10, {row(11, {cell(12, {text_paragraph(13, "a")})}),
                                  row(14, {cell(15, {text_paragraph(16, "b")})})});
    // One width for the one column. A split has to copy it to the second table, and it is why
    // fixed fitting expects exactly one width.
    two.props.colWidths = {5000};
    model::Document document = document_with({two, text_paragraph(1, "after")});
    document.nextBlockId = 100;
    return document;
}

TEST(TableLayout, SplittingAndMergingAreInverses) {
    DocState state = load(two_rows());
    const auto split = expect_undoable(state, SplitTable{.table = 10, .at = 1});
    ASSERT_TRUE(split);
    // Row 1 moves into a new table. Ids are handed out from 100, first to the paragraph placed
    // between the tables and then to the second table, 101; the first table keeps 10.
    EXPECT_EQ(body_ids(state), (std::vector<std::uint64_t>{10, 100, 101, 1}));
    const auto& second = std::get<model::Table>(state.document.body[2]);
    EXPECT_EQ(second.rows[0].id, 14u);
    EXPECT_EQ(second.props.colWidths, (std::vector<std::int32_t>{5000}));
    // The separating paragraph names the merge. Both it and table 101 leave the body, so second
    // must not be read after this.
    const auto merged = expect_undoable(state, MergeTables{.paragraph = 100});
    ASSERT_TRUE(merged);
    EXPECT_EQ(body_ids(state), (std::vector<std::uint64_t>{10, 1}));
    EXPECT_EQ(std::get<model::Table>(state.document.body[0]),
              std::get<model::Table>(two_rows().body[0]));
}

TEST(TableLayout, SplitIdsAreMapped) {
    DocState state = load(two_rows());
    const auto split = expect_undoable(state, SplitTable{.table = 10, .at = 1, .newIds = {-5, -6}});
    ASSERT_TRUE(split);
    // The caller's temporary ids are matched in order: -5 stands for the new paragraph and -6 for
    // the new table.
    const std::vector<std::pair<std::int64_t, std::uint64_t>> map = {{-5, 100}, {-6, 101}};
    EXPECT_EQ(split->patch.idMap, map);
}

TEST(TableLayout, Refusals) {
    struct Case {
        std::string_view name;
        std::function<void(model::Document&)> setup;
        WriteCommand command;
        std::string_view text;
    };
    const auto none = [](model::Document&) {};
    // Puts a table behind paragraph 1 so that it does lie between two tables, and the merge is
    // refused for its text "after" instead of its position.
    const auto between = [](model::Document& d) {
        d.body.push_back(table(20, {row(21, {cell(22, {text_paragraph(23, "c")})})}));
    };
    // With two rows, at = 1 is the only valid split point, so 0 and 2 test both ends. A split
    // makes two blocks, a paragraph and a table, which is why one new id is refused.
    const Case cases[] = {
        {"one new id", none, SplitTable{.table = 10, .at = 1, .newIds = {-1}},
         "invalid command: expected 0 or 2 new ids"},
        {"split at row 0", none, SplitTable{.table = 10, .at = 0},
         "invalid command: table: split the table between two of its rows"},
        {"split at the row count", none, SplitTable{.table = 10, .at = 2},
         "invalid command: table: split the table between two of its rows"},
        {"split a paragraph", none, SplitTable{.table = 1, .at = 1},
         "invalid command: block 1 is not a table"},
        {"merge at the last block", none, MergeTables{.paragraph = 1},
         "invalid command: the paragraph is not between two tables"},
        {"merge around a non-empty paragraph", between, MergeTables{.paragraph = 1},
         "invalid command: the paragraph between the tables is not empty"},
        {"merge an unknown paragraph", none, MergeTables{.paragraph = 99}, "unknown block 99"},
        {"fit with the wrong count", none,
         AutoFitTable{.table = 10, .mode = AutoFitMode::fixed, .colWidths = {1, 2}},
         "invalid command: expected 1 column widths, got 2"},
        {"fit with a zero width", none,
         AutoFitTable{.table = 10, .mode = AutoFitMode::fixed, .colWidths = {0}},
         "invalid command: column widths must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since setup may change it and load then takes it over by move.
        model::Document document = two_rows();
        c.setup(document);
        DocState state = load(std::move(document));
        expect_refused(state, c.command, c.text);
    }
}

TEST(TableLayout, MergingKeepsMarksOnlyParagraphsAndWiderGrids) {
    model::Document document = two_rows();
    // Bookmark marks carry no text, so this paragraph counts as empty and does not block the
    // merge.
    document.body[1] =
        paragraph(1, {model::BookmarkStart{.id = 1, .name = "here"}, model::BookmarkEnd{.id = 1}});
    model::Table wide = table(
        20, {row(21, {cell(22, {text_paragraph(23, "x")}), cell(24, {text_paragraph(25, "y")})})});
    wide.props.colWidths = {2000, 3000};
    // This row becomes row 2 of the merged table, where it can no longer be a header row because
    // it is not at the top.
    wide.rows[0].props.header = true;
    document.body.push_back(wide);
    DocState state = load(std::move(document));
    ASSERT_TRUE(expect_undoable(state, MergeTables{.paragraph = 1}));
    const auto& merged = std::get<model::Table>(state.document.body[0]);
    // The grid with more columns wins: {2000, 3000} replaces {5000}, and the one-cell rows of the
    // first table get a second cell.
    EXPECT_EQ(merged.props.colWidths, (std::vector<std::int32_t>{2000, 3000}));
    EXPECT_EQ(merged.rows[0].cells.size(), 2u) << "short rows are padded";
    EXPECT_FALSE(merged.rows[2].props.header);
}

TEST(TableLayout, WindowScaling) {
    struct Case {
        std::vector<std::int32_t> widths;
        std::size_t columns;
        std::int32_t available;
        std::vector<std::int32_t> scaled;
    };
    // Widths scale by available / sum: 1000 * 9000 / 4000 = 2250. No column falls below 1, so {1,
    // 1, 100000} fitted to 100 gives {1, 1, 100}, slightly more than the space available. If the
    // number of widths differs from the number of columns, or their sum is 0, the space is shared
    // equally and the remainder dropped: 7 / 2 = 3.
    const Case cases[] = {
        {{1000, 1000, 2000}, 3, 9000, {2250, 2250, 4500}},
        {{1, 1, 100000}, 3, 100, {1, 1, 100}},
        {{1000}, 3, 9000, {3000, 3000, 3000}},
        {{0, 0}, 2, 7, {3, 3}},
        {{}, 0, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scale_column_widths(c.widths, c.columns, c.available), c.scaled);
}

TEST(TableLayout, FittingModes) {
    DocState state = load(two_rows());
    // Set directly on the state so that fitting to contents has a cell width to clear.
    std::get<model::Table>(state.document.body[0]).rows[0].cells[0].props.width =
        model::TwipsWidth{5000};
    ASSERT_TRUE(expect_undoable(state, AutoFitTable{.table = 10, .mode = AutoFitMode::contents}));
    // Each command replaces the table: look it up afresh after each.
    const auto fitted = [&]() -> const model::Table& {
        return std::get<model::Table>(state.document.body[0]);
    };
    EXPECT_EQ(fitted().props.layout, model::TableLayout::autofit);
    EXPECT_EQ(fitted().props.width, model::TableWidth(model::AutoWidth{}));
    // Fitting to contents leaves the column widths as they were; only the table and cell widths
    // give way.
    EXPECT_EQ(fitted().props.colWidths, (std::vector<std::int32_t>{5000}));
    EXPECT_FALSE(fitted().rows[0].cells[0].props.width);
    ASSERT_TRUE(expect_undoable(state, AutoFitTable{.table = 10, .mode = AutoFitMode::window}));
    const model::PageSetup& page = state.document.page;
    // The single column takes the full space between the left and right page margins, whatever its
    // width was before.
    EXPECT_EQ(fitted().props.colWidths,
              (std::vector<std::int32_t>{page.width - page.margins.left - page.margins.right}));
    EXPECT_EQ(fitted().props.width, model::TableWidth(model::PctWidth{5000}));
    // Fixed mode takes the caller's widths as given, one for each column, without scaling.
    ASSERT_TRUE(expect_undoable(
        state, AutoFitTable{.table = 10, .mode = AutoFitMode::fixed, .colWidths = {1234}}));
    EXPECT_EQ(fitted().props.layout, model::TableLayout::fixed);
    EXPECT_EQ(fitted().props.colWidths, (std::vector<std::int32_t>{1234}));
}

} // namespace
} // namespace fennory::write
