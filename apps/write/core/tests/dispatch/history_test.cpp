#include "fennory/write/dispatch/handle_request.hpp"
#include "fennory/write/dispatch/reply.hpp"
#include "support/fixtures.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fennory::dispatch {
namespace {

namespace fx = write::fixtures;

EditSession session_with(model::Document document) {
    EditSession session;
    session.state = fx::load(std::move(document));
    return session;
}

write::WriteCommand typing(std::uint64_t block, std::uint32_t offset, std::string text) {
    return write::InsertText{.block = block, .offset = offset, .text = std::move(text)};
}
write::WriteCommand deleting(std::uint64_t block, std::uint32_t from, std::uint32_t to) {
    return write::DeleteText{.block = block, .from = from, .to = to};
}

std::string text_of(const EditSession& session, std::uint64_t id) {
    for (const auto& block : session.state.document.body)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block);
            paragraph && paragraph->id == id) {
            std::string text;
            model::append_paragraph_text(*paragraph, text);
            return text;
        }
    return {};
}

void apply(EditSession& session, write::WriteCommand command) {
    auto step = grouped_apply(session, std::move(command));
    ASSERT_TRUE(step) << step.error().text();
}
void undo(EditSession& session) {
    auto step = group_undo(session);
    ASSERT_TRUE(step) << step.error().text();
}
void redo(EditSession& session) {
    auto step = group_redo(session);
    ASSERT_TRUE(step) << step.error().text();
}

TEST(EditHistory, FlagsFollowStepsAndTheSavedMarker) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "abc")}));
    EXPECT_EQ(session.envelope(),
              (PatchEnvelope{
                  .revision = 0, .patch = {}, .canUndo = false, .canRedo = false, .dirty = false}));
    auto first = grouped_apply(session, typing(1, 0, "x"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->revision, 1u);
    EXPECT_TRUE(first->canUndo && first->dirty && !first->canRedo);
    auto undone = group_undo(session);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->revision, 2u);
    EXPECT_TRUE(undone->canRedo && !undone->canUndo && !undone->dirty);
    EXPECT_EQ(undone->patch.replaced.size(), 1u);
    // Nothing to undo: an empty patch, the revision unchanged.
    auto nothing = group_undo(session);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(*nothing, session.envelope());
    EXPECT_EQ(nothing->revision, 2u);
}

TEST(EditHistory, SavedMarkerMovesWithTheHistory) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "abc")}));
    apply(session, typing(1, 0, "a"));
    apply(session, deleting(1, 0, 1));
    apply(session, typing(1, 3, "z"));
    mark_saved(session);
    undo(session);
    undo(session);
    EXPECT_TRUE(session.dirty());
    redo(session);
    redo(session);
    EXPECT_FALSE(session.dirty()) << "back at the saved depth";
    undo(session);
    undo(session);
    apply(session, typing(1, 1, "q"));
    EXPECT_FALSE(session.saved_marker) << "the saved depth lies above the new history";
    undo(session);
    undo(session);
    EXPECT_TRUE(session.dirty());
}

TEST(EditHistory, TheUndoStackKeepsTwoHundredEntries) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "")}));
    // Typing at the start again and again: each step a group of its own.
    for (int i = 0; i < 201; ++i)
        apply(session, typing(1, 0, "x"));
    EXPECT_EQ(session.undo_stack.size(), 200u);
    EXPECT_FALSE(session.saved_marker);
    std::uint64_t total = 0;
    for (const auto size : session.state.undo_groups.undo_sizes)
        total += size;
    EXPECT_EQ(total, 200u);
    for (int i = 0; i < 200; ++i)
        undo(session);
    EXPECT_FALSE(session.can_undo());
    EXPECT_TRUE(session.dirty()) << "the saved form fell off the bottom of the history";
    mark_saved(session);
    EXPECT_FALSE(session.dirty());
}

TEST(EditHistory, TypingAndDeletingMergeIntoGroups) {
    // Steps as plain data, each made a command only when applied: a table of
    // commands would copy them, and that copy is the costliest code to compile here.
    struct Step {
        std::uint64_t block;
        std::uint32_t from;
        std::uint32_t to; // beyond `from`: a deletion; at `from`: `text` typed there
        std::string_view text = {};
        bool compound = false;
    };
    struct Case {
        std::string_view name;
        std::vector<Step> steps;
        std::vector<std::uint64_t> groups;
    };
    const Case cases[] = {
        {"typing on", {{7, 5, 5, "a"}, {7, 6, 6, "b"}}, {2}},
        {"typing elsewhere", {{7, 5, 5, "a"}, {7, 6, 6, "b"}, {7, 9, 9, "c"}}, {2, 1}},
        {"backspacing", {{7, 4, 5}, {7, 3, 4}}, {2}},
        {"forward delete", {{7, 4, 5}, {7, 4, 5}}, {2}},
        {"delete apart", {{7, 4, 5}, {7, 6, 7}}, {1, 1}},
        {"kind changes", {{7, 5, 5, "a"}, {7, 5, 6}}, {1, 1}},
        {"other block", {{7, 0, 0, "a"}, {8, 1, 1, "b"}}, {1, 1}},
        {"after a compound", {{7, 0, 0, "a", true}, {7, 1, 1, "b"}, {7, 2, 2, "c"}}, {3}},
        {"compound never joins", {{7, 0, 0, "a"}, {7, 1, 1, "b", true}}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession session = session_with(
            fx::document_with({fx::text_paragraph(7, "0123456789"), fx::text_paragraph(8, "xyz")}));
        for (const Step& step : c.steps) {
            write::WriteCommand command =
                step.to > step.from ? deleting(step.block, step.from, step.to)
                                    : typing(step.block, step.from, std::string(step.text));
            if (step.compound) {
                write::Compound compound;
                compound.commands.push_back(std::move(command));
                command = std::move(compound);
            }
            apply(session, std::move(command));
        }
        EXPECT_EQ(session.state.undo_groups.undo_sizes, c.groups);
    }
}

TEST(EditHistory, OneUndoTakesBackATypedWord) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(7, "Hello")}));
    apply(session, typing(7, 5, " "));
    apply(session, typing(7, 6, "w"));
    apply(session, typing(7, 7, "o"));
    undo(session);
    EXPECT_EQ(text_of(session, 7), "Hello");
    // Undo forgets the last key: typing at the same place starts anew.
    apply(session, typing(7, 5, "!"));
    apply(session, typing(7, 6, "?"));
    EXPECT_EQ(session.state.undo_groups.undo_sizes, (std::vector<std::uint64_t>{2}));
    redo(session);
    EXPECT_EQ(text_of(session, 7), "Hello!?") << "applying emptied the redo stack";
}

TEST(EditHistory, AGroupThatFailsHalfWayIsRolledBack) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(7, "abc")}));
    apply(session, typing(7, 3, "d"));
    apply(session, typing(7, 4, "e"));
    // A broken entry under the group: the second undo step fails.
    session.undo_stack.insert(session.undo_stack.begin(), typing(99, 0, "x"));
    session.state.undo_groups.undo_sizes = {3};
    const model::Document before = session.state.document;
    const std::uint64_t revision = session.revision;

    // The first two steps succeed, the third fails and both are replayed.
    auto failed = group_undo(session);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "unknown block 99");
    EXPECT_EQ(session.state.document, before);
    EXPECT_EQ(session.revision, revision);
    EXPECT_EQ(session.undo_stack.size(), 3u);
    EXPECT_TRUE(session.redo_stack.empty());
    EXPECT_EQ(session.state.undo_groups.undo_sizes, (std::vector<std::uint64_t>{3}));
    EXPECT_TRUE(session.state.undo_groups.redo_sizes.empty());

    // The same for redo: undo the good group, then break the redo stack under it.
    session.state.undo_groups.undo_sizes = {1, 2};
    undo(session);
    EXPECT_EQ(text_of(session, 7), "abc");
    session.redo_stack.insert(session.redo_stack.begin(), typing(99, 0, "x"));
    session.state.undo_groups.redo_sizes = {3};
    const model::Document undone = session.state.document;
    auto redone = group_redo(session);
    ASSERT_FALSE(redone);
    EXPECT_EQ(session.state.document, undone);
    EXPECT_EQ(session.redo_stack.size(), 3u);
}

// A replace-all's inverse over thousands of paragraphs is freed apart from
// the step that drops it; the history must not tell the difference.
TEST(EditHistory, AnEditAfterUndoingALongReplaceAllLeavesNothingToRedo) {
    model::BlockList blocks;
    for (std::uint64_t id = 1; id <= 9000; ++id)
        blocks.push_back(fx::text_paragraph(id, "one word"));
    EditSession session = session_with(fx::document_with(std::move(blocks)));
    for (int round = 0; round < 2; ++round) {
        apply(session, write::FindReplace{.find = "word", .replace = "term", .all = true});
        EXPECT_EQ(text_of(session, 9000), "one term");
        undo(session);
        ASSERT_TRUE(session.can_redo());
        apply(session, typing(1, 0, "x"));
        EXPECT_FALSE(session.can_redo());
        auto nothing = group_redo(session);
        ASSERT_TRUE(nothing);
        EXPECT_TRUE(nothing->patch.replaced.empty());
        EXPECT_EQ(text_of(session, 9000), "one word");
        undo(session);
        EXPECT_EQ(text_of(session, 1), "one word");
    }
}

// A replace-all over a long body has its reply copy the JSON each paragraph
// got as it was rewritten. Each reply of the replace-all, its undo, redo and
// undo again must be the one written from the document as the step left it:
// in table cells, beside a paragraph holding a text box, with list labels,
// for a paragraph whose runs merge, where escapes make the JSON longer than
// its room was guessed, and where a later member of the step changes a
// paragraph again.
TEST(EditHistory, AReplaceAllSendsWhatItsDocumentHolds) {
    const auto replace_all = [](std::string find, std::string replace) {
        return write::FindReplace{
            .find = std::move(find), .replace = std::move(replace), .all = true};
    };
    // Long enough for the replace-all to write its paragraphs' JSON itself.
    const auto long_body = [](model::Document document) {
        for (std::uint64_t id = 1000; id < 10000; ++id)
            document.body.push_back(fx::text_paragraph(id, "filler"));
        document.nextBlockId = 10000;
        return document;
    };
    const auto quoted_body = [] {
        model::BlockList blocks;
        for (std::uint64_t id = 1; id <= 9000; ++id)
            blocks.push_back(fx::text_paragraph(id, std::string(100, '"') + " cat"));
        model::Document document = fx::document_with(std::move(blocks));
        document.nextBlockId = 9001;
        return document;
    };
    struct Case {
        std::string_view name;
        model::Document document;
        std::optional<write::WriteCommand> first;
        write::WriteCommand command;
        // Whether the step's own JSON of its paragraphs reaches the reply.
        bool written;
    };
    const Case cases[] = {
        {"cells, a text box and a note", long_body(fx::rich_document()), std::nullopt,
         replace_all("e", "E"), true},
        {"list labels",
         long_body(fx::document_with({fx::text_paragraph(1, "one"), fx::text_paragraph(2, "two")})),
         write::ApplyList{.blocks = {1, 2}, .kind = write::ListKind::decimal},
         replace_all("o", "0"), true},
        {"runs that merge",
         long_body(
             fx::document_with({fx::paragraph(1, {fx::run("ca", fx::bold()), fx::run("t and "),
                                                  fx::run("c"), fx::run("at", fx::bold())}),
                                fx::text_paragraph(2, "no match")})),
         std::nullopt, replace_all("cat", "dog"), true},
        {"JSON longer than guessed", quoted_body(), std::nullopt, replace_all("cat", "dog"), true},
        {"a paragraph changed twice",
         long_body(fx::document_with(
             {fx::text_paragraph(1, "cat and cat"), fx::text_paragraph(2, "dog")})),
         std::nullopt,
         write::Compound{.commands = {replace_all("cat", "dog"), replace_all("dog", "cow")}},
         false},
    };
    const auto expect_reply_of_document = [](EditSession& session, const PatchEnvelope& step) {
        std::string sent;
        write_response(sent, PatchReply{.envelope = step}, session.state);
        PatchEnvelope from_document = step;
        from_document.patch.written = {};
        std::string expected;
        write_response(expected, PatchReply{.envelope = from_document}, session.state);
        EXPECT_TRUE(sent == expected) << sent.substr(0, 300) << "\ninstead of\n"
                                      << expected.substr(0, 300);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession session = session_with(c.document);
        if (c.first) apply(session, *c.first);
        const model::Document before = session.state.document;
        auto replaced = grouped_apply(session, c.command);
        ASSERT_TRUE(replaced) << replaced.error().text();
        EXPECT_EQ(replaced->patch.written.spans.empty(), !c.written);
        expect_reply_of_document(session, *replaced);
        const model::Document after = session.state.document;
        for (const bool undoing : {true, false, true}) {
            auto step = undoing ? group_undo(session) : group_redo(session);
            ASSERT_TRUE(step) << step.error().text();
            expect_reply_of_document(session, *step);
            EXPECT_TRUE(session.state.document == (undoing ? before : after));
        }
    }
    EditSession twice =
        session_with(long_body(fx::document_with({fx::text_paragraph(1, "cat and cat")})));
    apply(twice,
          write::Compound{.commands = {replace_all("cat", "dog"), replace_all("dog", "cow")}});
    EXPECT_EQ(text_of(twice, 1), "cow and cow");
}

// Over a long body a replace-all finds its paragraphs' places itself and
// counts their lengths as it searches, where a short body has the patch look
// them up and the inverse count them: the same paragraphs among thousands
// that do not match must get the same replies, step by step, as on their
// own, in cells, beside a text box, with list labels, bookmarks and
// characters beyond ASCII.
TEST(EditHistory, AReplaceAllOverALongBodySendsWhatAShortOneSends) {
    model::Document short_body = fx::rich_document();
    model::BlockList& body = short_body.body;
    body.push_back(fx::paragraph(4, {fx::run("one e "), model::BookmarkStart{.id = 1, .name = "m"},
                                     fx::run("three"), model::BookmarkEnd{.id = 1}}));
    body.push_back(fx::text_paragraph(5, "caf\u00e9 cr\u00e8me e"));
    body.push_back(fx::paragraph(6, {fx::run("ce", fx::bold()), fx::run("e"), fx::run("ee")}));
    body.push_back(fx::text_paragraph(8, "listed e"));
    model::Document long_body = short_body;
    for (std::uint64_t id = 1000; id < 10000; ++id)
        long_body.body.push_back(fx::text_paragraph(id, "xyz"));
    long_body.nextBlockId = 10000;
    const auto replies = [](model::Document document, bool written) {
        EditSession session = session_with(std::move(document));
        apply(session, write::ApplyList{.blocks = {1, 8}, .kind = write::ListKind::decimal});
        std::vector<std::string> sent;
        const auto send = [&](std::expected<PatchEnvelope, write::EngineError> step) {
            ASSERT_TRUE(step) << step.error().text();
            write_response(sent.emplace_back(), PatchReply{.envelope = *step}, session.state);
        };
        auto replaced =
            grouped_apply(session, write::FindReplace{.find = "e", .replace = "E!", .all = true});
        if (!replaced) {
            ADD_FAILURE() << replaced.error().text();
            return sent;
        }
        EXPECT_EQ(replaced->patch.written.spans.empty(), !written);
        send(std::move(replaced));
        send(group_undo(session));
        send(group_redo(session));
        send(group_undo(session));
        return sent;
    };
    const std::vector<std::string> expected = replies(short_body, false);
    const std::vector<std::string> sent = replies(long_body, true);
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t n = 0; n < sent.size(); ++n)
        EXPECT_TRUE(sent[n] == expected[n]) << "step " << n << "\n"
                                            << sent[n].substr(0, 600) << "\ninstead of\n"
                                            << expected[n].substr(0, 600);
}

TEST(EditHistory, ReplacingTheDocumentStartsACleanHistory) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(7, "abc")}));
    apply(session, typing(7, 3, "d"));
    undo(session);
    apply(session, typing(7, 0, "x"));
    const std::uint64_t revision = session.revision;
    replace_state(session, write::new_doc_state());
    EXPECT_EQ(session.revision, revision + 1);
    EXPECT_EQ(session.envelope(), (PatchEnvelope{.revision = revision + 1,
                                                 .patch = {},
                                                 .canUndo = false,
                                                 .canRedo = false,
                                                 .dirty = false}));
}

} // namespace
} // namespace fennory::dispatch
