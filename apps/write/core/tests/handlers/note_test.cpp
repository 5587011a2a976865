/*
 * Applies note commands to small documents and to the shared rich document, and compares the
 * resulting state, patch, inverse or refusal text. A test builds a model::Document, loads it into
 * a DocState and hands state and command to expect_undoable or expect_refused, which apply the
 * command. A note lives in two places, its content in document.notes and its NoteRef marks inside
 * paragraphs, so the tests look at both sides after an edit. Steps within a test build on the
 * state left by the previous one unless a fresh copy or load is made.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;
using model::NoteKind;
using model::Paragraph;

// The kind is part of the comparison, so a reference expected after a conversion must name it; id
// alone would describe a footnote.
model::NoteRef reference(std::uint32_t id, NoteKind kind = NoteKind::foot) {
    return model::NoteRef{.id = id, .kind = kind, .props = {}};
}

// Ids come in the order of document.notes, so comparing the result checks the list's order as well
// as its members.
std::vector<std::uint32_t> note_ids(const DocState& state) {
    std::vector<std::uint32_t> ids;
    for (const model::Note& note : state.document.notes)
        ids.push_back(note.id);
    return ids;
}

// Counts marks, not paragraphs: two references in one paragraph add two. The cursor goes down into
// table cells and, with TextBoxes::enter, into text boxes, so a reference left behind there is
// counted too. Only the id is compared, not the kind.
std::size_t references_to(const DocState& state, std::uint32_t id) {
    std::size_t count = 0;
    for (const auto& story : model::stories(state.document)) {
        model::BlockCursor<const model::Block> cursor(story, model::TextBoxes::enter);
        while (const model::Block* block = cursor.next())
            if (const auto* paragraph = std::get_if<Paragraph>(block))
                for (const Inline& item : paragraph->inlines)
                    if (const auto* ref = std::get_if<model::NoteRef>(&item); ref && ref->id == id)
                        ++count;
    }
    return count;
}

TEST(Footnotes, InsertGivesTheNextIdAndUndoes) {
    model::Document document = document_with(
        {text_paragraph(1, "Text"), table(10, {row(11, {cell(12, {text_paragraph(13, "cell")})})}),
         paragraph(2, {text_box(20, {text_paragraph(21, "box")})})});
    // With the endnote styles gone, the endnote inserted further down has to add them itself,
    // which shows up as an extra command in its inverse.
    std::erase_if(document.styles.styles,
                  [](const model::Style& style) { return style.id.starts_with("Endnote"); });
    DocState state = load(std::move(document));

    // Offset 4 is the end of "Text", so the new reference must become the paragraph's last inline.
    const WriteCommand first = InsertFootnote{.block = 1, .offset = 4, .text = "Hello"};
    expect_json_round_trip(first);
    const auto applied = expect_undoable(state, first);
    ASSERT_TRUE(applied);
    // In a document without notes the first id is 2, not 0 or 1.
    EXPECT_EQ(note_ids(state), (std::vector<std::uint32_t>{2}));
    const auto& note = state.document.notes.front();
    const auto& text = std::get<Paragraph>(note.blocks.front());
    // The note's text starts with a space that the command puts in front of the given text; empty
    // text, as in the next insertion, still leaves a run with that one space.
    EXPECT_EQ(text.inlines, (std::vector<Inline>{run(" Hello")}));
    EXPECT_EQ(text.props.style, "FootnoteText");
    EXPECT_EQ(std::get<Paragraph>(state.document.body[0]).inlines.back(), Inline(reference(2)));
    EXPECT_TRUE(applied->patch.notes);

    ASSERT_TRUE(expect_undoable(state, InsertFootnote{.block = 13, .offset = 0, .text = ""}));
    // Block 21 stands inside a text box of body paragraph 2, which counts as the body, unlike a
    // text box in a header.
    const auto in_box = expect_undoable(
        state, InsertFootnote{.block = 21, .offset = 3, .text = "end", .kind = NoteKind::end});
    ASSERT_TRUE(in_box);
    EXPECT_EQ(note_ids(state), (std::vector<std::uint32_t>{2, 3, 4}));
    EXPECT_EQ(std::get<Paragraph>(state.document.notes[1].blocks.front()).inlines,
              (std::vector<Inline>{run(" ")}));
    EXPECT_TRUE(model::find_style(state.document.styles, "EndnoteText"));
    EXPECT_TRUE(model::find_style(state.document.styles, "EndnoteReference"));
    // Two commands: the one at index 1 puts back the style sheet, because this insertion also
    // added styles.
    const auto& outer = std::get<Compound>(in_box->inverse).commands;
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<RestoreStyles>(outer[1]));

    // The largest id plus one, after deleting the last.
    ASSERT_TRUE(expect_undoable(state, DeleteFootnote{.id = 4}));
    // Deleting 4 left 2 and 3, so the next id is 3 + 1 = 4 again: a freed id at the top is reused.
    // The new reference stands before that of note 2 in block 1, yet its note comes last, so the
    // list does not follow the order of references.
    ASSERT_TRUE(expect_undoable(state, InsertFootnote{.block = 1, .offset = 0, .text = "again"}));
    EXPECT_EQ(note_ids(state), (std::vector<std::uint32_t>{2, 3, 4}));
}

TEST(Footnotes, DeleteRemovesReferencesInCellsAndTextBoxes) {
    // Note 7 has four references spread over three paragraphs (1, 13 and 21), note 8 has one, and
    // note 9 has none.
    model::Document document = document_with({
        paragraph(1, {run("a"), reference(7), run("b"), reference(7)}),
        table(10, {row(11, {cell(12, {paragraph(13, {reference(7)})})})}),
        paragraph(2, {text_box(20, {paragraph(21, {run("x"), reference(7)})})}),
        paragraph(3, {reference(8)}),
    });
    document.notes.push_back(note(7, {text_paragraph(40, "seven")}));
    document.notes.push_back(note(8, {text_paragraph(41, "eight")}));
    document.notes.push_back(note(9, {text_paragraph(42, "nine")}));
    DocState state = load(std::move(document));
    {
        // Works on a copy so that the second deletion below starts again from all three notes.
        DocState copy = state;
        const WriteCommand command = DeleteFootnote{.id = 7};
        expect_json_round_trip(command);
        const auto applied = expect_undoable(copy, command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(references_to(copy, 7), 0u);
        EXPECT_EQ(references_to(copy, 8), 1u);
        EXPECT_EQ(note_ids(copy), (std::vector<std::uint32_t>{8, 9}));
        // One RestoreInlines for each changed paragraph, not for each reference: block 1 loses two
        // but appears once, giving 3 + 1 = 4 commands with the notes last. The text box's own
        // paragraph 21 is restored, not paragraph 2 around it.
        const auto& inverse = std::get<Compound>(applied->inverse).commands;
        ASSERT_EQ(inverse.size(), 4u);
        EXPECT_EQ(std::get<RestoreInlines>(inverse[0]).block, 1u);
        EXPECT_EQ(std::get<RestoreInlines>(inverse[1]).block, 13u);
        EXPECT_EQ(std::get<RestoreInlines>(inverse[2]).block, 21u);
        EXPECT_TRUE(std::holds_alternative<RestoreNotes>(inverse[3]));
    }
    {
        DocState copy = state;
        const auto applied = expect_undoable(copy, DeleteFootnote{.id = 9});
        ASSERT_TRUE(applied);
        // No paragraph referred to note 9, so there are no inlines to restore.
        EXPECT_EQ(std::get<Compound>(applied->inverse).commands.size(), 1u);
    }
}

TEST(Footnotes, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Block 1 holds five characters, so offset 5 would still be its end and 6 is the first one
    // refused. Block 40 is the content of note 7, and id 1 belongs to the body: ids in replaced
    // content must not clash with blocks outside the note.
    const Case cases[] = {
        {"a line feed", InsertFootnote{.block = 1, .offset = 0, .text = "a\nb"},
         "invalid command: note text must not contain line feeds"},
        {"past the end", InsertFootnote{.block = 1, .offset = 6, .text = "x"},
         "offset 6..6 out of range 0..=5 in block 1"},
        {"on a table", InsertFootnote{.block = 10, .offset = 0, .text = "x"},
         "invalid command: block 10 is not a paragraph"},
        {"in a header", InsertFootnote{.block = 50, .offset = 0, .text = "x"},
         "invalid command: notes can only be referenced from the body"},
        {"in a note", InsertFootnote{.block = 40, .offset = 0, .text = "x"},
         "invalid command: notes can only be referenced from the body"},
        {"deleting an unknown note", DeleteFootnote{.id = 3}, "invalid command: unknown note 3"},
        {"replacing an unknown note", ReplaceNote{.id = 3}, "invalid command: unknown note 3"},
        {"replacing with a repeated id", ReplaceNote{.id = 7, .blocks = {NewParagraph{.id = 1}}},
         "invalid command: id 1 is already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, so no case depends on what an earlier one left.
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
}

// A reference in a header's text box would be dropped by a save.
TEST(Footnotes, NotInATextBoxOutsideTheBody) {
    model::Document document = rich_document();
    // Block 901 is two levels down, in a box inside header paragraph 50, so the refusal has to
    // depend on the story that holds the block and not on its direct parent.
    document.sections.back().headers.default_ =
        model::BlockList{paragraph(50, {text_box(900, {text_paragraph(901, "boxed")})})};
    DocState state = load(std::move(document));
    expect_refused(state, InsertFootnote{.block = 901, .offset = 0, .text = "x"},
                   "invalid command: notes can only be referenced from the body");
}

TEST(Notes, ReplaceContentAndConvertKinds) {
    DocState state = load(rich_document());
    // Id 40 may be used again because it belongs to the content being replaced. The negative ids
    // are placeholders for new blocks.
    const WriteCommand replace = ReplaceNote{
        .id = 7,
        .blocks = {NewParagraph{.id = 40, .props = {}, .inlines = {run("new "), run("text")}},
                   NewTable{
                       .id = -1,
                       .props = {},
                       .rows = {NewRow{.id = -2, .props = {}, .cells = {NewCell{.id = -3}}}},
                   }}};
    expect_json_round_trip(replace);
    const auto applied = expect_undoable(state, replace);
    ASSERT_TRUE(applied);
    const auto& blocks = state.document.notes.front().blocks;
    // Two blocks go in and three come out: a paragraph is added after the closing table.
    ASSERT_EQ(blocks.size(), 3u);
    // The runs "new " and "text" have equal formatting and are merged into one.
    EXPECT_EQ(std::get<Paragraph>(blocks[0]).inlines, (std::vector<Inline>{run("new text")}));
    EXPECT_TRUE(std::holds_alternative<Paragraph>(blocks[2]));
    EXPECT_TRUE(std::holds_alternative<RestoreNotes>(applied->inverse));
    // Replacing with no blocks does not leave the note empty; it still gets one block.
    ASSERT_TRUE(expect_undoable(state, ReplaceNote{.id = 7}));
    EXPECT_EQ(state.document.notes.front().blocks.size(), 1u);

    const WriteCommand convert = ConvertNotes{.to = NoteKind::end};
    expect_json_round_trip(convert);
    const auto converted = expect_undoable(state, convert);
    ASSERT_TRUE(converted);
    // The kind is stored on the note and on its reference, and a conversion has to change both to
    // keep them in step.
    EXPECT_EQ(state.document.notes.front().kind, NoteKind::end);
    EXPECT_EQ(std::get<Paragraph>(state.document.body[3]).inlines.back(),
              Inline(reference(7, NoteKind::end)));
    EXPECT_TRUE(converted->patch.notes);
    // Nothing left to convert: only styles the command added could be undone.
    const auto again = expect_undoable(
        state, ConvertNotes{.ids = std::vector<std::uint32_t>{7}, .to = NoteKind::end});
    ASSERT_TRUE(again);
    // Converting a note that already has the wanted kind succeeds with an empty inverse instead of
    // being refused.
    EXPECT_EQ(again->inverse, WriteCommand(Compound{}));
}

// Text typed and a paragraph split in one step leave runs in a note or a
// header as normal as in the body, where the patch normalises them: an undo
// then finds the runs it left behind.
TEST(Notes, ACompoundLeavesTheirRunsNormalised) {
    const struct {
        std::string_view name;
        std::uint64_t block; // "The note" in an endnote, "Header text", "Intro" in the body
        bool endnote;
    } cases[] = {
        {"an endnote", 40, true},
        {"a footnote", 40, false},
        {"a header", 50, false},
        {"the body", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model::Document document = rich_document();
        // The fixture has a footnote, so the note and its references in the body are switched
        // together before loading.
        if (c.endnote) {
            document.notes[0].kind = NoteKind::end;
            for (model::Block& block : document.body)
                if (auto* paragraph = std::get_if<Paragraph>(&block))
                    for (Inline& item : paragraph->inlines)
                        if (auto* ref = std::get_if<model::NoteRef>(&item))
                            ref->kind = NoteKind::end;
        }
        DocState state = load(std::move(document));
        Compound typed_and_split;
        // The order matters: "Intro" becomes "IntXro", and the split at 2 then gives "In" and
        // "tXro", so the typed letter ends up in the new paragraph.
        typed_and_split.commands.push_back(InsertText{.block = c.block, .offset = 3, .text = "X"});
        typed_and_split.commands.push_back(
            SplitParagraph{.block = c.block, .offset = 2, .newId = -1});
        ASSERT_TRUE(expect_undoable(state, typed_and_split));
        // Every story is searched, since the second half has a new id and may lie in a note or
        // header.
        for (const auto& story : model::stories(state.document)) {
            model::BlockCursor<const model::Block> cursor(story, model::TextBoxes::enter);
            while (const model::Block* block = cursor.next())
                if (const auto* paragraph = std::get_if<Paragraph>(block)) {
                    // A copy is normalised and compared with the stored runs; if they differ, the
                    // command left runs that could still be merged or dropped.
                    std::vector<Inline> normal = paragraph->inlines;
                    model::normalize_runs(normal);
                    EXPECT_EQ(normal, paragraph->inlines) << "block " << paragraph->id;
                }
        }
    }
}

} // namespace
} // namespace fennory::write
