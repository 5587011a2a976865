/*
 * Builds small document records in memory and checks how they compare, how they copy and how the
 * nesting walks read them. The comparison tests mostly start from two equal values and change one
 * member, so a failure points at that member. The copy tests change a clone and read the source
 * again to show that nothing is shared. The walk tests build tables and drawings nested to
 * max_nesting_depth, then measure, search, copy and compare them. Ids are picked by hand and must
 * stay distinct within a record, because several checks look blocks up by id.
 */
#include "builders.hpp"
#include "fennory/model/records/copy.hpp"
#include "fennory/model/records/equality.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fennory::model {
namespace {

using testing::cell;
using testing::drawing_inline;
using testing::paragraph;
using testing::paragraph_ids;
using testing::row;
using testing::table;
using testing::text_paragraph;
using testing::text_run;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The slot is fixed, so two results can differ in their tint alone.
Color tinted(double tint) {
    ThemeColor color;
    color.slot = ThemeColorSlot::accent2;
    color.tint = tint;
    return color;
}

// A byte comparison would give the opposite answers here: 0.0 and -0.0 have different bits but are
// equal, while a NaN has the same bits as its copy and is unequal to it.
TEST(Equality, FloatingPointMembersUseIeeeEquality) {
    EXPECT_TRUE(color_eq(tinted(0.0), tinted(-0.0)));
    EXPECT_FALSE(color_eq(tinted(nan), tinted(nan)));
    EXPECT_FALSE(color_eq(tinted(0.5), Rgb{1, 2, 3}));
    EXPECT_TRUE(color_eq(AutoColor{}, AutoColor{}));

    RunProperties nan_colour;
    nan_colour.color = tinted(nan);
    // The copy carries the same NaN, so a record holding one is unequal even to a fresh copy of
    // itself. Equality therefore cannot serve as a test for "unchanged" on such a record.
    const RunProperties copy = nan_colour;
    EXPECT_FALSE(run_properties_eq(nan_colour, copy)) << "NaN equals nothing, itself included";

    Spacing a;
    a.line = LineMultiple{1.0};
    Spacing b = a;
    EXPECT_TRUE(spacing_eq(a, b));
    // The number is 1 in both records, so only the kind of line spacing can make them differ.
    b.line = LineExact{1};
    EXPECT_FALSE(spacing_eq(a, b)) << "another line spacing kind";
    b.line.reset();
    EXPECT_FALSE(spacing_eq(a, b)) << "absent differs from present";
    // Passing one object as both arguments shows that the comparison reads the members and takes
    // no shortcut when the addresses match.
    a.line = LineMultiple{nan};
    EXPECT_FALSE(spacing_eq(a, a));

    Drawing turned = new_shape_drawing(1, "rect", 1, 1);
    // The shape on the other side keeps the rotation new_shape_drawing gave it, and that must
    // equal -0.0 for the next check to hold.
    turned.rotation = -0.0;
    EXPECT_TRUE(drawings_equal(turned, new_shape_drawing(1, "rect", 1, 1)));
    turned.rotation = nan;
    EXPECT_FALSE(drawings_equal(turned, turned));
}

TEST(Equality, IdsDerivedMembersOptionalsAndOrderAllCount) {
    Paragraph a = text_paragraph(1, "same");
    Paragraph b = text_paragraph(2, "same");
    EXPECT_FALSE(a == b) << "ids take part";
    // With the ids made equal, the two paragraphs match, which proves that the id was the only
    // difference. The label set below is then the only one again.
    b.id = 1;
    EXPECT_TRUE(a == b);
    b.listLabel = "1.";
    EXPECT_FALSE(a == b) << "the list label takes part";

    Style linked = new_style("A", "a", StyleKind::paragraph);
    Style empty_link = linked;
    // Both styles come from the same value, so link is the one member that can tell them apart.
    empty_link.link = "";
    EXPECT_FALSE(styles_equal(std::vector<Style>{linked}, std::vector<Style>{empty_link}));

    const std::vector<Style> styles = {new_style("A", "a", StyleKind::paragraph),
                                       new_style("B", "b", StyleKind::character)};
    // The same two styles in reverse order: the comparison goes position by position and does not
    // treat the list as a set. The one-element list below checks that a matching prefix is not
    // enough.
    const std::vector<Style> swapped = {styles[1], styles[0]};
    EXPECT_TRUE(styles_equal(styles, styles));
    EXPECT_FALSE(styles_equal(styles, swapped));
    EXPECT_FALSE(styles_equal(styles, std::vector<Style>{styles[0]}));

    Level level;
    level.font = NamedFont{"Symbol"};
    Level other = level;
    other.font = NamedFont{"symbol"};
    EXPECT_FALSE(levels_equal(level, other)) << "texts compare byte for byte";
    EXPECT_FALSE(font_face_eq(NamedFont{"Calibri"}, ThemeFont{ThemeFontSlot::minorLatin}));
    EXPECT_TRUE(
        font_face_eq(ThemeFont{ThemeFontSlot::majorLatin}, ThemeFont{ThemeFontSlot::majorLatin}));

    TableBorders borders;
    borders.insideV = BorderSide{};
    TableBorders spaced = borders;
    // Both sides hold an insideV border, so this reaches one level further down, into a member of
    // the border itself.
    spaced.insideV->space = 1;
    EXPECT_FALSE(table_borders_eq(borders, spaced));
    EXPECT_TRUE(cell_properties_eq(CellProperties{}, CellProperties{}));
}

// The list holds ten inlines, one of each kind used here. The drawing sits at index 2, and the
// edit below relies on that position, so new kinds belong at the end.
TEST(Equality, InlinesOfEveryKindAndNestedBlocksCompare) {
    const std::vector<Inline> inlines = {
        text_run("a"),
        InlineImage{},
        drawing_inline(new_text_box_drawing(3, 1, 1, {text_paragraph(4, "inside")})),
        BreakKind::line,
        Field{},
        NoteRef{},
        CommentStart{1},
        CommentEnd{1},
        BookmarkStart{2, "b"},
        BookmarkEnd{2},
    };
    std::vector<Inline> changed = inlines;
    EXPECT_TRUE(inlines_equal(inlines, changed));
    // The edit goes through the copied Box. It must leave the drawing in the first list alone, or
    // both lists would change together and still compare equal.
    auto& box = std::get<Box<Drawing>>(changed[2]);
    std::get<Paragraph>(box->text->blocks[0]).inlines = {text_run("other")};
    EXPECT_FALSE(inlines_equal(inlines, changed)) << "text-box blocks take part";
    // Nine inlines against ten: the shorter list matches as far as it goes, so only the length
    // differs.
    EXPECT_FALSE(inlines_equal(inlines, std::vector<Inline>(inlines.begin(), inlines.end() - 1)));

    const BlockList blocks = {table(1, {row(2, {cell(3, {text_paragraph(4, "x")})})})};
    BlockList other = blocks;
    EXPECT_TRUE(blocks_equal(blocks, other));
    std::get<Table>(other[0]).rows[0].cells[0].gridSpan = 2;
    EXPECT_FALSE(blocks_equal(blocks, other));
    // Starting again from the original undoes the gridSpan change, so the row id is the only
    // difference left.
    other = blocks;
    std::get<Table>(other[0]).rows[0].id = 9;
    EXPECT_FALSE(blocks_equal(blocks, other)) << "row ids take part";
}

// The ids run from 1 to 8 through the body, including the drawing (3) and the paragraph in its
// text box (4), so nextBlockId is 9, one past the highest. The copy tests rely on these numbers
// and on the order of the three body blocks.
Document sample_document() {
    Document document;
    document.body = {
        text_paragraph(1, "body"),
        paragraph(2, {drawing_inline(new_text_box_drawing(3, 1, 1, {text_paragraph(4, "box")}))}),
        table(5, {row(6, {cell(7, {text_paragraph(8, "cell")})})}),
    };
    document.styles.styles.push_back(new_style("Normal", "Normal", StyleKind::paragraph));
    document.numbering.defs.push_back(NumberingDef{});
    (void)core::media_insert(document.media, "image/png", {1, 2, 3});
    document.notes.push_back(Note{});
    document.comments.push_back(Comment{});
    document.properties.title = "T";
    document.separators.endnote = TextSeparator{"--"};
    document.nextBlockId = 9;
    return document;
}

TEST(Copies, AreEqualAndIndependentOfTheirSource) {
    const Document source = sample_document();
    Document copy = clone_document(source);
    EXPECT_EQ(copy, source);
    // The one image inserted by sample_document is found under id 1. The check is an ASSERT
    // because the next line dereferences the result.
    ASSERT_NE(core::media_get(copy.media, 1), nullptr);
    EXPECT_EQ(core::media_get(copy.media, 1)->data, (std::vector<std::uint8_t>{1, 2, 3}));

    // Paragraph 4 lies inside the text box, so this edit goes through the drawing's Box. A shallow
    // copy would empty the paragraph in the source too, and the "box" check below would fail.
    find_paragraph_mut(copy, 4)->inlines.clear();
    std::get<Paragraph>(copy.body[0]).id = 77;
    copy.nextBlockId = 100;
    EXPECT_NE(copy, source);
    EXPECT_EQ(std::get<model::Run>(find_paragraph(source, 4)->inlines[0]).text, "box");
    EXPECT_NE(find_paragraph(source, 1), nullptr);
    EXPECT_EQ(source.nextBlockId, 9u);

    // The same check for a single block: body[1] is the paragraph with the text box, and emptying
    // the clone's box must leave one block in the source's.
    Block block = clone_block(source.body[1]);
    EXPECT_EQ(block, source.body[1]);
    auto& drawing = std::get<Box<Drawing>>(std::get<Paragraph>(block).inlines[0]);
    drawing->text->blocks.clear();
    EXPECT_EQ(
        std::get<Box<Drawing>>(std::get<Paragraph>(source.body[1]).inlines[0])->text->blocks.size(),
        1u);
}

TEST(Copies, AMovedFromBoxIsSafeToCopyAndCompare) {
    Box<Drawing> box = new_shape_drawing(1, "rect", 1, 1);
    // After the move box holds a null pointer. Copying it gives another null, two nulls compare
    // equal, and a null differs from a box that holds a drawing.
    Box<Drawing> taken = std::move(box);
    EXPECT_EQ(taken->id, 1u);
    const Box<Drawing> copy = box; // NOLINT(bugprone-use-after-move): the case under test
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(copy == box);
    EXPECT_FALSE(copy == taken);
}

// Tables nested `depth` deep around one paragraph, built without recursion.
BlockList nested_tables(std::size_t depth) {
    Block inner = text_paragraph(1, "deep");
    for (std::size_t level = 0; level < depth; ++level) {
        // Each level takes three ids for table, row and cell: 10, 11, 12 for the innermost table,
        // then 13, 14, 15. They never meet 1 and 2, the ids of the two paragraphs.
        const std::uint64_t id = 10 + 3 * level;
        Table t = table(id, {row(id + 1, {cell(id + 2, {})})});
        // The cell is made empty and filled by a move, because the elements of a braced list are
        // copied, which would copy the whole nest at each level.
        t.rows[0].cells[0].blocks.push_back(std::move(inner));
        inner = std::move(t);
    }
    return {std::move(inner), text_paragraph(2, "after")};
}

TEST(Walks, HandleTheDeepestAcceptedNesting) {
    const BlockList blocks = nested_tables(max_nesting_depth);
    // Each table counts as one level and the paragraph inside adds none. The flat list further
    // down, with depth 0, confirms the zero point.
    EXPECT_EQ(nesting_depth(blocks), max_nesting_depth);
    EXPECT_EQ(paragraph_ids(paragraphs_in(blocks)), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(blocks_contain_block(blocks, 1));
    // Copies, comparisons and destruction recurse per level; at the limit
    // they stay well inside the stack.
    BlockList copy = blocks;
    EXPECT_TRUE(blocks_equal(copy, blocks));
    copy.clear();

    EXPECT_EQ(nesting_depth({text_paragraph(1, "flat")}), 0u);
    std::vector<Drawing> members = {
        new_group_drawing(11, 1, 1, {new_text_box_drawing(12, 1, 1, {text_paragraph(13, "x")})})};
    const BlockList grouped = {
        paragraph(1, {drawing_inline(new_group_drawing(10, 1, 1, members))})};
    EXPECT_EQ(nesting_depth(grouped), 3u) << "group, inner group, text box";
}

// Groups and text boxes alternating `depth` levels deep in one paragraph,
// built without recursion.
BlockList nested_drawings(std::size_t depth) {
    Drawing inner = new_shape_drawing(1, "rect", 1, 1);
    for (std::size_t level = 0; level < depth; ++level) {
        const std::uint64_t id = 10 + 2 * level;
        // Even levels wrap the drawing in a group, odd ones in a text box. Level 0 gives group 10,
        // level 1 gives box 12 with paragraph 13, level 2 gives group 14, level 3 gives box 16
        // with paragraph 17.
        if (level % 2 == 0) {
            std::vector<Drawing> members;
            members.push_back(std::move(inner));
            inner = new_group_drawing(id, 1, 1, std::move(members));
        } else {
            BlockList body;
            body.emplace_back(paragraph(id + 1, {drawing_inline(std::move(inner))}));
            inner = new_text_box_drawing(id, 1, 1, std::move(body));
        }
    }
    BlockList blocks;
    blocks.emplace_back(paragraph(2, {drawing_inline(std::move(inner))}));
    return blocks;
}

TEST(Walks, HandleTheDeepestAcceptedDrawingNesting) {
    const BlockList blocks = nested_drawings(max_nesting_depth);
    EXPECT_EQ(nesting_depth(blocks), max_nesting_depth);
    // This is the id of the paragraph in the outermost box; a depth of 4 would give 10 + 2 * 3 + 1
    // = 17. It exists only if the last level is odd, so max_nesting_depth must be even for this
    // test. Paragraph 13 belongs to the level 1 box, which is a member of group 14: nesting_depth
    // counts that box, but the id search stops at the group.
    const std::uint64_t outer_box_paragraph = 10 + 2 * (max_nesting_depth - 1) + 1;
    EXPECT_TRUE(blocks_contain_block(blocks, outer_box_paragraph));
    EXPECT_FALSE(blocks_contain_block(blocks, 13))
        << "the text boxes of group members are not entered";
    BlockList copy = blocks;
    EXPECT_TRUE(blocks_equal(copy, blocks));
    copy.clear();
}

} // namespace
} // namespace fennory::model
