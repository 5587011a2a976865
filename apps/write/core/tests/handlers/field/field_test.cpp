/*
 * Checks commands on fields, tables of contents and numbered captions, all of which store a cached
 * result that has to be brought up to date. Most tests start from with_fields(), run a command
 * through expect_undoable and compare cached texts, table entries and the order of the inverse
 * commands. Page numbers come in with the command as pairs of block and page. Fields inside
 * comments get tests of their own, because a change there must also put the comments into the
 * patch.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;

// The cached text is what the tests follow. The target matches the bookmark in paragraph 2 of
// with_fields(), so a refresh takes the page given for that block.
model::Field page_field(std::string cached, bool locked = false) {
    return model::Field{.kind = model::field::PageRef{.bookmark = "Target"},
                        .cached = std::move(cached),
                        .props = {},
                        .locked = locked};
}

// Returns a copy, so it stays valid after later commands. The index counts inlines: in paragraph 1
// the run "Ab" is inline 0 and two wide, so inline 1 is at offset 2 and inline 2 at offset 3.
model::Field field_at(DocState& state, std::uint64_t block, std::size_t index) {
    return std::get<model::Field>(model::find_paragraph(state.document, block)->inlines[index]);
}

// Paragraph 1 "Ab" + an unlocked page reference + a locked one (offsets 2
// and 3); paragraph 2 holds bookmark Target; a table of contents 5 first.
// With a comment, paragraph 4 holds its anchor and its paragraph 80 an
// unlocked page reference.
DocState with_fields(bool with_comment = false) {
    // Starts without entries, so an entry found later must come from a rebuild.
    model::Toc toc;
    toc.id = 5;
    toc.fromLevel = 1;
    toc.toLevel = 3;
    model::Paragraph heading = text_paragraph(3, "Chapter");
    // The heading style puts "Chapter" at level 1, within the table's range of 1 to 3, so it is
    // the one entry a rebuild finds.
    heading.props.style = "Heading1";
    model::Document document = document_with({
        toc,
        paragraph(1, {run("Ab"), page_field("old"), page_field("kept", true)}),
        paragraph(2, {model::BookmarkStart{.id = 1, .name = "Target"}, run("here"),
                      model::BookmarkEnd{.id = 1}}),
        heading,
    });
    if (with_comment) {
        // Goes at the end of the body, so the positions the other tests use do not move.
        document.body.push_back(
            paragraph(4, {model::CommentStart{.id = 1}, run("c"), model::CommentEnd{.id = 1}}));
        document.comments.push_back(model::Comment{
            .id = 1, .author = "A", .content = {paragraph(80, {page_field("old")})}});
    }
    return load(std::move(document));
}

TEST(UpdateFields, GivenValuesAreWrittenEvenIntoLockedFields) {
    DocState state = with_fields();
    // The field at offset 2 is given twice, and the later value wins.
    const WriteCommand command = UpdateFields{.values = {{1, 2, "x"}, {1, 3, "y"}, {1, 2, "z"}}};
    expect_json_round_trip(command);
    const auto applied = expect_undoable(state, command);
    ASSERT_TRUE(applied);
    EXPECT_EQ(field_at(state, 1, 1).cached, "z");
    EXPECT_EQ(field_at(state, 1, 2).cached, "y");
    const auto& inverse = std::get<UpdateFields>(applied->inverse);
    // Runs backwards through the writes, each entry holding the text from just before that write.
    // Applied in order, offset 2 goes from "z" to "x" and then to "old"; in the opposite order it
    // would end at "x".
    EXPECT_EQ(inverse.values,
              (std::vector<FieldValue>{{1, 2, "x"}, {1, 3, "kept"}, {1, 2, "old"}}));
}

TEST(UpdateFields, ARefreshSkipsLockedFieldsAndRebuildsTablesOfContents) {
    DocState state = with_fields();
    // Block 2 has two page entries, and the later one, 8, counts. The value for offset 3 is meant
    // for the locked field.
    const WriteCommand command = UpdateFields{
        .values = {{1, 3, "given"}}, .refresh = FieldRefresh{.pages = {{2, 7}, {3, 9}, {2, 8}}}};
    expect_json_round_trip(command);
    const auto applied = expect_undoable(state, command);
    ASSERT_TRUE(applied);
    EXPECT_EQ(field_at(state, 1, 1).cached, "8");
    // Together with a refresh, even an explicit value does not get into a locked field; without
    // one it does, as the test above shows.
    EXPECT_EQ(field_at(state, 1, 2).cached, "kept");
    const auto& toc = std::get<model::Toc>(state.document.body[0]);
    ASSERT_EQ(toc.entries.size(), 1u);
    // Page 9 was given for block 3, the heading that the entry stands for.
    EXPECT_EQ(toc.entries[0].page, 9u);
    const auto& inverse = std::get<Compound>(applied->inverse).commands;
    // The table's old block comes back first and the field texts second, each kind in a command of
    // its own.
    ASSERT_EQ(inverse.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ReplaceBlocks>(inverse[0]));
    EXPECT_TRUE(std::holds_alternative<UpdateFields>(inverse[1]));

    // Nothing left to change: a bare updateFields.
    const auto again = expect_undoable(state, command);
    // The second run finds the values already in place, so the inverse has no compound and no
    // entries.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->inverse, WriteCommand(UpdateFields{}));
    // Limited to other blocks, nothing is refreshed.
    DocState fresh = with_fields();
    // Block 2 holds the bookmark but no field. The limit applies to the block containing the
    // field, not to the one it points at.
    const auto limited = expect_undoable(
        fresh, UpdateFields{.refresh = FieldRefresh{.pages = {{2, 7}},
                                                    .blocks = std::vector<std::uint64_t>{2}}});
    ASSERT_TRUE(limited);
    EXPECT_EQ(field_at(fresh, 1, 1).cached, "old");
}

TEST(FieldCommands, ChangingAFieldInACommentSendsTheComments) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        bool comments;
    };
    // The flag is true only where a field in paragraph 80, inside the comment, really changes. A
    // refresh alters the body's field but not the comment's, so the comments need not be sent.
    const Case cases[] = {
        {"locking every field", LockFields{.blocks = std::nullopt, .locked = true}, true},
        {"locking the body's only",
         LockFields{.blocks = std::vector<std::uint64_t>{1}, .locked = true}, false},
        {"a value for the comment's field", UpdateFields{.values = {{80, 0, "x"}}}, true},
        {"a refresh, which leaves comments as they are",
         UpdateFields{.refresh = FieldRefresh{.pages = {{2, 7}}}}, false},
        {"a refresh of the body only",
         UpdateFields{.refresh =
                          FieldRefresh{.pages = {{2, 7}}, .blocks = std::vector<std::uint64_t>{1}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = with_fields(true);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        // Checks the absence as well, so comments are not sent needlessly.
        EXPECT_EQ(applied->patch.comments.has_value(), c.comments);
        // The check above does not end the test when it fails, so the value is tested again before
        // it is dereferenced.
        if (c.comments && applied->patch.comments) {
            // The patch carries the complete list, not just the comment that changed.
            EXPECT_EQ(*applied->patch.comments, state.document.comments);
        }
    }
}

// The page's copy of the comments follows the undo and the redo as it
// follows the first apply.
TEST(FieldCommands, TheUndoAndRedoOfLockingAFieldInACommentSendTheComments) {
    struct Case {
        std::string_view name;
        model::Comment comment;
    };
    // Three depths at which a field can hide: directly in a comment, in a text box within it, and
    // in a reply.
    const Case cases[] = {
        {"in the comment's text",
         model::Comment{.id = 1, .author = "A", .content = {paragraph(80, {page_field("old")})}}},
        {"in a text box of the comment",
         model::Comment{
             .id = 1,
             .author = "A",
             .content = {paragraph(80, {text_box(81, {paragraph(82, {page_field("old")})})})}}},
        {"in a reply",
         model::Comment{
             .id = 2, .author = "B", .content = {paragraph(90, {page_field("old")})}, .parent = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::Document document = document_with(
            {paragraph(4, {model::CommentStart{.id = 1}, model::CommentStart{.id = 2}, run("c"),
                           model::CommentEnd{.id = 2}, model::CommentEnd{.id = 1}})});
        // A reply needs its root, which is therefore added first. It holds no field, so only the
        // reply can be the reason for sending.
        if (c.comment.parent)
            document.comments.push_back(
                model::Comment{.id = 1, .author = "A", .content = {paragraph(70, {run("first")})}});
        document.comments.push_back(c.comment);
        DocState state = load(std::move(document));
        // Applied step by step instead of through expect_undoable, because the patches of the undo
        // and the redo are themselves under test.
        auto applied = apply_command(state, LockFields{.blocks = std::nullopt, .locked = true});
        ASSERT_TRUE(applied);
        ASSERT_TRUE(applied->patch.comments);
        // A copy of the locked list, needed after the undo has changed the state, to compare with
        // the redo.
        const std::vector<model::Comment> locked = state.document.comments;
        auto undone = apply_command(state, applied->inverse);
        ASSERT_TRUE(undone);
        ASSERT_TRUE(undone->patch.comments) << "undo";
        EXPECT_EQ(*undone->patch.comments, state.document.comments);
        // Makes sure the undo did unlock the field; a patch equal to an unchanged state would
        // prove nothing.
        EXPECT_NE(state.document.comments, locked);
        auto redone = apply_command(state, undone->inverse);
        ASSERT_TRUE(redone);
        ASSERT_TRUE(redone->patch.comments) << "redo";
        EXPECT_EQ(*redone->patch.comments, locked);
    }
}

TEST(UpdateFields, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Paragraph 1 is four wide: the run at 0 to 2, then fields at 2 and 3. So 0 and 1 hit the run
    // and 4 is past the last field. Where a valid value comes before a bad one, the first must not
    // be written either, and asking for a refresh does not soften the check.
    const Case cases[] = {
        {"a run starts there", UpdateFields{.values = {{1, 0, "x"}}},
         "invalid command: no field at 0 in block 1"},
        {"inside a run", UpdateFields{.values = {{1, 1, "x"}}},
         "invalid command: no field at 1 in block 1"},
        {"past the end", UpdateFields{.values = {{1, 4, "x"}}},
         "invalid command: no field at 4 in block 1"},
        {"a later value decides", UpdateFields{.values = {{1, 2, "x"}, {9, 0, "x"}}},
         "unknown block 9"},
        {"a table of contents", UpdateFields{.values = {{5, 0, "x"}}},
         "invalid command: block 5 is not a paragraph"},
        {"with a refresh too", UpdateFields{.values = {{1, 0, "x"}}, .refresh = FieldRefresh{}},
         "invalid command: no field at 0 in block 1"},
        {"updating a paragraph as a table of contents", UpdateToc{.id = 1},
         "invalid command: block 1 is not a table of contents"},
        {"an unknown table of contents", UpdateToc{.id = 77}, "unknown block 77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = with_fields();
        expect_refused(state, c.command, c.text);
    }
}

TEST(TablesOfContents, InsertAndUpdate) {
    struct Case {
        std::string_view name;
        InsertToc command;
        // Index in the body where the new table is expected. By default that is the very front,
        // ahead of the existing table 5.
        std::size_t position;
        std::uint8_t from;
        std::uint8_t to;
    };
    // The body is 5, 1, 2, 3, so a table after block 1 lands at index 2. Levels are held between 1
    // and 9, and an end level below the start is raised to it: 5 and 2 become 5 and 5, while 0 and
    // 12 become 1 and 9.
    const Case cases[] = {
        {"defaults", {}, 0, 1, 3},
        {"after a block, levels reordered", {.after = 1, .fromLevel = 5, .toLevel = 2}, 2, 5, 5},
        {"levels capped",
         {.fromLevel = 0, .toLevel = 12, .title = "Contents", .newId = -4},
         0,
         1,
         9},
        {"a blank caption is no caption", {.caption = "  "}, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = with_fields();
        expect_json_round_trip(c.command);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        const auto* toc = std::get_if<model::Toc>(&state.document.body[c.position]);
        ASSERT_TRUE(toc);
        EXPECT_EQ(toc->fromLevel, c.from);
        EXPECT_EQ(toc->toLevel, c.to);
        EXPECT_FALSE(toc->caption);
        EXPECT_EQ(toc->title, c.command.title);
        // The style for the deepest level must exist, for example TOC9 for the range 1 to 9.
        EXPECT_TRUE(model::find_style(state.document.styles, "TOC" + std::to_string(c.to)));
        // The only heading is at level 1, so a table that starts at level 5 is created empty
        // rather than refused.
        EXPECT_EQ(toc->entries.size(), c.from == 1 ? 1u : 0u);
    }
    DocState state = with_fields();
    // With a caption label the table lists captions instead of headings and needs a different
    // style.
    const auto figures = expect_undoable(state, InsertToc{.caption = "Figure"});
    ASSERT_TRUE(figures);
    EXPECT_EQ(std::get<model::Toc>(state.document.body[0]).caption, "Figure");
    EXPECT_TRUE(model::find_style(state.document.styles, "TableofFigures"));
    expect_refused(state, InsertToc{.after = 13}, "unknown block 13");
    expect_refused(state, InsertToc{.newId = 1}, "invalid command: id 1 is already in use");

    // Table 5 is addressed by id because the table of figures has just been put before it in the
    // body.
    const WriteCommand update = UpdateToc{.id = 5, .pages = {{3, 4}}};
    expect_json_round_trip(update);
    ASSERT_TRUE(expect_undoable(state, update));
    const auto& toc = std::get<model::Toc>(*model::find_block(state.document, 5));
    ASSERT_EQ(toc.entries.size(), 1u);
    EXPECT_EQ(toc.entries[0].page, 4u);
    // Without a page for the heading, the rebuilt entry loses its earlier page 4 instead of
    // keeping an outdated one.
    ASSERT_TRUE(expect_undoable(state, UpdateToc{.id = 5}));
    EXPECT_FALSE(std::get<model::Toc>(*model::find_block(state.document, 5)).entries[0].page);
}

TEST(Captions, NumberedCaptionsRenumberTheOthers) {
    // Builds a caption with its number in a sequence field, so the field is inline 1, the place
    // the checks read.
    const auto caption = [](std::uint64_t id, std::string number) {
        return paragraph(
            id, {run("Table "), model::Field{.kind = model::field::Seq{.identifier = "Table"},
                                             .cached = std::move(number),
                                             .props = {},
                                             .locked = false}});
    };
    DocState state =
        load(document_with({text_paragraph(1, "first"), caption(2, "1"), caption(3, "2")}));
    // Placed above the first paragraph, the new caption comes before both existing ones and has to
    // become number 1. The spaces around the label are trimmed.
    const WriteCommand command =
        InsertCaption{.anchor = 1, .below = false, .label = " Table ", .text = " - the best"};
    expect_json_round_trip(command);
    const auto applied = expect_undoable(state, command);
    ASSERT_TRUE(applied);
    const auto& added = std::get<model::Paragraph>(state.document.body[0]);
    EXPECT_EQ(added.props.style, "Caption");
    ASSERT_EQ(added.inlines.size(), 3u);
    // One space is put between the label and the number, whatever spaces the label came with.
    EXPECT_EQ(std::get<model::Run>(added.inlines[0]).text, "Table ");
    EXPECT_EQ(std::get<model::field::Seq>(std::get<model::Field>(added.inlines[1]).kind).identifier,
              "Table");
    EXPECT_EQ(std::get<model::Run>(added.inlines[2]).text, " - the best");
    // The old captions move up from 1 and 2 to 2 and 3, although the command does not mention
    // them.
    EXPECT_EQ(field_at(state, 2, 1).cached, "2");
    EXPECT_EQ(field_at(state, 3, 1).cached, "3");
    const auto& inverse = std::get<Compound>(applied->inverse).commands;
    // First the two old numbers are put back, then the new caption is deleted.
    ASSERT_EQ(inverse.size(), 2u);
    EXPECT_EQ(std::get<UpdateFields>(inverse[0]).values.size(), 2u);
    EXPECT_EQ(std::get<DeleteBlocks>(inverse[1]).ids, (std::vector<std::uint64_t>{added.id}));

    ASSERT_TRUE(expect_undoable(
        state, InsertCaption{.anchor = 3, .below = true, .label = "Figure of  merit"}));
    const auto& last = std::get<model::Paragraph>(state.document.body.back());
    // Label and number only, since no text was given.
    EXPECT_EQ(last.inlines.size(), 2u);
    // Each space inside the label becomes an underscore in the identifier, so the double space
    // gives two.
    EXPECT_EQ(std::get<model::field::Seq>(std::get<model::Field>(last.inlines[1]).kind).identifier,
              "Figure_of__merit");
}

TEST(Captions, RefusalsAndAMissingStyle) {
    model::Document document = rich_document();
    // Removed so that the insert at the end has to supply the style itself.
    std::erase_if(document.styles.styles,
                  [](const model::Style& style) { return style.id == "Caption"; });
    DocState state = load(std::move(document));
    struct Case {
        std::string_view name;
        InsertCaption command;
        std::string_view text;
    };
    // Notes and headers are refused as anchors for captions, and their blocks are reported as
    // unknown, although comments may be placed there. A carriage return counts as a line feed.
    const Case cases[] = {
        {"a blank label",
         {.anchor = 1, .label = " \t"},
         "invalid command: a caption needs a label"},
        {"a line feed",
         {.anchor = 1, .label = "Figure", .text = "a\rb"},
         "invalid command: text must not contain line feeds"},
        {"in a note", {.anchor = 40, .label = "Figure"}, "unknown block 40"},
        {"in a header", {.anchor = 50, .label = "Figure"}, "unknown block 50"},
        {"an id in use",
         {.anchor = 1, .label = "Figure", .newId = 2},
         "invalid command: id 2 is already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one state, which works only because a refusal leaves it as it was.
        expect_refused(state, c.command, c.text);
    }
    // Paragraph 21 lies inside the text box, so a caption may be anchored there, unlike in a note
    // or header.
    const auto applied =
        expect_undoable(state, InsertCaption{.anchor = 21, .below = true, .label = "Box"});
    ASSERT_TRUE(applied);
    const auto& outer = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(outer.size(), 2u);
    // Present only because the style was missing; it is undone after the insertion itself.
    EXPECT_TRUE(std::holds_alternative<RestoreStyles>(outer[1]));
    // The text box is part of paragraph 2, so that is the block sent, not the caption or paragraph
    // 21.
    EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{2}));
}

} // namespace
} // namespace fennory::write
