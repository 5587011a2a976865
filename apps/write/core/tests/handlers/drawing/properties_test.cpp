/*
 * Checks SetDrawingProps, which sends a whole drawing back to replace the settings of an existing
 * one. The tests copy a drawing out of the state, alter the copy and send it, so what they check
 * is which differences are taken over, ignored, renumbered or refused. Group members and linked
 * text boxes have rules of their own, mostly about ids and about who owns the text.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Callers must give the place among the inlines, not the text offset, and the inline there must
// hold a drawing or std::get throws. Tests that go on to edit the result copy it first.
const model::Drawing& drawing_in(const DocState& state, std::uint64_t block, std::size_t index) {
    return *std::get<model::Box<model::Drawing>>(
        model::find_paragraph(state.document, block)->inlines[index]);
}

// Paragraph 2 holds text box 20 {21}; paragraph 1 gets group 60 of text
// box 61 {62 "member"} and shape 63 at offset 0.
DocState with_group() {
    model::Document document = rich_document();
    // Becomes the group's first child, with the shape second; the tests rely on that order when
    // they index the children.
    model::Drawing member =
        model::new_text_box_drawing(61, 100, 100, {text_paragraph(62, "member")});
    model::Drawing shape = model::new_shape_drawing(63, "rect", 100, 100);
    // Replaces the fixture's paragraph 1 as a whole. The group comes before the run, so its inline
    // index and its text offset are both 0.
    document.body[0] = paragraph(
        1, {model::Box<model::Drawing>(model::new_group_drawing(60, 200, 100, {member, shape})),
            run("Intro")});
    return load(std::move(document));
}

TEST(DrawingProperties, Refusals) {
    struct Case {
        std::string_view name;
        // Edits a copy of a valid drawing, so a case states only its difference from something
        // acceptable.
        std::function<void(model::Drawing&)> change;
        std::uint64_t block;
        std::string_view text;
    };
    // Custom geometry must be a single well-formed a:custGeom element: a declaration before it, a
    // second element after it, another root or an unknown prefix inside it is refused. The clash
    // with id 13 is with a table cell's paragraph, so ids are compared across the document and not
    // just within the group.
    const Case cases[] = {
        {"no width", [](model::Drawing& d) { d.width = 0; }, 2,
         "invalid command: drawing size must be positive"},
        {"too tall", [](model::Drawing& d) { d.height = 18288001; }, 2,
         "invalid command: drawing size out of range"},
        {"no preset", [](model::Drawing& d) { d.preset.clear(); }, 2,
         "invalid command: missing preset"},
        {"an unknown preset", [](model::Drawing& d) { d.preset = "blob"; }, 2,
         "invalid command: invalid preset blob"},
        {"a text box without text", [](model::Drawing& d) { d.text.reset(); }, 2,
         "invalid command: a text box keeps its text"},
        {"a text box into a group", [](model::Drawing& d) { d.kind = model::DrawingKind::group; },
         2, "invalid command: a group or canvas stays one"},
        {"a group into a shape", [](model::Drawing& d) { d.kind = model::DrawingKind::shape; }, 1,
         "invalid command: a group or canvas stays one"},
        {"a group without members", [](model::Drawing& d) { d.children.clear(); }, 1,
         "invalid command: a group needs members"},
        {"a linked shape",
         [](model::Drawing& d) {
             // Turning a text box into a shape is allowed in itself, as the next test shows, so
             // the chain is what causes the refusal.
             d.kind = model::DrawingKind::shape;
             d.chain = model::TextChain{.id = 1, .seq = 1};
         },
         2, "invalid command: only text boxes are linked"},
        {"a member text using an id elsewhere",
         [](model::Drawing& d) { d.children[0].text->blocks[0] = text_paragraph(13, "clash"); }, 1,
         "invalid command: id 13 is already in use"},
        {"a picture of missing media",
         [](model::Drawing& d) { d.picture = model::DrawingPicture{.media = 42}; }, 2,
         "unknown media 42"},
        {"a geometry that is not custGeom",
         [](model::Drawing& d) { d.customGeometry = "<a:prstGeom/>"; }, 2,
         "invalid command: invalid custom geometry"},
        {"a geometry with a declaration",
         [](model::Drawing& d) { d.customGeometry = "<?xml version=\"1.0\"?><a:custGeom/>"; }, 2,
         "invalid command: invalid custom geometry"},
        {"a geometry with a foreign prefix",
         [](model::Drawing& d) { d.customGeometry = "<a:custGeom><x:path/></a:custGeom>"; }, 2,
         "invalid command: invalid custom geometry"},
        {"a geometry that does not parse",
         [](model::Drawing& d) { d.customGeometry = "<a:custGeom><a:pathLst>"; }, 2,
         "invalid command: invalid custom geometry"},
        {"a geometry with trailing markup",
         [](model::Drawing& d) { d.customGeometry = "<a:custGeom/><a:custGeom/>"; }, 2,
         "invalid command: invalid custom geometry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = with_group();
        // A copy, so the change cannot touch the state before the command does. In paragraph 2 the
        // box is inline 1 but offset 8, which is why the index here and the offset below differ.
        model::Drawing drawing = drawing_in(state, c.block, c.block == 1 ? 0 : 1);
        c.change(drawing);
        expect_refused(
            state,
            SetDrawingProps{.block = c.block, .offset = c.block == 1 ? 0u : 8u, .drawing = drawing},
            c.text);
    }
}

TEST(DrawingProperties, TextStaysAndSettingsChange) {
    DocState state = with_group();
    model::Drawing drawing = drawing_in(state, 2, 1);
    // The insets belong to the settings and are taken over, unlike the blocks set next.
    drawing.text->insets.left = 1;
    // Should not arrive: this command keeps the stored blocks, so paragraph 21 must still be there
    // afterwards. Replacing text is the task of SetDrawingText.
    drawing.text->blocks = {text_paragraph(77, "ignored")};
    drawing.kind = model::DrawingKind::shape;
    // The accepted counterpart to the refused geometries: one a:custGeom root, with the a prefix
    // throughout.
    drawing.customGeometry = "<a:custGeom><a:pathLst><a:path w=\"10\" h=\"10\"><a:moveTo><a:pt "
                             "x=\"0\" y=\"0\"/></a:moveTo>"
                             "</a:path></a:pathLst></a:custGeom>";
    const auto applied =
        expect_undoable(state, SetDrawingProps{.block = 2, .offset = 8, .drawing = drawing});
    ASSERT_TRUE(applied);
    const model::Drawing& now = drawing_in(state, 2, 1);
    EXPECT_EQ(now.kind, model::DrawingKind::shape);
    EXPECT_EQ(now.text->insets.left, 1);
    EXPECT_EQ(model::block_id(now.text->blocks[0]), 21u);
    EXPECT_TRUE(now.customGeometry);
}

TEST(DrawingProperties, MembersKeepOrRenewTheirIds) {
    DocState state = with_group();
    model::Drawing same = drawing_in(state, 1, 0);
    // Ids that the group already holds do not count as clashes with themselves.
    ASSERT_TRUE(expect_undoable(state, SetDrawingProps{.block = 1, .offset = 0, .drawing = same}));
    EXPECT_EQ(drawing_in(state, 1, 0), same) << "sent back as it is, every id stays";

    model::Drawing clashing = same;
    clashing.children[1].id = 61; // a duplicate within the group
    // Id 20 belongs to the text box in paragraph 2, outside this group.
    model::Drawing outsider = model::new_text_box_drawing(20, 10, 10, {});
    outsider.text.reset();
    clashing.children.push_back(outsider); // an id used elsewhere, and no text body
    ASSERT_TRUE(
        expect_undoable(state, SetDrawingProps{.block = 1, .offset = 0, .drawing = clashing}));
    const auto& members = drawing_in(state, 1, 0).children;
    // The first member with an id keeps it; the second 61 and the foreign 20 get the next free
    // ids, 101 and 102. Drawing ids are renewed in this way, while a clashing paragraph id in a
    // member's text is refused.
    EXPECT_EQ(members[0].id, 61u);
    EXPECT_EQ(members[1].id, 101u);
    EXPECT_EQ(members[2].id, 102u);
    // A text box cannot be without text, so a member sent without a body gets one: aligned to the
    // top, with a single paragraph.
    ASSERT_TRUE(members[2].text);
    EXPECT_EQ(members[2].text->verticalAlign, model::VAlignPos::top);
    EXPECT_EQ(members[2].text->blocks.size(), 1u);
}

TEST(DrawingProperties, AContinuationBoxHoldsNoText) {
    model::Document document = rich_document();
    // The body starts with paragraph 1 and the table, so index 2 is paragraph 2, and its inline 1
    // is the text box.
    auto& box = *std::get<model::Box<model::Drawing>>(
        std::get<model::Paragraph>(document.body[2]).inlines[1]);
    // A second paragraph is needed to show that the text is cut down to one paragraph and not
    // merely emptied.
    box.text->blocks.push_back(text_paragraph(22, "second"));
    DocState state = load(std::move(document));
    model::Drawing drawing = drawing_in(state, 2, 1);
    // Sequence number 1 makes the box a continuation in its chain, whose own text is then given
    // up.
    drawing.chain = model::TextChain{.id = 1, .seq = 1};
    ASSERT_TRUE(
        expect_undoable(state, SetDrawingProps{.block = 2, .offset = 8, .drawing = drawing}));
    const auto& blocks = drawing_in(state, 2, 1).text->blocks;
    // The box keeps its first paragraph, with id 21 and no inlines, because a text box must hold
    // at least one; paragraph 22 is gone.
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(model::block_id(blocks[0]), 21u);
    EXPECT_TRUE(std::get<model::Paragraph>(blocks[0]).inlines.empty());
}

} // namespace
} // namespace fennory::write
