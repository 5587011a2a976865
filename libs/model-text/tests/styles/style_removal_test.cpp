/*
 * Checks how references to removed styles are cleaned out of document content, using small block
 * trees with known ids. One pass handles paragraphs and runs, a second handles tables, and both
 * descend into table cells and text boxes. Each pass appends the ids of the blocks it altered to a
 * list supplied by the caller, so the tests compare that list, order included, as well as the
 * content. A replacement style is meant for paragraphs only; runs and tables just lose their
 * reference.
 */
#include "builders.hpp"
#include "fennory/model/styles/style_removal.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::cell;
using testing::row;
using testing::text_paragraph;
using Ids = std::vector<std::uint64_t>;

// The run style is set on the first inline, which must be a run: std::get throws if it holds
// something else.
Paragraph styled(std::uint64_t id, std::optional<std::string> style,
                 std::optional<std::string> run_style = std::nullopt) {
    Paragraph p = text_paragraph(id, "text");
    p.props.style = std::move(style);
    std::get<model::Run>(p.inlines[0]).style = std::move(run_style);
    return p;
}

// Builds a single-cell table that also uses the next two ids for its row and cell. Table 10
// therefore occupies 10 to 12, and the content needs ids outside that range.
Table styled_table(std::uint64_t id, std::optional<std::string> style, BlockList content) {
    Table t = testing::table(id, {row(id + 1, {cell(id + 2, std::move(content))})});
    t.props.style = std::move(style);
    return t;
}

RemovedStyles removing(std::vector<std::string> ids, std::optional<std::string> replacement) {
    RemovedStyles removed;
    removed.ids = std::move(ids);
    removed.replacement = std::move(replacement);
    return removed;
}

// Body: P styled (1), plain (2), a table in style T (10) holding a P
// paragraph with a C run (20) and a nested table in T (30) holding a
// C run in an untouched paragraph (40).
BlockList story() {
    // The tests address these blocks by position: the outer table is at index 2, and the nested
    // table is at index 2 of its cell. Reordering them breaks the lookups.
    return {
        styled(1, "P"),
        styled(2, "Other"),
        styled_table(10, "T",
                     {styled(20, "P", "C"), styled(21, "Other"),
                      styled_table(30, "T", {styled(40, "Other", "C")})}),
        testing::toc(50),
    };
}

// A block of another kind makes std::get throw, so a wrong index ends the test instead of reading
// the wrong data.
const Paragraph& paragraph_at(const BlockList& blocks, std::size_t index) {
    return std::get<Paragraph>(blocks[index]);
}

const Table& table_at(const BlockList& blocks, std::size_t index) {
    return std::get<Table>(blocks[index]);
}

const BlockList& cell_blocks(const Table& table) {
    return table.rows[0].cells[0].blocks;
}

TEST(ReplaceTextStyleReferences, ParagraphsGetTheReplacementAndRunsLoseTheStyle) {
    BlockList blocks = story();
    // The entry already in the list must survive, which shows that the pass appends and does not
    // start afresh.
    Ids changed = {99};
    replace_text_style_references(blocks, removing({"P", "C"}, "Normal"), changed);
    // Ids follow document order. Paragraph 20 appears once although both its own style and its run
    // changed, and 40 appears for its run alone.
    EXPECT_EQ(changed, (Ids{99, 1, 20, 40}));
    EXPECT_EQ(paragraph_at(blocks, 0).props.style, "Normal");
    EXPECT_EQ(paragraph_at(blocks, 1).props.style, "Other");
    const Table& outer = table_at(blocks, 2);
    // T is not among the removed ids, so the table keeps its style while its content is repaired.
    EXPECT_EQ(outer.props.style, "T");
    const Paragraph& inner = paragraph_at(cell_blocks(outer), 0);
    EXPECT_EQ(inner.props.style, "Normal");
    EXPECT_FALSE(std::get<model::Run>(inner.inlines[0]).style.has_value());
    const Paragraph& nested = paragraph_at(cell_blocks(table_at(cell_blocks(outer), 2)), 0);
    EXPECT_EQ(nested.props.style, "Other");
    EXPECT_FALSE(std::get<model::Run>(nested.inlines[0]).style.has_value());
}

TEST(ReplaceTextStyleReferences, WithoutReplacementTheStyleGoes) {
    BlockList blocks = story();
    Ids changed;
    replace_text_style_references(blocks, removing({"P"}, std::nullopt), changed);
    // Paragraph 40 is absent this time because C was not removed and its own style is Other.
    EXPECT_EQ(changed, (Ids{1, 20}));
    EXPECT_FALSE(paragraph_at(blocks, 0).props.style.has_value());
    // A run keeps a style that was not removed, even the replacement's
    // id is never given to runs.
    EXPECT_EQ(
        std::get<model::Run>(paragraph_at(cell_blocks(table_at(blocks, 2)), 0).inlines[0]).style,
        "C");
}

TEST(ClearTableStyleReferences, NestedTablesFollowTheirParent) {
    BlockList blocks = story();
    Ids changed;
    // The text pass leaves table styles to the other function, even when the removed id is one of
    // them.
    replace_text_style_references(blocks, removing({"T"}, "Normal"), changed);
    EXPECT_TRUE(changed.empty());
    // The replacement is not given to tables: both end up without a style, and the outer one is
    // reported before the nested one.
    clear_table_style_references(blocks, removing({"T"}, "Normal"), changed);
    EXPECT_EQ(changed, (Ids{10, 30}));
    EXPECT_FALSE(table_at(blocks, 2).props.style.has_value());
    EXPECT_FALSE(table_at(cell_blocks(table_at(blocks, 2)), 2).props.style.has_value());
}

TEST(StyleReferences, TextBoxesAreRepairedToo) {
    // A paragraph (60) holding a text box (61) with a P paragraph and a C
    // run (62) and a table in T (70) holding a P paragraph (72).
    Paragraph holder = styled(60, "Other");
    // The drawing is appended after the existing run, so it sits at inline index 1 when read back
    // below. The table takes 70 to 72, which leaves 73 for the paragraph in its cell.
    holder.inlines.push_back(testing::drawing_inline(new_text_box_drawing(
        61, 914400, 914400, {styled(62, "P", "C"), styled_table(70, "T", {styled(73, "P")})})));
    BlockList blocks = {holder};
    Ids changed;
    replace_text_style_references(blocks, removing({"P", "C", "T"}, "Normal"), changed);
    clear_table_style_references(blocks, removing({"P", "C", "T"}, "Normal"), changed);
    // The text pass reports 62 and 73 first, then the table pass adds 70. The holder, 60, is not
    // listed, since only blocks inside its text box changed.
    EXPECT_EQ(changed, (Ids{62, 73, 70}));
    const Drawing& box = *std::get<Box<Drawing>>(paragraph_at(blocks, 0).inlines[1]);
    const BlockList& body = box.text->blocks;
    EXPECT_EQ(paragraph_at(body, 0).props.style, "Normal");
    EXPECT_FALSE(std::get<model::Run>(paragraph_at(body, 0).inlines[0]).style.has_value());
    EXPECT_FALSE(table_at(body, 1).props.style.has_value());
    EXPECT_EQ(paragraph_at(cell_blocks(table_at(body, 1)), 0).props.style, "Normal");
}

TEST(StyleReferences, NothingRemovedChangesNothing) {
    BlockList blocks = story();
    const BlockList before = blocks;
    Ids changed;
    // A replacement has no effect without removed ids; paragraphs in other styles are not moved to
    // it.
    replace_text_style_references(blocks, removing({}, "Normal"), changed);
    clear_table_style_references(blocks, removing({}, std::nullopt), changed);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(blocks, before);
}

} // namespace
} // namespace fennory::model
