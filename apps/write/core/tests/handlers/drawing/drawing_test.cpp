/*
 * Checks inserting drawings into paragraphs and replacing or removing their text bodies. The tests
 * send commands by block and text offset, then look the drawing up again by its place among the
 * paragraph's inlines to see what was stored. Ids matter throughout: new drawings and their
 * paragraphs draw on the document's block counter, so the expected numbers depend on the order of
 * the commands within a test.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// The index counts inlines, while commands take text offsets: the box in paragraph 2 is inline 1
// but stands at offset 8, after the eight characters of "Box here". std::get throws when the
// inline is not a drawing. The reference is good only until the paragraph changes.
const model::Drawing& drawing_in(const DocState& state, std::uint64_t block, std::size_t index) {
    return *std::get<model::Box<model::Drawing>>(
        model::find_paragraph(state.document, block)->inlines[index]);
}

// The rich document: paragraph 2 is "Box here" + text box 20 {21 "In a box"}.
TEST(DrawingCommands, InsertRefusals) {
    struct Case {
        std::string_view name;
        InsertDrawing command;
        std::string_view text;
    };
    // Each case departs from an acceptable insert in one respect, so the message can be tied to
    // it. The width 18288001 is one above the largest accepted value, which the next test uses. A
    // preset must be well formed and also known: "blob" is the former but not the latter.
    const Case cases[] = {
        {"into a text box",
         {.block = 21, .offset = 0, .preset = "rect", .width = 10, .height = 10},
         "invalid command: drawings cannot be placed inside a text box"},
        {"too wide",
         {.block = 1, .offset = 0, .preset = "rect", .width = 18288001, .height = 10},
         "invalid command: drawing size out of range"},
        {"no height",
         {.block = 1, .offset = 0, .preset = "rect", .width = 10, .height = 0},
         "invalid command: drawing size out of range"},
        {"a preset with a space",
         {.block = 1, .offset = 0, .preset = "round rect", .width = 10, .height = 10},
         "invalid command: invalid preset round rect"},
        {"a preset the catalogue lacks",
         {.block = 1, .offset = 0, .preset = "blob", .width = 10, .height = 10},
         "invalid command: invalid preset blob"},
        {"a group",
         {.block = 1,
          .offset = 0,
          .kind = model::DrawingKind::group,
          .preset = "rect",
          .width = 10,
          .height = 10},
         "invalid command: groups are made from existing drawings"},
        {"past the end",
         {.block = 1, .offset = 6, .preset = "rect", .width = 10, .height = 10},
         "offset 6..6 out of range 0..=5 in block 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
}

TEST(DrawingCommands, InsertKinds) {
    DocState state = load(rich_document());
    // Offset 5 is the end of "Intro", so the text stays whole as inline 0 and the drawing becomes
    // inline 1.
    const auto shape = expect_undoable(state, InsertDrawing{.block = 1,
                                                            .offset = 5,
                                                            .preset = "ellipse",
                                                            .width = 18288000,
                                                            .height = 10,
                                                            .text = "inside"});
    ASSERT_TRUE(shape);
    // A drawing is one unit wide in the text, so removing the range 5 to 6 takes out exactly this
    // one.
    EXPECT_EQ(shape->inverse, WriteCommand(DeleteText{.block = 1, .from = 5, .to = 6}));
    const model::Drawing& made = drawing_in(state, 1, 1);
    // The drawing takes its id before its text does: 101 for the shape, 102 for the paragraph
    // inside.
    EXPECT_EQ(made.id, 101u);
    EXPECT_EQ(made.preset, "ellipse");
    ASSERT_TRUE(made.text);
    EXPECT_EQ(made.text->verticalAlign, model::VAlignPos::center);
    EXPECT_EQ(model::block_id(made.text->blocks[0]), 102u);

    // A canvas accepts the command but ignores two of its values: the preset turns into "rect" and
    // the text is dropped. It goes in at offset 0, so it is inline 0 and moves the earlier shape
    // along.
    ASSERT_TRUE(expect_undoable(state, InsertDrawing{.block = 1,
                                                     .offset = 0,
                                                     .kind = model::DrawingKind::canvas,
                                                     .preset = "line",
                                                     .width = 10,
                                                     .height = 10,
                                                     .text = "dropped"}));
    EXPECT_FALSE(drawing_in(state, 1, 0).text);
    EXPECT_EQ(drawing_in(state, 1, 0).preset, "rect");
    // The canvas took 103 and its unused paragraph 104, which leaves 105 as the next id.
    EXPECT_EQ(state.document.nextBlockId, 105u)
        << "the canvas's paragraph id is used up all the same";
}

TEST(DrawingCommands, TextBodies) {
    DocState state = load(rich_document());
    // Offset 0 is where the run "Box here" starts, so there is no drawing to address.
    expect_refused(state, SetDrawingText{.block = 2, .offset = 0},
                   "invalid command: no drawing at 0 in block 2");
    // An absent block list asks for the text body to be removed, which a text box does not allow.
    expect_refused(state, SetDrawingText{.block = 2, .offset = 8, .blocks = std::nullopt},
                   "invalid command: a text box keeps its text");
    // Id 1 belongs to a body paragraph, outside the text being replaced.
    expect_refused(state,
                   SetDrawingText{.block = 2,
                                  .offset = 8,
                                  .blocks = std::vector<NewBlock>{NewParagraph{.id = 1}}},
                   "invalid command: id 1 is already in use");

    model::Inline nested = text_box(0, {});
    // Id 21 is already in use, but by the very text this command replaces, so it may be kept. The
    // negative ids ask for new ones.
    const auto replaced = expect_undoable(
        state,
        SetDrawingText{
            .block = 2,
            .offset = 8,
            .blocks = std::vector<NewBlock>{
                NewParagraph{.id = 21, .props = {}, .inlines = {run("kept id"), nested}},
                NewTable{.id = -1,
                         .props = {},
                         .rows = {NewRow{.id = -2, .props = {}, .cells = {NewCell{.id = -3}}}}},
            }});
    ASSERT_TRUE(replaced);
    const auto& blocks = drawing_in(state, 2, 1).text->blocks;
    // Two blocks were sent with the table last, and a text body must not end in a table.
    ASSERT_EQ(blocks.size(), 3u) << "a paragraph follows the table";
    EXPECT_EQ(model::block_id(blocks[0]), 21u);
    // Two inlines were sent; the nested text box is dropped silently, without refusing the
    // command.
    EXPECT_EQ(std::get<model::Paragraph>(blocks[0]).inlines.size(), 1u)
        << "no drawing inside a text body";
    // The drawing lives among the inlines of paragraph 2, so undoing a change to its text restores
    // that paragraph's inlines.
    EXPECT_TRUE(std::holds_alternative<RestoreInlines>(replaced->inverse));

    // An empty list is not the same as an absent one: it clears the text and leaves one paragraph
    // in place, so the box still has a body.
    const auto emptied = expect_undoable(
        state, SetDrawingText{.block = 2, .offset = 8, .blocks = std::vector<NewBlock>{}});
    ASSERT_TRUE(emptied);
    EXPECT_EQ(drawing_in(state, 2, 1).text->blocks.size(), 1u);
}

TEST(DrawingCommands, AShapeLosesItsTextBody) {
    DocState state = load(rich_document());
    ASSERT_TRUE(expect_undoable(
        state,
        InsertDrawing{.block = 1, .offset = 0, .preset = "rect", .width = 10, .height = 10}));
    // The same request is refused for a text box, since only there is the body mandatory.
    ASSERT_TRUE(
        expect_undoable(state, SetDrawingText{.block = 1, .offset = 0, .blocks = std::nullopt}));
    EXPECT_FALSE(drawing_in(state, 1, 0).text);
}

} // namespace
} // namespace fennory::write
