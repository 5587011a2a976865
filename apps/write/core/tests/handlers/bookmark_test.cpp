/*
 * Tests bookmarks and the cross-references built on them: naming, adding, moving and deleting
 * bookmarks, and inserting fields that point at a target. A bookmark is a pair of start and end
 * marks among a paragraph's inlines, joined by an id, and each mark takes up one offset. That is
 * why the offsets found after a command are often larger than those given to it. A reference to a
 * paragraph or caption label first puts a hidden bookmark around its target, or reuses a matching
 * one, and then inserts a field naming it.
 */
#include "fennory/write/engine.hpp"
#include "handlers/bookmark.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;
using model::Paragraph;

// Offsets refer to the paragraph as it stands before the command, with marks already present
// counted.
AddBookmark bookmark(std::string name, std::uint64_t start_block, std::uint32_t start,
                     std::uint64_t end_block, std::uint32_t end) {
    return AddBookmark{.name = std::move(name),
                       .start = {.block = start_block, .offset = start},
                       .end = {.block = end_block, .offset = end}};
}

// Returns a copy of the first field in the paragraph, so a test should insert only one or place
// the wanted one first. The block must be an existing paragraph. ADD_FAILURE does not stop the
// test, hence the empty field at the end.
model::Field field_in(DocState& state, std::uint64_t block) {
    for (const Inline& item : model::find_paragraph(state.document, block)->inlines)
        if (const auto* field = std::get_if<model::Field>(&item)) return *field;
    ADD_FAILURE() << "no field in block " << block;
    return {};
}

TEST(Bookmarks, NamesFollowTheRule) {
    struct Case {
        std::string_view name;
        bool valid;
    };
    // A letter or underscore may start a name; a digit or superscript two may not, though the
    // superscript is fine later on. The two long names differ by one character and mark the length
    // limit. The literals are split because a hex escape takes in every hex digit after it: the b
    // of "bersicht" or a following a would otherwise become part of the escape.
    const Case cases[] = {
        {"", false},
        {"_Ref12", true},
        {"1st", false},
        {"a-b", false},
        {"a b", false},
        {"\xC3\x9C"
         "bersicht",
         true},
        {"a\xC2\xB2", true},
        {"\xC2\xB2"
         "a",
         false},
        {std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), true},
        {std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), false},
        {"bad\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_valid_bookmark_name(c.name), c.valid);
    }
}

TEST(Bookmarks, AddPutsBothMarksAndUndoes) {
    struct Case {
        std::string_view name;
        AddBookmark command;
        std::uint64_t start_offset;
        std::uint64_t end_offset;
    };
    // The start mark pushes an end in the same paragraph back by one: 2 and 2 give 2 and 3, and 0
    // and 5 give 0 and 6. In the case across two paragraphs nothing shifts, so 3 and 4 stay as
    // given.
    const Case cases[] = {
        {"one point gives adjacent marks", bookmark("Here", 1, 2, 1, 2), 2, 3},
        {"a range of one paragraph", bookmark("Intro", 1, 0, 1, 5), 0, 6},
        {"from a cell to a later paragraph", bookmark("Across", 13, 3, 2, 4), 3, 4},
        {"in a header", bookmark("Top", 50, 0, 50, 6), 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_json_round_trip(c.command);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        // Looking the bookmark up by name also proves that the two marks were paired across
        // paragraphs.
        const auto found = model::find_bookmark(state.document, c.command.name);
        ASSERT_TRUE(found);
        // The document has no bookmarks before the command, so the new one gets id 1.
        EXPECT_EQ(found->id, 1u);
        EXPECT_EQ(found->startParagraph, c.command.start.block);
        EXPECT_EQ(found->startOffset, c.start_offset);
        EXPECT_EQ(found->endParagraph, c.command.end.block);
        EXPECT_EQ(found->endOffset, c.end_offset);
    }
}

TEST(Bookmarks, AddingAKnownNameMovesTheBookmark) {
    // "a[bc]def" with bookmark Mark over "bc".
    DocState state =
        load(document_with({paragraph(1, {run("a"), model::BookmarkStart{.id = 4, .name = "Mark"},
                                          run("bc"), model::BookmarkEnd{.id = 4}, run("def")}),
                            text_paragraph(2, "other")}));
    // Offset 5 lies just after the old end mark: both old marks stand before it.
    ASSERT_TRUE(expect_undoable(state, bookmark("MARK", 1, 5, 1, 6)));
    // Names match without regard to case, so the old bookmark is replaced and the new spelling is
    // kept. Its id 4 is not carried over; the new pair gets 1.
    const auto bookmarks = model::collect_bookmarks(state.document);
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0].name, "MARK");
    EXPECT_EQ(bookmarks[0].id, 1u);
    // Removing the two old marks turns the range 5 to 6 into 3 to 4. The new start mark then goes
    // in at 3 and moves the end to 5, so the bookmark still covers the d.
    EXPECT_EQ(bookmarks[0].startOffset, 3u);
    EXPECT_EQ(bookmarks[0].endOffset, 5u);
    EXPECT_EQ(model::bookmark_text(state.document, bookmarks[0]), "d");
}

TEST(Bookmarks, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Paragraph 40 belongs to a note, a different story from the body. Start and end are compared
    // in document order, so both a later block and a larger offset in the same block count as
    // backwards. Paragraph 1 is five characters long, which is why offset 9 is out of range.
    const Case cases[] = {
        {"a leading digit", bookmark("1st", 1, 0, 1, 1),
         "invalid command: invalid bookmark name 1st"},
        {"a hyphen", bookmark("a-b", 1, 0, 1, 1), "invalid command: invalid bookmark name a-b"},
        {"from the body into a note", bookmark("Across", 1, 0, 40, 1),
         "invalid command: a bookmark's start and end must be in the same story"},
        {"the start after the end", bookmark("Back", 2, 0, 1, 0),
         "invalid command: the bookmark's start is after its end"},
        {"in one paragraph backwards", bookmark("Back", 1, 3, 1, 2),
         "invalid command: the bookmark's start is after its end"},
        {"on a table", bookmark("T", 10, 0, 10, 0), "invalid command: block 10 is not a paragraph"},
        {"past the end", bookmark("Far", 1, 9, 1, 9), "offset 9..9 out of range 0..=5 in block 1"},
        {"deleting an unknown name", DeleteBookmark{.name = "Nope"},
         "invalid command: no bookmark Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
    DocState state = load(rich_document());
    // A comment is added first, as the refusal needs a paragraph inside one. Its id is given out
    // by the command, so it is read back from the document.
    ASSERT_TRUE(apply_command(state, AddComment{.start = {.block = 1, .offset = 0},
                                                .end = {.block = 1, .offset = 0},
                                                .text = "c"}));
    const std::uint64_t inside = model::block_id(state.document.comments.front().content.front());
    expect_refused(state, bookmark("InComment", inside, 0, inside, 0),
                   "invalid command: bookmarks cannot be added to comments");
}

TEST(Bookmarks, DeleteRemovesEveryMarkWhereverItIs) {
    model::Document document = rich_document();
    // "Mark" from paragraph 1 to paragraph 2; "Deep" inside a table cell of
    // the header; "Boxed" inside a text box.
    std::get<Paragraph>(document.body[0])
        .inlines.push_back(model::BookmarkStart{.id = 1, .name = "Mark"});
    std::get<Paragraph>(document.body[2])
        .inlines.insert(std::get<Paragraph>(document.body[2]).inlines.begin(),
                        model::BookmarkEnd{.id = 1});
    document.sections.back().headers.default_->push_back(
        table(60, {row(61, {cell(62, {paragraph(63, {model::BookmarkStart{.id = 2, .name = "Deep"},
                                                     run("x"), model::BookmarkEnd{.id = 2}})})})}));
    // Keeps the table from being the last block of the header.
    document.sections.back().headers.default_->push_back(text_paragraph(64, "after"));
    document.body.push_back(
        paragraph(70, {text_box(71, {paragraph(72, {model::BookmarkStart{.id = 3, .name = "Boxed"},
                                                    run("y"), model::BookmarkEnd{.id = 3}})})}));
    DocState state = load(std::move(document));
    struct Case {
        std::string name;
        std::vector<std::uint64_t> restored;
    };
    // The lower-case "mark" must find "Mark". The second value lists the paragraphs that undo has
    // to restore: two where the marks lie apart, one where they share a paragraph.
    const Case cases[] = {{"mark", {1, 2}}, {"Deep", {63}}, {"Boxed", {72}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Working on a copy gives each case a document that still holds all three bookmarks.
        DocState copy = state;
        const WriteCommand command = DeleteBookmark{.name = c.name};
        expect_json_round_trip(command);
        const auto applied = expect_undoable(copy, command);
        ASSERT_TRUE(applied);
        EXPECT_FALSE(model::find_bookmark(copy.document, c.name));
        std::vector<std::uint64_t> restored;
        // The inverse holds one restore of inlines for each paragraph that lost a mark, in
        // document order.
        for (const WriteCommand& member : std::get<Compound>(applied->inverse).commands)
            restored.push_back(std::get<RestoreInlines>(member).block);
        EXPECT_EQ(restored, c.restored);
    }
}

TEST(CrossReferences, TargetsGetAHiddenBookmarkOnce) {
    // Offset 4 below is the end of "See ", so the first field goes after the text and the second
    // in front of it.
    DocState state = load(document_with({text_paragraph(1, "Heading"), text_paragraph(2, "See ")}));
    const WriteCommand refer =
        InsertCrossReference{.block = 2, .offset = 4, .target = ParagraphRef{.block = 1}};
    expect_json_round_trip(refer);
    ASSERT_TRUE(expect_undoable(state, refer));
    ASSERT_TRUE(expect_undoable(
        state, InsertCrossReference{.block = 2, .offset = 0, .target = ParagraphRef{.block = 1}}));
    const auto bookmarks = model::collect_bookmarks(state.document);
    // The second reference finds the bookmark made by the first and reuses it.
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks[0].name, "_Ref100000001");
    EXPECT_EQ(bookmarks[0].id, 1u);
    std::vector<std::string> names;
    for (const Inline& item : model::find_paragraph(state.document, 2)->inlines)
        if (const auto* field = std::get_if<model::Field>(&item)) {
            // Both fields must name the same hidden bookmark and hold the target's text as their
            // cached result.
            names.push_back(std::get<model::field::Ref>(field->kind).bookmark);
            EXPECT_EQ(field->cached, "Heading");
        }
    EXPECT_EQ(names, (std::vector<std::string>{"_Ref100000001", "_Ref100000001"}));

    // Text added after the bookmark's end: the old one no longer matches.
    ASSERT_TRUE(apply_command(state, InsertText{.block = 1, .offset = 9, .text = " more"}));
    ASSERT_TRUE(expect_undoable(
        state, InsertCrossReference{.block = 2, .offset = 0, .target = ParagraphRef{.block = 1}}));
    EXPECT_EQ(model::collect_bookmarks(state.document).size(), 2u);
}

TEST(CrossReferences, KindsAndPlaces) {
    model::Document document = rich_document();
    // A caption: "Figure ", its number, " a cat".
    document.body.push_back(
        paragraph(80, {run("Figure "),
                       model::Field{.kind = model::field::Seq{.identifier = "Figure"},
                                    .cached = "1",
                                    .props = {},
                                    .locked = false},
                       run(" a cat")}));
    // Loaded once and copied in each block below, so no bookmark or field carries over from one
    // case to the next.
    const DocState loaded = load(std::move(document));
    {
        SCOPED_TRACE("into the paragraph it targets, at its end");
        DocState state = loaded;
        // The target's own marks move the insertion point: offset 5 was the end of the text, and
        // with both marks in place the end is 7. The field must land behind the end mark, or the
        // bookmark would contain the very field that shows its text.
        ASSERT_TRUE(expect_undoable(
            state,
            InsertCrossReference{.block = 1, .offset = 5, .target = ParagraphRef{.block = 1}}));
        const auto& inlines = model::find_paragraph(state.document, 1)->inlines;
        // In order: start mark, text run, end mark, field.
        ASSERT_EQ(inlines.size(), 4u);
        EXPECT_TRUE(std::holds_alternative<model::BookmarkEnd>(inlines[2]));
        EXPECT_TRUE(std::holds_alternative<model::Field>(inlines[3]));
    }
    {
        SCOPED_TRACE("a caption's label and number");
        DocState state = loaded;
        ASSERT_TRUE(expect_undoable(
            state,
            InsertCrossReference{.block = 1, .offset = 0, .target = CaptionLabelRef{.block = 80}}));
        const auto bookmarks = model::collect_bookmarks(state.document);
        ASSERT_EQ(bookmarks.size(), 1u);
        // The bookmark stops after the number field, so " a cat" is left out. Its text includes
        // the cached result of that field.
        EXPECT_EQ(model::bookmark_text(state.document, bookmarks[0]), "Figure 1");
        EXPECT_EQ(field_in(state, 1).cached, "Figure 1");
    }
    {
        SCOPED_TRACE("a note's number");
        DocState state = loaded;
        ASSERT_TRUE(
            expect_undoable(state, InsertCrossReference{.block = 1,
                                                        .offset = 0,
                                                        .target = NoteTargetRef{.id = 7},
                                                        .show = CrossReferenceShow::number}));
        // Asking for the plain number gives a note reference without formatting, and its cached
        // result is the number as text.
        const model::Field field = field_in(state, 1);
        EXPECT_FALSE(std::get<model::field::NoteRef>(field.kind).formatted);
        EXPECT_EQ(field.cached, "1");
    }
    {
        SCOPED_TRACE("a formatted note number on a paragraph is superscript");
        DocState state = loaded;
        // The target here is a paragraph, not a note: the requested display alone decides that the
        // field is a note reference and that its run is set to superscript.
        ASSERT_TRUE(expect_undoable(
            state, InsertCrossReference{.block = 1,
                                        .offset = 0,
                                        .target = ParagraphRef{.block = 2},
                                        .show = CrossReferenceShow::noteFormatted}));
        const model::Field field = field_in(state, 1);
        EXPECT_TRUE(std::get<model::field::NoteRef>(field.kind).formatted);
        EXPECT_EQ(field.props.verticalAlign, model::RunVerticalAlign::superscript);
    }
    {
        SCOPED_TRACE("a page reference with its page");
        DocState state = loaded;
        // Only setup, so it is applied without an undo check.
        ASSERT_TRUE(apply_command(state, bookmark("Spot", 2, 0, 2, 3)));
        ASSERT_TRUE(
            expect_undoable(state, InsertCrossReference{.block = 1,
                                                        .offset = 0,
                                                        .target = BookmarkRef{.name = "spot"},
                                                        .show = CrossReferenceShow::page,
                                                        .hyperlink = true,
                                                        .page = 4}));
        // The field stores the name as the bookmark spells it, "Spot", not as the command wrote
        // it. The cached page is the 4 passed in the command.
        const model::Field field = field_in(state, 1);
        EXPECT_EQ(std::get<model::field::PageRef>(field.kind).bookmark, "Spot");
        EXPECT_EQ(field.cached, "4");
        // A reference to a named bookmark uses that one and adds no hidden bookmark.
        EXPECT_EQ(model::collect_bookmarks(state.document).size(), 1u);
    }
    struct Refusal {
        std::string_view name;
        InsertCrossReference command;
        std::string_view text;
    };
    // Cases that leave out the offset use the command's default. In the last one the target is
    // valid and only the place of insertion is wrong: paragraph 1 ends at 5.
    const Refusal refusals[] = {
        {"no such bookmark",
         {.block = 1, .target = BookmarkRef{.name = "Nope"}},
         "invalid command: no bookmark Nope"},
        {"not a caption",
         {.block = 1, .target = CaptionLabelRef{.block = 2}},
         "invalid command: block 2 is not a caption"},
        {"a note without a body reference",
         {.block = 1, .target = NoteTargetRef{.id = 9}},
         "invalid command: no reference to note 9"},
        {"a table as target",
         {.block = 1, .target = ParagraphRef{.block = 10}},
         "invalid command: block 10 is not a paragraph"},
        {"an unknown target",
         {.block = 1, .target = ParagraphRef{.block = 999}},
         "unknown block 999"},
        {"past the end",
         {.block = 1, .offset = 6, .target = ParagraphRef{.block = 2}},
         "offset 6..6 out of range 0..=5 in block 1"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        DocState state = loaded;
        expect_refused(state, c.command, c.text);
    }
}

TEST(CrossReferences, KeyedTextSkipsEntriesWithoutText) {
    // All three entries share the same two keys. The first is passed over because its text is
    // empty, and of the other two the earlier one, "A", wins.
    const std::vector<model::FieldResult> entries = {{4, 2, ""}, {4, 2, "A"}, {4, 2, "B"}};
    const auto found = find_keyed_text(entries, 4, 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text, "A");
    // Both keys have to match: 4 alone is not enough when the second is 3.
    EXPECT_FALSE(find_keyed_text(entries, 4, 3));
}

} // namespace
} // namespace fennory::write
