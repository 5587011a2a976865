/*
 * Converts paragraphs to tables and tables back to paragraphs, and checks the text that ends up in
 * each place. The helpers build a body of numbered paragraphs and flatten a table or a body into
 * plain strings, so that cases can be written as lists of expected text. Accepted conversions go
 * through expect_undoable and rejected ones through expect_refused. Other tests cover the style or
 * borders given to a new table, and the flattening of merged cells, nested tables and tables of
 * contents.
 */
#include "fennory/write/engine.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Each row as the texts of its cells' paragraphs joined by "/".
std::vector<std::vector<std::string>> grid_texts(const model::Table& table) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : table.rows) {
        rows.emplace_back();
        for (const auto& c : r.cells) {
            // The slash is added only once some text has been collected, so an empty paragraph at
            // the start of a cell leaves no trace: "" followed by "b" reads "b".
            std::string text;
            for (const auto& block : c.blocks)
                text +=
                    (text.empty() ? "" : "/") + paragraph_text(std::get<model::Paragraph>(block));
            rows.back().push_back(text);
        }
    }
    return rows;
}

// Expects a body made up of paragraphs alone; std::get throws on a table, so this also proves that
// the converted table is gone.
std::vector<std::string> body_texts(const DocState& state) {
    std::vector<std::string> texts;
    for (const auto& block : state.document.body)
        texts.push_back(paragraph_text(std::get<model::Paragraph>(block)));
    return texts;
}

// Ids run from 1 in the order of the texts, so a test can name a paragraph by its position. The
// texts are taken by value because each one is moved into its paragraph.
model::Document paragraphs_of(std::vector<std::string> texts) {
    model::BlockList body;
    std::uint64_t id = 1;
    for (auto& text : texts)
        body.push_back(text_paragraph(id++, std::move(text)));
    model::Document document = document_with(std::move(body));
    document.nextBlockId = 100;
    return document;
}

TEST(TextToTable, SeparatorsAndColumns) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string_view name;
        std::vector<std::string> texts;
        TextSeparator separator;
        std::optional<std::uint32_t> cols;
        Rows rows;
    };
    // Without a column count the longest row sets the width, so "d" is padded to three cells. With
    // two columns, "a", "b", "c" wraps onto a second row, and "d" still starts a row of its own
    // because it is a new paragraph. In paragraph mode the paragraphs simply fill the grid in
    // turn. OtherSeparator{";x"} splits at ";" alone, which leaves "bx" whole. The middle dot
    // takes more than one byte in UTF-8, so its case fails if only the first byte is used.
    const Case cases[] = {
        {"tabs", {"a\tb\tc", "d"}, TabSeparator{}, std::nullopt, {{"a", "b", "c"}, {"d", "", ""}}},
        {"tabs in two columns",
         {"a\tb\tc", "d"},
         TabSeparator{},
         2,
         {{"a", "b"}, {"c", ""}, {"d", ""}}},
        {"paragraphs in two columns",
         {"p1", "p2", "p3"},
         ParagraphSeparator{},
         2,
         {{"p1", "p2"}, {"p3", ""}}},
        {"paragraphs in one column",
         {"p1", "p2", "p3"},
         ParagraphSeparator{},
         std::nullopt,
         {{"p1"}, {"p2"}, {"p3"}}},
        {"other counts its first character",
         {"a;bx;c"},
         OtherSeparator{";x"},
         std::nullopt,
         {{"a", "bx", "c"}}},
        {"an empty other is paragraph mode", {"a;b"}, OtherSeparator{""}, std::nullopt, {{"a;b"}}},
        {"a trailing separator gives an empty cell",
         {"a,b,"},
         CommaSeparator{},
         std::nullopt,
         {{"a", "b", ""}}},
        {"a separator past ASCII", {"x·y"}, OtherSeparator{"·"}, std::nullopt, {{"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(paragraphs_of(c.texts));
        std::vector<std::uint64_t> ids;
        for (std::uint64_t i = 1; i <= c.texts.size(); ++i)
            ids.push_back(i);
        const auto applied = expect_undoable(
            state, ConvertTextToTable{.blocks = ids, .separator = c.separator, .cols = c.cols});
        ASSERT_TRUE(applied);
        // Every paragraph was converted, so the new table stands first in the body.
        const auto& made = std::get<model::Table>(state.document.body[0]);
        EXPECT_EQ(grid_texts(made), c.rows);
        EXPECT_EQ(model::block_id(made.rows[0].cells[0].blocks[0]), 1u)
            << "the first piece keeps the paragraph's id";
    }
}

TEST(TextToTable, Refusals) {
    struct Case {
        std::string_view name;
        std::vector<std::string> texts;
        ConvertTextToTable command;
        std::string_view text;
    };
    // 63 commas cut a paragraph into 64 pieces, one more than the limit. Blocks 1 and 3 both exist
    // but leave out 2, which breaks the rule that the blocks must be neighbours. A column count of
    // 0 is refused, unlike an absent one, which lets the text decide.
    const Case cases[] = {
        {"no paragraphs", {"a"}, {.blocks = {}}, "invalid command: no paragraphs to convert"},
        {"an unknown paragraph", {"a"}, {.blocks = {1, 9}}, "unknown block 9"},
        {"no columns",
         {"a"},
         {.blocks = {1}, .separator = TabSeparator{}, .cols = 0},
         "invalid command: a table needs at least one column"},
        {"64 pieces",
         {std::string(63, ',')},
         {.blocks = {1}, .separator = CommaSeparator{}},
         "invalid command: a table has at most 63 columns"},
        {"a gap",
         {"a", "b", "c"},
         {.blocks = {1, 3}},
         "invalid command: replaced blocks must be consecutive siblings in order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(paragraphs_of(c.texts));
        expect_refused(state, c.command, c.text);
    }
    // Each "p" has nothing to split and makes one row, so 1001 paragraphs go one past the row
    // limit.
    DocState many = load(paragraphs_of(std::vector<std::string>(1001, "p")));
    std::vector<std::uint64_t> all;
    for (std::uint64_t i = 1; i <= 1001; ++i)
        all.push_back(i);
    expect_refused(many, ConvertTextToTable{.blocks = all},
                   "invalid command: a table has at most 1000 rows");
}

TEST(TextToTable, TheGridStyleOrBorders) {
    DocState state = load(paragraphs_of({"a", "b"}));
    // Without the table style in the document the command has to add it, and the undo must then
    // take it away again: the inverse ends with RestoreStyles.
    std::erase_if(state.document.styles.styles,
                  [](const model::Style& s) { return s.id == "TableGrid"; });
    const auto added = expect_undoable(state, ConvertTextToTable{.blocks = {1}});
    ASSERT_TRUE(added);
    EXPECT_TRUE(
        std::holds_alternative<RestoreStyles>(std::get<Compound>(added->inverse).commands.back()));
    // Now a paragraph style holds the id "TableGrid", and the erase below removes only the table
    // style of that name. With the id taken by another kind, the command leaves the style unset
    // and gives the table borders instead.
    state.document.styles.styles.push_back(
        model::new_style("TableGrid", "grid", model::StyleKind::paragraph));
    std::erase_if(state.document.styles.styles, [](const model::Style& s) {
        return s.id == "TableGrid" && s.kind == model::StyleKind::table;
    });
    ASSERT_TRUE(expect_undoable(state, ConvertTextToTable{.blocks = {2}}));
    // Index 1, because the table made from paragraph 1 is still at index 0.
    const auto& bordered = std::get<model::Table>(state.document.body[1]);
    EXPECT_FALSE(bordered.props.style);
    ASSERT_TRUE(bordered.props.borders);
    EXPECT_EQ(bordered.props.borders->top->width, 10);
}

TEST(TableToText, RowsJoinAndCellsFlatten) {
    model::TableCell merged_top = cell(30, {text_paragraph(31, "m")});
    merged_top.vMerge = model::VerticalMerge::restart;
    // The lower half of the vertical merge, holding only the empty paragraph 33.
    model::TableCell merged_below = cell(32, {paragraph(33)});
    merged_below.vMerge = model::VerticalMerge::continue_;
    model::Table nested = table(40, {row(41, {cell(42, {text_paragraph(43, "n1")}),
                                              cell(44, {text_paragraph(45, "n2")})})});
    model::Table source = table(
        10,
        {
            row(11, {cell(12, {text_paragraph(13, "a")}),
                     cell(14, {text_paragraph(15, "b"), text_paragraph(16, "b2")}), merged_top}),
            row(17, {cell(18, {text_paragraph(19, "c")}), cell(20, {nested, paragraph(21)}),
                     merged_below}),
        });
    struct Case {
        std::string_view name;
        TextSeparator separator;
        std::vector<std::string> texts;
    };
    // With tabs, the first paragraph of each cell joins the line for the row and further ones
    // follow on their own, hence "b2" after "a", "b", "m". The nested table adds "n1" and "n2" to
    // the line, and the continuation cell adds only the closing tab. The last empty text in both
    // cases is the paragraph that loading puts after a table at the end of the body. In paragraph
    // mode just one of the empty paragraphs 21 and 33 comes through.
    const Case cases[] = {
        {"tabs", TabSeparator{}, {"a\tb\tm", "b2", "c\tn1\tn2\t", "", ""}},
        {"paragraphs", ParagraphSeparator{}, {"a", "b", "b2", "m", "c", "n1", "n2", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document_with({source}));
        const auto applied =
            expect_undoable(state, ConvertTableToText{.table = 10, .separator = c.separator});
        ASSERT_TRUE(applied);
        EXPECT_EQ(body_texts(state), c.texts);
        // The first paragraph of the first cell keeps its id.
        EXPECT_EQ(model::block_id(state.document.body[0]), 13u);
    }
}

TEST(TableToText, TablesOfContentsAreDropped) {
    model::Table tocs = table(10, {row(11, {cell(12, {model::Toc{.id = 13}, paragraph(14)})})});
    DocState state = load(document_with({tocs}));
    ASSERT_TRUE(
        expect_undoable(state, ConvertTableToText{.table = 10, .separator = ParagraphSeparator{}}));
    ASSERT_EQ(state.document.body.size(), 2u)
        << "the table, then the paragraph loading added after it";
    // Paragraph 14 shared the cell with the table of contents and takes the place of the table.
    EXPECT_EQ(model::block_id(state.document.body[0]), 14u);
}

} // namespace
} // namespace fennory::write
