/*
 * Checks drawings as values and the walks over them: the defaults each constructor gives, the
 * order in which a tree of drawings is visited, and edits that reach drawings, note references and
 * style names through a block list. Each walk has its own limits, so the tests number drawings and
 * blocks and then check which were reached and which were left alone. Text boxes mark the main
 * difference: the drawing walk does not go into their text, while the walks that change references
 * and styles do.
 */
#include "builders.hpp"
#include "fennory/model/records/drawing.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::cell;
using testing::drawing_inline;
using testing::paragraph;
using testing::row;
using testing::table;
using testing::text_paragraph;

Color theme(ThemeColorSlot slot, double tint) {
    ThemeColor color;
    color.slot = slot;
    color.tint = tint;
    return color;
}

// Covers just the fields the four constructors leave alike; preset, fill, line and text vary and
// are checked by the caller.
void expect_common_defaults(const Drawing& d) {
    EXPECT_FALSE(d.anchor || d.name || d.alt || d.customGeometry || d.chain || d.picture || d.link);
    EXPECT_EQ(d.rotation, 0.0);
    EXPECT_TRUE(d.adjust.empty());
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_FALSE(d.flipH || d.flipV || d.decorative || d.hidden);
}

TEST(DrawingConstructors, GiveEachKindItsDefaults) {
    const Drawing shape = new_shape_drawing(3, "ellipse", 100, 200);
    expect_common_defaults(shape);
    EXPECT_EQ(shape.id, 3u);
    EXPECT_EQ(shape.kind, DrawingKind::shape);
    EXPECT_EQ(shape.preset, "ellipse");
    EXPECT_EQ(shape.width, 100);
    EXPECT_EQ(shape.height, 200);
    EXPECT_EQ(shape.fill, ShapeFill{SolidFill{theme(ThemeColorSlot::accent1, 0)}});
    // The outline has the fill's theme slot with tint -0.5, so it follows the same theme colour.
    EXPECT_EQ(shape.line.fill, ShapeFill{SolidFill{theme(ThemeColorSlot::accent1, -0.5)}});
    EXPECT_EQ(shape.line.width, 12700);
    EXPECT_EQ(shape.line.dash, DashStyle::solid);
    EXPECT_EQ(shape.textColor, theme(ThemeColorSlot::light1, 0));
    EXPECT_FALSE(shape.text);

    const Drawing box = new_text_box_drawing(4, 10, 20, {text_paragraph(5, "x")});
    expect_common_defaults(box);
    EXPECT_EQ(box.kind, DrawingKind::textBox);
    EXPECT_EQ(box.preset, "rect");
    // The outer parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(box.fill, (ShapeFill{SolidFill{Rgb{0xFF, 0xFF, 0xFF}}}));
    EXPECT_EQ(box.line.fill, (ShapeFill{SolidFill{Rgb{0, 0, 0}}}));
    EXPECT_EQ(box.line.width, 9525);
    EXPECT_FALSE(box.textColor);
    ASSERT_TRUE(box.text);
    EXPECT_EQ(box.text->blocks.size(), 1u);
    EXPECT_EQ(box.text->insets, (Insets{45720, 45720, 91440, 91440}));
    EXPECT_EQ(box.text->verticalAlign, VAlignPos::top);
    EXPECT_EQ(box.text->autofit, AutofitMode::none);
    EXPECT_TRUE(box.text->wrap);
    // Emptying a copy leaves just the settings around the blocks, which can then be compared in
    // one go with a default body.
    DrawingText body = *box.text;
    body.blocks.clear();
    EXPECT_EQ(body, DrawingText{}) << "a default body is the empty text-box body";

    const Drawing group = new_group_drawing(6, 1, 1, {shape});
    const Drawing canvas = new_canvas_drawing(7, 1, 1, {});
    EXPECT_EQ(group.kind, DrawingKind::group);
    EXPECT_EQ(canvas.kind, DrawingKind::canvas);
    for (const Drawing* d : {&group, &canvas}) {
        expect_common_defaults(*d);
        EXPECT_EQ(d->preset, "rect");
        EXPECT_EQ(d->fill, ShapeFill{NoFill{}});
        EXPECT_EQ(d->line, ShapeLine{}) << "the default line";
        EXPECT_FALSE(d->textColor || d->text);
    }
    EXPECT_EQ(group.children, std::vector<Drawing>{shape});
}

// The ids are numbered parent first and then child by child, 1 (2, 3 (4, 5), 6), so a depth-first
// walk reads 1 to 6 in order.
Drawing nested_groups() {
    return new_group_drawing(
        1, 1, 1,
        {new_shape_drawing(2, "rect", 1, 1),
         new_group_drawing(
             3, 1, 1, {new_shape_drawing(4, "rect", 1, 1), new_shape_drawing(5, "rect", 1, 1)}),
         new_shape_drawing(6, "rect", 1, 1)});
}

TEST(DrawingTrees, CollectAndVisitDepthFirst) {
    Drawing tree = nested_groups();
    std::vector<std::uint64_t> collected;
    for (const Drawing* d : collect_drawing_tree(tree))
        collected.push_back(d->id);
    EXPECT_EQ(collected, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));

    std::vector<std::uint64_t> visited;
    visit_drawing_tree(tree, [&](Drawing& d) {
        visited.push_back(d.id);
        d.hidden = true;
    });
    EXPECT_EQ(visited, collected);
    // This is drawing 5, the second child of the inner group, changed in the tree itself and not
    // in a copy.
    EXPECT_TRUE(tree.children[1].children[1].hidden);

    const Drawing single = new_shape_drawing(9, "rect", 1, 1);
    EXPECT_EQ(collect_drawing_tree(single).size(), 1u);
}

TEST(VisitDrawingsIn, ReachesNestedCellsButNotTextBoxes) {
    BlockList blocks = {
        paragraph(1, {drawing_inline(nested_groups())}),
        table(10,
              {row(11,
                   {cell(12,
                         {table(13, {row(14, {cell(15, {paragraph(
                                                           16, {drawing_inline(new_shape_drawing(
                                                                   17, "rect", 1, 1))})})})})})})}),
        paragraph(20,
                  {drawing_inline(new_text_box_drawing(
                      21, 1, 1,
                      {paragraph(22, {drawing_inline(new_shape_drawing(23, "rect", 1, 1))})}))}),
    };
    std::vector<std::uint64_t> visited;
    visit_drawings_in(blocks, [&](Drawing& d) { visited.push_back(d.id); });
    // Group members 2 to 6 are visited, and so is 17, two tables deep. Box 21 is visited as a
    // drawing, but 23 in its text is not.
    EXPECT_EQ(visited, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 17, 21}));
}

TEST(SetNoteRefKinds, EntersTextBoxesInParagraphsButNotGroupMembers) {
    // kind is left at its default, which the check on reference 2 shows to be foot.
    const auto ref = [](std::uint32_t id) {
        NoteRef r;
        r.id = id;
        return r;
    };
    // The same reference sits in a box that belongs to a group, to set against the box placed
    // directly in a paragraph.
    std::vector<Drawing> members = {new_text_box_drawing(31, 1, 1, {paragraph(32, {ref(1)})})};
    BlockList blocks = {
        paragraph(1, {ref(1), ref(2)}),
        paragraph(2, {drawing_inline(new_text_box_drawing(3, 1, 1, {paragraph(4, {ref(1)})})),
                      drawing_inline(new_group_drawing(30, 1, 1, members))}),
        table(5, {row(6, {cell(7, {paragraph(8, {ref(1)})})})}),
    };
    const std::uint32_t ids[] = {1};
    set_note_ref_kinds(blocks, ids, NoteKind::end);

    const auto kind_in = [](const Paragraph& p, std::size_t i) {
        return std::get<NoteRef>(p.inlines[i]).kind;
    };
    const Paragraph& first = std::get<Paragraph>(blocks[0]);
    EXPECT_EQ(kind_in(first, 0), NoteKind::end);
    // Same paragraph, but id 2 is not in the list, so only the matching reference changes.
    EXPECT_EQ(kind_in(first, 1), NoteKind::foot);
    const Paragraph& holder = std::get<Paragraph>(blocks[1]);
    const Drawing& box = *std::get<Box<Drawing>>(holder.inlines[0]);
    EXPECT_EQ(kind_in(std::get<Paragraph>(box.text->blocks[0]), 0), NoteKind::end);
    const Drawing& group = *std::get<Box<Drawing>>(holder.inlines[1]);
    // The walk does not enter the group, so this reference keeps foot though its id is listed.
    EXPECT_EQ(kind_in(std::get<Paragraph>(group.children[0].text->blocks[0]), 0), NoteKind::foot);
    const Table& t = std::get<Table>(blocks[2]);
    EXPECT_EQ(kind_in(std::get<Paragraph>(t.rows[0].cells[0].blocks[0]), 0), NoteKind::end);
}

TEST(RenameParagraphStyle, RenamesExactMatchesOnly) {
    const auto styled = [](std::uint64_t id, std::string style) {
        Paragraph p = paragraph(id);
        p.props.style = std::move(style);
        return p;
    };
    // One paragraph for each case: an exact match, a name that differs only in case, no style at
    // all, and a match inside a text box.
    BlockList blocks = {
        styled(1, "FootnoteText"),
        styled(2, "footnotetext"),
        paragraph(3),
        paragraph(4, {drawing_inline(new_text_box_drawing(5, 1, 1, {styled(6, "FootnoteText")}))}),
    };
    rename_paragraph_style(blocks, "FootnoteText", "EndnoteText");
    EXPECT_EQ(std::get<Paragraph>(blocks[0]).props.style, "EndnoteText");
    EXPECT_EQ(std::get<Paragraph>(blocks[1]).props.style, "footnotetext");
    // An unset style stays unset and does not turn into an empty name.
    EXPECT_EQ(std::get<Paragraph>(blocks[2]).props.style, std::nullopt);
    const Drawing& box = *std::get<Box<Drawing>>(std::get<Paragraph>(blocks[3]).inlines[0]);
    EXPECT_EQ(std::get<Paragraph>(box.text->blocks[0]).props.style, "EndnoteText");
}

} // namespace
} // namespace fennory::model
