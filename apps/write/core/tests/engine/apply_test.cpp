/*
 * Applies editing commands directly to a document state and checks what comes of them: the
 * document left behind, the inverse command that undoes the edit, and the patch that names what
 * has changed. Commands go through apply_command or apply_consuming, or through the harness's
 * expect_undoable and expect_refused, and the results are compared with values written out by
 * hand. Offsets count one position for a character and one for a mark, which the expected ranges
 * rest on. Commands change the state in place, so each case in a table starts from a state of its
 * own.
 */
#include "fennory/write/engine.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Ids are shared across kinds of node and across stories: a cell clashes with a paragraph, and a
// body paragraph with one in a note, a comment or a text box.
TEST(LoadingState, RefusesANodeIdUsedTwiceInAnyStory) {
    struct Case {
        std::string_view name;
        model::Document document;
    };
    model::Document note_clash = document_with({text_paragraph(12, "a")});
    note_clash.notes.push_back(note(2, {text_paragraph(12, "b")}));
    model::Document comment_clash = document_with({text_paragraph(12, "a")});
    comment_clash.comments.push_back(model::Comment{.id = 1,
                                                    .author = "A",
                                                    .initials = "A",
                                                    .date = std::nullopt,
                                                    .content = {text_paragraph(12, "c")},
                                                    .parent = std::nullopt,
                                                    .resolved = false});
    // In the last case the ids come as 5, 12, 12, 5. The second 12 is met before the second 5, so
    // the error names 12 there too, and one message serves all cases.
    const Case cases[] = {
        {"body and footnote", note_clash},
        {"cell and paragraph",
         document_with(
             {table(1, {row(2, {cell(12, {text_paragraph(3, "")})})}), text_paragraph(12, "")})},
        {"text box and body", document_with({paragraph(1, {text_box(2, {text_paragraph(12, "")})}),
                                             text_paragraph(12, "")})},
        {"comment content and body", comment_clash},
        {"two ids repeated: the first met again",
         document_with({text_paragraph(5, "a"), text_paragraph(12, "b"), text_paragraph(12, "c"),
                        text_paragraph(5, "d")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = load_doc_state(c.document);
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error().text(), "invalid document: node id 12 is used twice");
    }
}

TEST(LoadingState, SettlesAndLabelsAtOnce) {
    model::Document document =
        document_with({text_paragraph(1, "one"), table(2, {row(3, {cell(4, {})})})});
    document.numbering.defs.push_back(model::NumberingDef{});
    DocState state = load(std::move(document));
    // Two blocks went in and three are there: a body that ends with a table gets a paragraph
    // behind it at load.
    ASSERT_EQ(state.document.body.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<model::Paragraph>(state.document.body.back()));
    // A new state does not start with an empty body either.
    EXPECT_EQ(new_doc_state().document.body.size(), 1u);
}

// A paragraph in a table cell is sent by itself, but one in a text box goes out as the paragraph
// that holds the box. Edits in notes and headers name no block and send the notes or the sections
// instead.
TEST(ApplyPatch, SendsTheChangedParagraphWhereItCanBeDrawn) {
    struct Case {
        std::string_view name;
        std::uint64_t block;
        // The block ids the patch must name; empty where the change goes out as notes or sections.
        std::vector<std::uint64_t> sent;
        bool notes;
        bool sections;
    };
    const Case cases[] = {
        {"body paragraph", 1, {1}, false, false},
        {"paragraph in a cell, not its table", 13, {13}, false, false},
        {"paragraph in a text box: its holder", 21, {2}, false, false},
        {"paragraph in a note: the notes", 40, {}, true, false},
        {"paragraph in a header: the sections", 50, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        const auto applied =
            expect_undoable(state, DeleteText{.block = c.block, .from = 0, .to = 1});
        ASSERT_TRUE(applied);
        EXPECT_EQ(sent_ids(applied->patch), c.sent);
        EXPECT_EQ(applied->patch.notes.has_value(), c.notes);
        EXPECT_EQ(applied->patch.sections.has_value(), c.sections);
        // The page goes out exactly when the sections do, since it repeats the header's text and a
        // header edit changes both.
        EXPECT_EQ(applied->patch.page.has_value(), c.sections);
        EXPECT_FALSE(applied->patch.styles);
    }
}

// page.headerText repeats what the header's paragraph says, so an edit of block 50 has to update
// it as well. Taking the 7 characters of "Header " off "Header text" leaves "text".
TEST(ApplyPatch, HeaderTextFollowsItsStory) {
    DocState state = load(rich_document());
    ASSERT_EQ(state.document.page.headerText, "Header text");
    const auto applied = expect_undoable(state, DeleteText{.block = 50, .from = 0, .to = 7});
    ASSERT_TRUE(applied);
    EXPECT_EQ(state.document.page.headerText, "text");
}

TEST(ApplyPatch, TypingCopiesNothingButItsParagraph) {
    DocState state = load(rich_document());
    const auto applied = apply_command(state, DeleteText{.block = 1, .from = 0, .to = 2});
    ASSERT_TRUE(applied);
    // Compared as a whole, so anything else set in the patch fails the test.
    EXPECT_EQ(applied->patch, (Patch{.replaced = {1}}));
    // "Intro" lost "In". The undo holds just that run, not the paragraph, and its equal from and
    // to mean that it inserts at 0 and replaces nothing.
    EXPECT_EQ(applied->inverse,
              WriteCommand(RestoreInlines{.block = 1, .from = 0, .to = 0, .inlines = {run("In")}}));
}

// A mark inside the deleted range stays when its partner is outside, as the partner would
// otherwise be left alone. A pair wholly inside goes with the text.
TEST(DeletingText, KeepsMarksWhosePartnerLiesOutside) {
    struct Case {
        std::string_view name;
        std::vector<model::Inline> inlines;
        DeleteText command;
        std::vector<model::Inline> result;
        // The end of the range the undo replaces, counted after the deletion. It lies past from by
        // as many positions as there are marks that stayed.
        std::uint32_t inverse_to;
    };
    const model::Inline start = model::CommentStart{.id = 1};
    const model::Inline end = model::CommentEnd{.id = 1};
    const model::Inline bookmark = model::BookmarkStart{.id = 3, .name = "b"};
    const model::Inline bookmark_end = model::BookmarkEnd{.id = 3};
    // In the second case the positions are a 0, b 1, start 2, c 3, d 4, end 5, e 6. Deleting 1 to
    // 4 takes b and c but keeps the start, now at 1, so the undo replaces 1 to 2. In the third, 1
    // to 6 holds both marks, nothing stays, and the undo inserts at 1; the a and e left over
    // become one run.
    const Case cases[] = {
        {"plain range", {run("abcdefg")}, {.block = 1, .from = 2, .to = 5}, {run("abfg")}, 2},
        {"start mark stays at the deletion point",
         {run("ab"), start, run("cd"), end, run("e")},
         {.block = 1, .from = 1, .to = 4},
         {run("a"), start, run("d"), end, run("e")},
         2},
        {"a whole bookmark goes with its text",
         {run("ab"), bookmark, run("cd"), bookmark_end, run("e")},
         {.block = 1, .from = 1, .to = 6},
         {run("ae")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Document document = document_with({paragraph(1, c.inlines)});
        // Comment marks refer to a comment, so the document gets one with their id; the bookmark
        // case needs none. The choice hangs on the case's name, so the two texts must be changed
        // together.
        if (c.name != "a whole bookmark goes with its text")
            document.comments.push_back(model::Comment{.id = 1,
                                                       .author = "A",
                                                       .initials = "A",
                                                       .date = std::nullopt,
                                                       .content = {},
                                                       .parent = std::nullopt,
                                                       .resolved = false});
        DocState state = load(std::move(document));
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        const auto* undo = std::get_if<RestoreInlines>(&applied->inverse);
        ASSERT_TRUE(undo);
        EXPECT_EQ(undo->to, c.inverse_to);
        EXPECT_EQ(std::get<model::Paragraph>(state.document.body[0]).inlines, c.result);
    }
}

TEST(Refusals, LeaveTheStateAsItWas) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    model::Document with_image = rich_document();
    // Paragraph 1 is "Intro", so offsets run from 0 to 5, with 5 allowed as its end.
    // RestoreParagraphProps names a good block before the bad one, so block 1 must not keep a
    // change when 10 is refused. The last case breaks two rules, an unknown block and a width of
    // 0, and its message shows which is checked first.
    const Case cases[] = {
        {"unknown block", DeleteText{.block = 999, .from = 0, .to = 0}, "unknown block 999"},
        {"a table", DeleteText{.block = 10, .from = 0, .to = 0},
         "invalid command: block 10 is not a paragraph"},
        {"past the end", DeleteText{.block = 1, .from = 0, .to = 6},
         "offset 0..6 out of range 0..=5 in block 1"},
        {"reversed", DeleteText{.block = 1, .from = 3, .to = 2},
         "offset 3..2 out of range 0..=5 in block 1"},
        {"image without media",
         RestoreInlines{
             .block = 1, .from = 0, .to = 0, .inlines = {model::InlineImage{.media = 4}}},
         "unknown media 4"},
        {"paragraph props of a table", RestoreParagraphProps{.items = {{1, {}}, {10, {}}}},
         "invalid command: block 10 is not a paragraph"},
        {"table props of a paragraph", RestoreTableProps{.table = 1, .props = {}},
         "invalid command: block 1 is not a table"},
        {"unknown media", RemoveMedia{.id = 9}, "unknown media 9"},
        {"bad base64", RestoreMedia{.id = 1, .contentType = "image/png", .bytesBase64 = "@@@@"},
         "bad request: invalid base64: "},
        {"a table of no rows", InsertTable{},
         "invalid command: a table needs 1..=1000 rows and 1..=63 columns"},
        {"image size before the lookup",
         SetImageSize{.block = 999, .offset = 0, .width = 0, .height = 5},
         "invalid command: image size must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        // The case gives only the start of this message, so it is matched as a prefix here and not
        // handed to expect_refused with the full texts.
        if (c.name == "bad base64") {
            const auto applied = apply_command(state, c.command);
            ASSERT_FALSE(applied);
            EXPECT_TRUE(applied.error().text().starts_with(c.text)) << applied.error().text();
            continue;
        }
        expect_refused(state, c.command, c.text);
    }
}

TEST(Compound, RunsMembersInOrderAndUndoesThemLastFirst) {
    DocState state = load(rich_document());
    const auto applied =
        expect_undoable(state, Compound{{DeleteText{.block = 1, .from = 0, .to = 1},
                                         DeleteText{.block = 1, .from = 0, .to = 1},
                                         Compound{{DeleteText{.block = 13, .from = 0, .to = 3}}}}});
    ASSERT_TRUE(applied);
    // One inverse for each member, in reverse: the nested compound ran last, so its inverse stands
    // first and is a compound itself.
    const auto& inverse = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(inverse.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Compound>(inverse[0]));
    // The first deletion took "I" and left "ntro", so the second took "n". The undo has to put the
    // "n" back before the "I", or the letters would end up swapped.
    EXPECT_EQ(inverse[1],
              WriteCommand(RestoreInlines{.block = 1, .from = 0, .to = 0, .inlines = {run("n")}}));
    // Paragraph 1 was changed twice but is named once, and the nested compound's paragraph is part
    // of the same patch.
    EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{1, 13}));

    // A compound without members is accepted, not refused: its inverse is just as empty and its
    // patch names nothing.
    const auto empty = expect_undoable(state, Compound{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->inverse, WriteCommand(Compound{}));
    EXPECT_EQ(empty->patch, Patch{});
}

// A replace-all within runs moves no mark, so its step skips the repair;
// a member beside it in a compound that does move one is still repaired.
TEST(Compound, RepairsTheMarksOfAMemberBesideAReplaceAll) {
    const model::Inline start = model::BookmarkStart{.id = 3, .name = "b"};
    const model::Inline end = model::BookmarkEnd{.id = 3};
    // Seven positions: "abc" 0 to 3, the start at 3, "de" 4 to 6, the end at 6. Replacing "a" by
    // "x" keeps that length, so the restore of 0 to 7 swaps the whole paragraph for inlines that
    // lack the end mark, and the repair must add it again behind "de".
    DocState state = load(document_with({paragraph(1, {run("abc"), start, run("de"), end})}));
    const auto applied = expect_undoable(
        state,
        Compound{{FindReplace{.find = "a", .replace = "x", .all = true},
                  RestoreInlines{
                      .block = 1, .from = 0, .to = 7, .inlines = {run("xbc"), start, run("de")}}}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(std::get<model::Paragraph>(state.document.body[0]).inlines,
              (std::vector<model::Inline>{run("xbc"), start, run("de"), end}));
}

TEST(Compound, AFailingMemberLeavesTheDocumentAsBeforeTheCompound) {
    // The members before the last change text, styles and settings, and only RemoveMedia fails, as
    // there is no media 77. All three kinds of change must be taken back, and the error is the
    // failing member's own.
    DocState state = load(rich_document());
    model::StyleSheet other;
    expect_refused(
        state,
        Compound{{DeleteText{.block = 1, .from = 0, .to = 3}, RestoreStyles{.styles = other},
                  SetSettings{.settings = {.autoHyphenation = true,
                                           .hyphenationZone = 5,
                                           .endnotesAtSectionEnd = true}},
                  RemoveMedia{.id = 77}}},
        "unknown media 77");
}

// The copy that puts back a failed compound holds only the top-level blocks
// its members touch; the body's order comes back from where they stood and
// from the blocks the members put in, in the body and in table cells alike.
TEST(Compound, AFailingMemberPutsBackTheBlocksEarlierMembersMoved) {
    // A negative id leaves the choice of id to the engine; a positive one asks for that very id.
    const auto line = [](std::int64_t id, std::string text) {
        return NewBlock{NewParagraph{.id = id, .props = {}, .inlines = {run(std::move(text))}}};
    };
    struct Case {
        std::string_view name;
        std::vector<WriteCommand> members;
    };
    // The moved block is a deletion followed by a new paragraph with the same id, which works
    // because the first member has freed id 1. The case that deletes 3 and 1 names them against
    // their order in the body.
    const Case cases[] = {
        {"a top-level paragraph deleted", {DeleteBlocks{.ids = {1}}}},
        {"two far apart deleted", {DeleteBlocks{.ids = {3, 1}}}},
        {"a table deleted", {DeleteBlocks{.ids = {30}}}},
        {"blocks put in at the start and after a table",
         {InsertBlocks{.after = std::nullopt, .parent = std::nullopt, .blocks = {line(-1, "a")}},
          InsertBlocks{
              .after = 10, .parent = std::nullopt, .blocks = {line(-2, "b"), line(-3, "c")}}}},
        {"a split and a join",
         {SplitParagraph{.block = 1, .offset = 2, .newId = -1}, JoinWithPrevious{.block = 3}}},
        {"a block replaced by two",
         {ReplaceBlocks{.ids = {2}, .blocks = {line(-1, "x"), line(-2, "y")}}}},
        {"a block moved",
         {DeleteBlocks{.ids = {1}},
          InsertBlocks{.after = 3, .parent = std::nullopt, .blocks = {line(1, "Intro")}}}},
        {"a cell's paragraph split and one put in",
         {SplitParagraph{.block = 13, .offset = 3, .newId = -1},
          InsertBlocks{.after = 15, .parent = 14, .blocks = {line(-2, "z")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        // The failing member goes last, so all the others have been carried out when the putting
        // back starts.
        Compound compound{c.members};
        compound.commands.push_back(RemoveMedia{.id = 77});
        expect_refused(state, compound, "unknown media 77");
        // Every block is found where it stands again.
        for (std::size_t i = 0; i < state.document.body.size(); ++i)
            EXPECT_EQ(locate_block(state, model::block_id(state.document.body[i])),
                      (BlockLocation{.container = std::nullopt, .index = i}));
        // The state must be fit for use and not just look right: the first member, applied alone,
        // has to work and undo.
        expect_undoable(state, c.members.front());
    }
}

// A block command skips the repair of the marks only when the blocks it
// touched hold the marks they held, in one run where they stood; the
// harness finds every step's marks paired.
TEST(BlockCommands, RepairTheMarksOnlyWhereTheyMoved) {
    const auto line = [](std::int64_t id, std::vector<model::Inline> inlines) {
        return NewBlock{NewParagraph{.id = id, .props = {}, .inlines = std::move(inlines)}};
    };
    const model::Inline start = model::BookmarkStart{.id = 5, .name = "place"};
    const model::Inline end = model::BookmarkEnd{.id = 5};
    struct Case {
        std::string_view name;
        WriteCommand command;
        // The marks paragraphs 1 and 2 hold afterwards.
        std::pair<std::size_t, std::size_t> marks;
    };
    // The bookmark starts in paragraph 1 and ends in 2. Once the start stands below, the end left
    // in 2 cannot close it, so that one goes and paragraph 1 gets a new end: 2 and 0. In the split
    // case the end lands in paragraph 4, which is not counted, so 1 and 0 is right although both
    // marks are kept.
    const Case cases[] = {
        {"the start deleted: its end goes", DeleteBlocks{.ids = {1}}, {0, 0}},
        {"a block without marks deleted", DeleteBlocks{.ids = {3}}, {1, 1}},
        {"the end replaced: the start gets one",
         ReplaceBlocks{.ids = {2}, .blocks = {line(-1, {run("two")})}},
         {2, 0}},
        {"the start moved below its end: it gets a new one",
         Compound{
             {DeleteBlocks{.ids = {1}}, InsertBlocks{.after = 3,
                                                     .parent = std::nullopt,
                                                     .blocks = {line(1, {start, run("one")})}}}},
         {2, 0}},
        {"the two joined, the marks kept",
         ReplaceBlocks{.ids = {1, 2}, .blocks = {line(1, {start, run("one two"), end})}},
         {2, 0}},
        {"split apart again, the marks kept",
         ReplaceBlocks{.ids = {1, 2},
                       .blocks = {line(1, {start}), line(2, {run("one")}), line(4, {end})}},
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state =
            load(document_with({paragraph(1, {start, run("one")}), paragraph(2, {run("two"), end}),
                                text_paragraph(3, "three")}));
        ASSERT_TRUE(expect_undoable(state, c.command));
        // Both counts start at zero, and that is what a paragraph no longer in the body is
        // expected to have.
        std::pair<std::size_t, std::size_t> marks;
        for (const model::Paragraph& paragraph : model::paragraphs_in(state.document.body)) {
            const auto count =
                static_cast<std::size_t>(std::ranges::count_if(paragraph.inlines, is_anchor_mark));
            if (paragraph.id == 1) marks.first = count;
            if (paragraph.id == 2) marks.second = count;
        }
        EXPECT_EQ(marks, c.marks);
    }
}

// Sessions undo and redo with apply_consuming. Text restores of distinct
// paragraphs, what undoes a replace-all, take their payloads in without a
// copy to put back; anything else goes through apply_command. Either way the
// result is apply_command's, marks repaired alike.
TEST(ApplyConsuming, AgreesWithApplyCommandAndTakesOnlyTextRestores) {
    const auto restore = [](std::uint64_t block, std::uint32_t from, std::uint32_t to,
                            std::vector<model::Inline> inlines) {
        return WriteCommand(
            RestoreInlines{.block = block, .from = from, .to = to, .inlines = std::move(inlines)});
    };
    const model::Inline start = model::BookmarkStart{.id = 1, .name = "m"};
    const model::Inline end = model::BookmarkEnd{.id = 1};
    struct Case {
        std::string_view name;
        WriteCommand command;
        // Whether the call should move the payloads out of the command, which leaves it different
        // from the original.
        bool taken;
    };
    // Paragraph 1 is seven positions long here, with its marks at 2 and 6, so 2 to 7 replaces both
    // and 0 to 7 replaces everything. With paragraph 13 restored twice, the second range counts in
    // the text the first one leaves. The out-of-range case has a good first member whose payload
    // must still be in place afterwards, so a refusal cannot come after a payload has been taken
    // for good.
    const Case cases[] = {
        {"text of three paragraphs, one in a text box",
         Compound{{restore(1, 0, 2, {run("Out")}),
                   restore(13, 3, 9, {run("cell"), run("s", bold())}),
                   restore(21, 0, 0, {run("Boxed: ")})}},
         true},
        {"the marks put back as they were", Compound{{restore(1, 2, 7, {start, run("TRO"), end})}},
         true},
        {"the marks dropped", Compound{{restore(1, 0, 7, {run("Intro")})}}, true},
        {"new marks brought in",
         Compound{{restore(
             13, 0, 2,
             {run("X"), model::BookmarkStart{.id = 2, .name = "n"}, model::BookmarkEnd{.id = 2}})}},
         true},
        {"one paragraph twice", Compound{{restore(13, 0, 2, {run("a")}), restore(13, 0, 1, {})}},
         false},
        {"a header paragraph", Compound{{restore(50, 0, 6, {run("Head")})}}, false},
        {"a drawing brought in", Compound{{restore(1, 0, 0, {text_box(90, {paragraph(91)})})}},
         false},
        {"a member out of range", Compound{{restore(1, 0, 1, {run("A")}), restore(15, 4, 99, {})}},
         false},
        {"a picture without media",
         Compound{
             {restore(1, 0, 0, {model::Box<model::InlineImage>(model::InlineImage{.media = 99})})}},
         false},
    };
    model::Document document = rich_document();
    // Gives "Intro" a bookmark round "tro", so that the cases on paragraph 1 have marks to put
    // back or drop.
    document.body[0] = paragraph(1, {run("In"), start, run("tro"), end});
    const DocState loaded = load(document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_consuming_agrees(loaded, c.command);
        // State and command are both copied, since the call changes the one and may empty the
        // other, while loaded and the case must stay as they are.
        DocState state = loaded;
        WriteCommand command = c.command;
        (void)apply_consuming(state, command);
        // A taken payload shows as a difference from the case's own command. Where none is taken
        // the command must be whole, because apply_command still has to work from it.
        EXPECT_EQ(command != c.command, c.taken);
    }
}

} // namespace
} // namespace fennory::write
