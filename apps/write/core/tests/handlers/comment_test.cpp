/*
 * Runs the comment commands against the shared rich document and checks what each leaves in the
 * document, the patch and the inverse. Most tests load a state, send a command through
 * expect_undoable or expect_refused, and then read the comments, the paragraph inlines or the
 * returned result. The thread tests start from threaded(), whose ids 1 to 5 they rely on. Two
 * smaller tests call the initials and anchor helpers directly, because the commands build on the
 * same rules for names and stories.
 */
#include "engine/run_command.hpp"
#include "fennory/write/engine.hpp"
#include "handlers/comment.hpp"
#include "primitives/initials.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Comment;
using model::Inline;
using model::Paragraph;

// The id must name an existing paragraph, since the lookup result is dereferenced unchecked. The
// reference points into the state, so read it before the next command alters that paragraph.
const std::vector<Inline>& inlines_of(DocState& state, std::uint64_t id) {
    return model::find_paragraph(state.document, id)->inlines;
}

// Gives null for an id that is not in the list, which the deletion tests use as their proof of
// removal. The pointer refers to an element of the comment list, so fetch it again after a command
// that changes the list.
const Comment* comment(const DocState& state, std::uint32_t id) {
    return model::find_comment(state.document, id);
}

// Leaves author, initials, date and content unset, so a case built with it also shows what the
// engine fills in by itself. The end offset is exclusive: add(1, 1, 1, 4) covers the three
// characters "ntr" of "Intro".
AddComment add(std::uint64_t start_block, std::uint32_t start, std::uint64_t end_block,
               std::uint32_t end) {
    return AddComment{.start = {.block = start_block, .offset = start},
                      .end = {.block = end_block, .offset = end},
                      .text = "Note"};
}

// The rich document with root comment 1 over "Intro" (replies 2 and 3),
// root comment 4 in paragraph 3, and a later reply 5 to comment 1 after it.
DocState threaded() {
    DocState state = load(rich_document());
    // The order matters, because ids are handed out in sequence: the second reply can name parent
    // 2 only once the first reply exists, and the last command becomes comment 4.
    for (const WriteCommand& command : std::vector<WriteCommand>{
             add(1, 0, 1, 5),
             ReplyComment{.parent = 1, .text = "first reply"},
             ReplyComment{.parent = 2, .text = "reply to the reply"},
             add(3, 0, 3, 5),
         }) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function without a
        // value and so compiles only in functions returning void.
        auto applied = apply_command(state, command);
        EXPECT_TRUE(applied) << applied.error().text();
    }
    // A thread whose comments are not together in the list.
    Comment late = state.document.comments[1];
    // The copy is of comment 2, so it keeps parent 1 and with it the membership of the first
    // thread; only the id and the content become its own.
    late.id = 5;
    late.content = {text_paragraph(90, "late")};
    // Appended by hand because a reply command would place it right behind its thread, giving 1,
    // 2, 3, 5, 4. The tests need the order 1, 2, 3, 4, 5, with a foreign root in between.
    state.document.comments.push_back(std::move(late));
    return state;
}

TEST(AddComment, PutsTheMarksAndTheCommentAndUndoes) {
    struct Case {
        std::string_view name;
        AddComment command;
        // Paragraphs whose inlines the inverse puts back, the start paragraph first. There is a
        // single entry when both marks stand in one paragraph.
        std::vector<std::uint64_t> restored;
    };
    // Cell paragraph 13 and paragraph 2 both belong to the body story, so a range may run out of a
    // table. The empty range shows that start and end may coincide.
    const Case cases[] = {
        {"in one paragraph", add(1, 1, 1, 4), {1}},
        {"an empty range", add(1, 2, 1, 2), {1}},
        {"from a cell to the paragraph after the table", add(13, 3, 2, 3), {13, 2}},
        {"in a header", add(50, 0, 50, 6), {50}},
        {"in a note", add(40, 0, 40, 3), {40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_json_round_trip(c.command);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        ASSERT_EQ(state.document.comments.size(), 1u);
        const Comment& added = state.document.comments.front();
        // The command names no author, so a default is stored, and its initials follow from that
        // name: one word gives one letter.
        EXPECT_EQ(added.author, "Author");
        EXPECT_EQ(added.initials, "A");
        // A date that was not given stays absent; the engine does not fill one in.
        EXPECT_FALSE(added.date);
        EXPECT_TRUE(applied->patch.comments);
        // The start mark stands at the start offset, the end mark at the
        // end offset (one further when both share the paragraph).
        const auto& start = inlines_of(state, c.command.start.block);
        const auto& end = inlines_of(state, c.command.end.block);
        // Adds up the widths of the inlines before the first match, which turns a position in the
        // list into a text offset. A missing mark gives 999, far beyond the offsets used here, so
        // the comparison fails instead of passing by chance.
        const auto offset_of = [](const std::vector<Inline>& inlines, auto is_mark) {
            std::size_t offset = 0;
            for (const Inline& item : inlines) {
                if (is_mark(item)) return offset;
                offset += model::inline_width(item);
            }
            return std::size_t{999};
        };
        EXPECT_EQ(offset_of(start,
                            [](const Inline& i) {
                                return std::holds_alternative<model::CommentStart>(i);
                            }),
                  c.command.start.offset);
        // The start mark is itself one unit wide and pushes what follows it in the same paragraph.
        // For add(1, 1, 1, 4) the marks end up at 1 and 5, for the empty range at 2 and 3; from
        // cell 13 to paragraph 2 the end stays at 3.
        const std::size_t shift = c.command.start.block == c.command.end.block ? 1 : 0;
        EXPECT_EQ(
            offset_of(end,
                      [](const Inline& i) { return std::holds_alternative<model::CommentEnd>(i); }),
            c.command.end.offset + shift);
        // [restoreInlines per paragraph, restoreComments], then restoreStyles
        // for the comment styles the new document lacked.
        const auto& outer = std::get<Compound>(applied->inverse).commands;
        // The style restore is last and separate, so it appears only because this document had to
        // be given the comment styles.
        ASSERT_EQ(outer.size(), 2u);
        EXPECT_TRUE(std::holds_alternative<RestoreStyles>(outer[1]));
        const auto& inner = std::get<Compound>(outer[0]).commands;
        // One entry per touched paragraph plus one for the comment list: two for a range within a
        // paragraph, three for the range from 13 to 2.
        ASSERT_EQ(inner.size(), c.restored.size() + 1);
        for (std::size_t i = 0; i < c.restored.size(); ++i)
            EXPECT_EQ(std::get<RestoreInlines>(inner[i]).block, c.restored[i]);
        EXPECT_TRUE(std::holds_alternative<RestoreComments>(inner.back()));
        EXPECT_TRUE(model::find_style(state.document.styles, "CommentText"));
    }
}

TEST(AddComment, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        AddComment command;
        std::string_view text;
    };
    // A valid paragraph comes first, so the refusal shows that blocks after the first are checked
    // too.
    AddComment with_table = add(1, 0, 1, 1);
    with_table.content = std::vector<NewBlock>{NewParagraph{.id = -1}, NewTable{.id = -2}};
    // Paragraph 1 is "Intro", so 5 is its last valid offset and 6 is refused. For the range from
    // paragraph 2 to paragraph 1 the offsets 0 and 2 look ordered, but the order of the paragraphs
    // decides before the offsets do.
    const Case cases[] = {
        {"from the body into a note", add(1, 0, 40, 1),
         "invalid command: a comment's start and end must be in the same story"},
        {"the end before the start", add(1, 4, 1, 2),
         "invalid command: the comment's start is after its end"},
        {"the end paragraph before the start's", add(2, 0, 1, 2),
         "invalid command: the comment's start is after its end"},
        {"in a text box", add(21, 0, 21, 1),
         "invalid command: comments can be added to the body, notes, headers and footers"},
        {"on a table", add(10, 0, 10, 0), "invalid command: block 10 is not a paragraph"},
        {"past the end", add(1, 0, 1, 6), "offset 6..6 out of range 0..=5 in block 1"},
        {"an unknown block", add(1, 0, 999, 0), "unknown block 999"},
        {"content with a table", with_table,
         "invalid command: comment content holds paragraphs only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
    // A paragraph inside a comment's own content.
    DocState state = threaded();
    // The id is read from the state because the engine chose it when it built the content from
    // plain text.
    const std::uint64_t inside = model::block_id(state.document.comments.front().content.front());
    expect_refused(
        state, add(inside, 0, inside, 0),
        "invalid command: comments can be added to the body, notes, headers and footers");
}

// The comment styles go into the sheet before the content is built, so a table that makes the
// build fail must not leave them behind.
TEST(AddComment, AFailedBuildPutsBackTheStylesItAdded) {
    DocState state = load(rich_document());
    AddComment command = add(1, 0, 1, 1);
    command.content = std::vector<NewBlock>{NewTable{.id = -1}};
    // A copy, not a reference; otherwise the comparison below would hold the sheet against itself.
    const model::StyleSheet before = state.document.styles;
    ChangeSet changes;
    // Goes straight to run_command, so the checks see the state exactly as that call leaves it on
    // failure.
    ASSERT_FALSE(run_command(state, command, changes));
    EXPECT_EQ(state.document.styles, before);
    EXPECT_TRUE(state.document.comments.empty());
}

TEST(AddComment, ContentAuthorsAndMentions) {
    DocState state = load(rich_document());
    // The command's own author is only white space, which counts as no author, so this name is
    // used and gives the initials DO.
    state.document.properties.author = "Doc Owner";
    AddComment command = add(1, 0, 1, 5);
    command.author = "  ";
    command.date = "";
    // A run linked to an email target is what makes the engine add the character style for
    // mentions, checked further down.
    model::Run mention = run("@Ann");
    mention.link = model::Hyperlink{.target = model::EmailTarget{.address = "ann@example.org"}};
    command.content = std::vector<NewBlock>{
        NewParagraph{.id = -5, .props = {}, .inlines = {mention, run(" see")}},
        NewParagraph{.id = -6, .props = {}, .inlines = {run("more")}}};
    const auto applied = expect_undoable(state, command);
    ASSERT_TRUE(applied);
    const Comment& added = state.document.comments.front();
    EXPECT_EQ(added.author, "Doc Owner");
    EXPECT_EQ(added.initials, "DO");
    // The command still carries the text "Note", but given content takes its place: two
    // paragraphs, not three.
    ASSERT_EQ(added.content.size(), 2u);
    // The paragraph was sent without a style, so it receives the one for comment text.
    EXPECT_EQ(std::get<Paragraph>(added.content[0]).props.style, "CommentText");
    // One entry for each of the temporary ids -5 and -6, so the sender can learn which real ids
    // its paragraphs got.
    EXPECT_EQ(applied->patch.idMap.size(), 2u);
    const model::Style* style = model::find_style(state.document.styles, "Mention");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->kind, model::StyleKind::character);
    EXPECT_EQ(style->run.color, model::Color(core::Rgb{.red = 0x2B, .green = 0x57, .blue = 0x9A}));

    // The editing user comes before the document's author.
    state.user = EditingUser{.name = "Eve Editor", .initials = "EE"};
    // The document still has its author at this point, so the name found below can only come from
    // the editing user.
    ASSERT_TRUE(expect_undoable(state, add(2, 0, 2, 1)));
    EXPECT_EQ(state.document.comments.back().author, "Eve Editor");
    EXPECT_EQ(state.document.comments.back().initials, "EE");
}

TEST(Comments, InitialsTakeTheFirstThreeWordsUpperCased) {
    struct Case {
        std::string_view name;
        std::string_view input;
        std::string_view initials;
    };
    // The limit counts words, not letters: "ßen weiss" has two words but gives SSW. That literal
    // is split because a hex escape takes in as many hex digits as follow, and the "e" would
    // become part of it. The bytes E2 80 83 are an em space, so white space beyond ASCII separates
    // words as well.
    const Case cases[] = {
        {"two words", "ada lovelace", "AL"},
        {"a fourth word is ignored", "a b c d", "ABC"},
        {"sharp s upper-cases to two letters",
         "\xC3\x9F"
         "en weiss",
         "SSW"},
        {"runs of white space", "  x\t\xE2\x80\x83y ", "XY"},
        {"no words", " ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name without words gives an empty result rather than a failure.
        EXPECT_EQ(initials_from_name(c.input), c.initials);
    }
}

TEST(Comments, AnchorsCountStoriesAndParagraphs) {
    DocState state = load(rich_document());
    // An anchor is the number of the story and the position of the paragraph within it, both from
    // zero. Cell paragraphs count, but text box paragraph 21 does not: with it, paragraph 33 would
    // stand at 6 instead of 5.
    struct Case {
        std::uint64_t block;
        CommentAnchor anchor;
    };
    // Body paragraphs: 1, 13, 15, 2, 3, 33; then the note, then the header.
    const Case cases[] = {{1, {0, 0}}, {15, {0, 2}}, {33, {0, 5}}, {40, {1, 0}}, {50, {2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const auto anchor = check_comment_anchor(state, c.block);
        ASSERT_TRUE(anchor);
        EXPECT_EQ(*anchor, c.anchor);
    }
}

TEST(CommentThreads, RepliesJoinTheRootsThread) {
    DocState state = threaded();
    // Replies to a reply name the root.
    EXPECT_EQ(comment(state, 3)->parent, 1u);
    // Comment 3 is a reply itself, so the new one must be attached to root 1. It gets id 6, which
    // shows that comment 5 is taken into account although no command created it.
    ASSERT_TRUE(
        expect_undoable(state, ReplyComment{.parent = 3, .text = "again", .initials = "Q"}));
    std::vector<std::uint32_t> order;
    for (const Comment& c : state.document.comments)
        order.push_back(c.id);
    // After the thread's last comment (5), not after 3.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(comment(state, 6)->parent, 1u);
    EXPECT_EQ(comment(state, 6)->initials, "Q");

    // Names a reply on purpose: the change applies to the whole thread of comment 2, including
    // comment 5 beyond the foreign root, and leaves comment 4 open.
    const WriteCommand resolve = ResolveComment{.id = 2};
    expect_json_round_trip(resolve);
    ASSERT_TRUE(expect_undoable(state, resolve));
    for (const std::uint32_t id : {1u, 2u, 3u, 5u, 6u})
        EXPECT_TRUE(comment(state, id)->resolved) << id;
    EXPECT_FALSE(comment(state, 4)->resolved);
    // A reply to a resolved thread takes over the resolved state, so a thread does not become half
    // open.
    ASSERT_TRUE(expect_undoable(state, ReplyComment{.parent = 1, .text = "late"}));
    EXPECT_TRUE(comment(state, 7)->resolved);
    // Reopening reaches the replies too, among them comment 7, which was never resolved by a
    // command of its own.
    ASSERT_TRUE(expect_undoable(state, ReopenComment{.id = 1}));
    EXPECT_FALSE(comment(state, 7)->resolved);
    EXPECT_FALSE(comment(state, 1)->resolved);
}

TEST(CommentThreads, EditingKeepsTheFirstParagraphsStyle) {
    DocState state = threaded();
    // Set directly in the state, so that the style differs from the default and a later match
    // cannot be a coincidence.
    std::get<Paragraph>(state.document.comments.front().content.front()).props.style = "Quote";
    // The line break splits the text into two paragraphs.
    const WriteCommand edit = EditComment{.id = 1, .text = "two\nlines"};
    expect_json_round_trip(edit);
    const auto applied = expect_undoable(state, edit);
    ASSERT_TRUE(applied);
    const auto& content = comment(state, 1)->content;
    ASSERT_EQ(content.size(), 2u);
    // Looks at the second paragraph, which did not exist before the edit, so its style must have
    // been carried over from the old first one.
    EXPECT_EQ(std::get<Paragraph>(content[1]).props.style, "Quote");
    // A bare restore of the list is enough, since an edit leaves the marks and the style sheet
    // alone.
    EXPECT_TRUE(std::holds_alternative<RestoreComments>(applied->inverse));
    // Comment 4 still has the default style, so the same rule now yields that one.
    ASSERT_TRUE(expect_undoable(state, EditComment{.id = 4, .text = "plain"}));
    EXPECT_EQ(std::get<Paragraph>(comment(state, 4)->content[0]).props.style, "CommentText");
}

TEST(CommentThreads, DeletingRepliesRootsAndAll) {
    {
        SCOPED_TRACE("a reply goes alone");
        DocState state = threaded();
        // Comment 3 was written as an answer to 2 but has root 1 as its parent, so it survives. No
        // block is sent, because only the comment list changes.
        const auto applied = expect_undoable(state, DeleteComment{.id = 2});
        ASSERT_TRUE(applied);
        EXPECT_TRUE(std::holds_alternative<RestoreComments>(applied->inverse));
        EXPECT_FALSE(comment(state, 2));
        EXPECT_TRUE(comment(state, 3));
        EXPECT_TRUE(sent_ids(applied->patch).empty());
    }
    {
        SCOPED_TRACE("a root goes with its replies and marks");
        DocState state = threaded();
        // Takes comments 1, 2, 3 and 5, wherever they stand in the list, and leaves the other
        // root.
        const auto applied = expect_undoable(state, DeleteComment{.id = 1});
        ASSERT_TRUE(applied);
        std::vector<std::uint32_t> left;
        for (const Comment& c : state.document.comments)
            left.push_back(c.id);
        EXPECT_EQ(left, (std::vector<std::uint32_t>{4}));
        // Comparing the full list of inlines proves that both marks are gone as well as that the
        // text is intact.
        EXPECT_EQ(inlines_of(state, 1), (std::vector<Inline>{run("Intro")}));
    }
    {
        SCOPED_TRACE("only resolved threads");
        DocState state = threaded();
        // Only thread 4 is resolved, so the restricted deletion must leave comment 1; the
        // unrestricted one after it removes open threads too.
        ASSERT_TRUE(apply_command(state, ResolveComment{.id = 4}));
        ASSERT_TRUE(expect_undoable(state, DeleteAllComments{.resolvedOnly = true}));
        EXPECT_TRUE(comment(state, 1));
        EXPECT_FALSE(comment(state, 4));
        ASSERT_TRUE(expect_undoable(state, DeleteAllComments{}));
        EXPECT_TRUE(state.document.comments.empty());
    }
    {
        SCOPED_TRACE("none at all");
        DocState state = load(rich_document());
        // Having nothing to delete is a success, not a refusal, and the inverse then restores an
        // empty list.
        const auto applied = expect_undoable(state, DeleteAllComments{});
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->inverse, WriteCommand(Compound{.commands = {RestoreComments{}}}));
    }
}

TEST(CommentThreads, UnknownCommentsAreRefused) {
    // The highest id in the threaded document is 5, so 9 is unknown to each of these commands.
    const WriteCommand commands[] = {
        ReplyComment{.parent = 9, .text = "x"},
        EditComment{.id = 9, .text = "x"},
        DeleteComment{.id = 9},
        ResolveComment{.id = 9},
        ReopenComment{.id = 9},
    };
    for (const WriteCommand& command : commands) {
        // The name table runs parallel to the alternatives of the command variant, so the index
        // picks the matching name.
        SCOPED_TRACE(write_command_names[command.index()]);
        DocState state = threaded();
        expect_refused(state, command, "invalid command: unknown comment 9");
    }
    DocState state = threaded();
    // The parent exists here, so the table in the content is the only ground for refusal.
    expect_refused(state,
                   ReplyComment{.parent = 1,
                                .text = "x",
                                .content = std::vector<NewBlock>{NewTable{.id = -1}}},
                   "invalid command: comment content holds paragraphs only");
}

} // namespace
} // namespace fennory::write
