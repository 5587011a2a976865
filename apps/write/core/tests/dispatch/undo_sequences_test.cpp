// Editing sequences driven through handle_request alone, as the page drives
// them: after the steps, undoing everything must give back the document's
// JSON byte for byte, and redoing everything the JSON it had reached.

#include "fennory/write/dispatch/handle_request.hpp"
#include "support/fixtures.hpp"

#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fennory::dispatch {
namespace {

namespace fx = write::fixtures;

// Writes out the document alone, so the comparisons built on it say nothing about the rest of the
// session, such as its undo history.
std::string document_json(const EditSession& session) {
    std::string out;
    model::write_document_json(session.state.document, out);
    return out;
}

// Equal texts, or where they first differ with some bytes around it.
::testing::AssertionResult same_json(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    // Stops at the end of the shorter text when that is a prefix of the longer one, so at never
    // passes either length.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Starts up to 80 bytes early, which puts the difference in the middle of the 160 bytes shown:
    // one at byte 200 shows bytes 120 to 279. As from is never more than at, substr cannot start
    // past the end of either text, where it would throw.
    const std::size_t from = at < 80 ? 0 : at - 80;
    return ::testing::AssertionFailure()
           << "the JSON differs at byte " << at << ":\n  " << actual.substr(from, 160)
           << "\ninstead of\n  " << expected.substr(from, 160);
}

// The reply's error as "code: message", or "ok".
std::string outcome(EditSession& session, std::string_view request) {
    const std::string reply = handle_request(session, request);
    auto parsed = json::parse_buffered(reply);
    if (!parsed) return "unreadable reply: " + reply;
    // The first member alone decides: either its key is "ok", or its value is the error object.
    const json::Member& top = parsed->root().members()[0];
    if (top.key == "ok") return "ok";
    std::string text;
    // Joins the error's values in the order the reply holds them, so the code has to come before
    // the message. The message brings a prefix of its own, hence expected texts that begin
    // "invalid_command: invalid command:".
    for (const json::Member& member : top.value.members())
        text.append(text.empty() ? "" : ": ").append(member.value.as_string());
    return text;
}

// The command's JSON is appended behind the opening of the request, and the brace added last
// closes the request, not the command.
std::string apply_request(const write::WriteCommand& command) {
    std::string request = R"({"type":"apply","command":)";
    write::write_write_command(request, command);
    return request + "}";
}

// A window that loaded `document` through the load request.
EditSession loaded(const model::Document& document) {
    EditSession session;
    std::string request = R"({"type":"load","document":)";
    model::write_document_json(document, request);
    request += "}";
    // EXPECT and not ASSERT, because gtest's fatal checks return without a value and this function
    // returns a session. A failed load is recorded and the test goes on.
    EXPECT_EQ(outcome(session, request), "ok");
    return session;
}

// One step: the command, made from the session as it is then, and the
// outcome it must have ("ok" or "code: message").
struct Step {
    // Called just before its step is sent, so it can look up ids that earlier steps made.
    std::function<write::WriteCommand(const EditSession&)> command;
    std::string outcome = "ok";
};

// The session must come with nothing to undo, or the undoing would run past start. It is left with
// everything redone, so a caller can go on from the end state. A failed ASSERT leaves only this
// function, and the calling test carries on.
void expect_undo_all_and_redo_all(EditSession& session, const std::vector<Step>& steps) {
    const std::string start = document_json(session);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        ASSERT_EQ(outcome(session, apply_request(steps[i].command(session))), steps[i].outcome);
    }
    const std::string end = document_json(session);
    // Goes by can_undo and not by the number of steps, since a step may be one that is refused.
    // The bound turns a history that never empties into a failure instead of a hang.
    for (int undos = 0; session.can_undo(); ++undos) {
        ASSERT_LT(undos, 100) << "undo never ends";
        ASSERT_EQ(outcome(session, R"({"type":"undo"})"), "ok") << "undo " << undos;
    }
    EXPECT_TRUE(same_json(document_json(session), start)) << "after undoing every step";
    for (int redos = 0; session.can_redo(); ++redos) {
        ASSERT_LT(redos, 100) << "redo never ends";
        ASSERT_EQ(outcome(session, R"({"type":"redo"})"), "ok") << "redo " << redos;
    }
    EXPECT_TRUE(same_json(document_json(session), end)) << "after redoing every step";
}

// Gives the id of the first paragraph found in a default header, moving on to the next section
// when one has no such header or no paragraph in it. With none at all it records a failure and
// returns 0, so the caller still gets a value.
std::uint64_t first_header_paragraph(const EditSession& session) {
    for (const model::Section& section : session.state.document.sections)
        if (section.headers.default_)
            for (const model::Block& block : *section.headers.default_)
                if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
                    return paragraph->id;
    ADD_FAILURE() << "no header paragraph";
    return 0;
}

// The patch sets headerText and names no other page setting.
write::WriteCommand header_text(std::string text) {
    return write::SetPage{.patch = {.headerText = std::move(text)}};
}

// Undoing everything must bring the comment back together with the header text it marks. The body
// edit comes last so that one more undo reverses it alone.
TEST(UndoSequences, ACommentInAHeaderGoesWithTheHeaderPageSetupReplaces) {
    EditSession session = loaded(fx::document_with({fx::text_paragraph(1, "Body text here")}));
    expect_undo_all_and_redo_all(
        session,
        {
            {[](const EditSession&) { return header_text("Head"); }},
            {[](const EditSession& now) {
                // The step before made this paragraph, so its id is read from the session now.
                // Offsets 0 to 4 cover the whole of "Head".
                const std::uint64_t header = first_header_paragraph(now);
                return write::AddComment{.start = {.block = header, .offset = 0},
                                         .end = {.block = header, .offset = 4},
                                         .text = "about the head"};
            }},
            {[](const EditSession&) { return header_text("Other head"); }},
            {[](const EditSession&) { return write::DeleteText{.block = 1, .from = 0, .to = 5}; }},
        });
    // The comment went with the header it was in, not with the body edit.
    outcome(session, R"({"type":"undo"})");
    EXPECT_TRUE(session.state.document.comments.empty());
}

// One media is shown by two pictures, and it may be removed only once both are gone: the first two
// tries are refused, the third succeeds.
TEST(UndoSequences, MediaAPictureShowsIsKept) {
    model::Document document = fx::document_with({fx::text_paragraph(1, "x")});
    // Put in before the load; the id it gets is used by both pictures, the command and the
    // expected message.
    const std::uint32_t media = *core::media_insert(document.media, "image/png", {1, 2, 3, 4});
    model::InlineImage image;
    image.media = media;
    image.width = 9525;
    image.height = 9525;
    std::get<model::Paragraph>(document.body[0]).inlines.push_back(image);
    // In a text box as well, so that the picture keeps it after the first one goes.
    document.body.push_back(fx::paragraph(2, {fx::text_box(20, {fx::paragraph(21, {image})})}));
    EditSession session = loaded(document);
    const std::string in_use =
        "invalid_command: invalid command: media " + std::to_string(media) + " is still in use";
    const auto remove = [media](const EditSession&) { return write::RemoveMedia{.id = media}; };
    // A picture takes up one position: behind the "x" it lies at 1 to 2, and alone in paragraph 21
    // at 0 to 1.
    expect_undo_all_and_redo_all(
        session,
        {
            {remove, in_use},
            {[](const EditSession&) { return write::DeleteText{.block = 1, .from = 1, .to = 2}; }},
            {remove, in_use},
            {[](const EditSession&) { return write::DeleteText{.block = 21, .from = 0, .to = 1}; }},
            {remove},
        });
    // Saving must work with the media gone and, after one undo, with the media back while no
    // picture shows it.
    EXPECT_EQ(outcome(session, R"({"type":"saveDocx"})"), "ok");
    outcome(session, R"({"type":"undo"})");
    EXPECT_EQ(outcome(session, R"({"type":"saveDocx"})"), "ok");
}

TEST(UndoSequences, DeletingACellsParagraphWithItsTableRestoresTheTable) {
    const auto table =
        fx::table(10, {fx::row(11, {fx::cell(12, {fx::text_paragraph(13, "in the cell")}),
                                    fx::cell(14, {fx::text_paragraph(15, "other")})})});
    // The paragraph before its table, the table before a paragraph that goes with it, and
    // paragraphs of both cells with the table and the block behind it: the order of the ids must
    // not matter to the undo.
    for (const auto& ids : {std::vector<std::uint64_t>{13, 10}, {10, 13}, {15, 13, 10, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(ids));
        EditSession session = loaded(
            fx::document_with({fx::text_paragraph(1, "a"), table, fx::text_paragraph(2, "b")}));
        expect_undo_all_and_redo_all(
            session, {{[&ids](const EditSession&) { return write::DeleteBlocks{.ids = ids}; }}});
    }
}

// The ranges are empty, yet the JSON must come back byte for byte, including where one run ends
// and the next begins.
TEST(UndoSequences, EmptyRangesInsideARunUndoExactly) {
    // The comment's paragraph is sent to no one, so nothing merges its runs.
    model::Document document = fx::document_with({fx::paragraph(
        1, {model::CommentStart{.id = 0}, fx::run("anchor"), model::CommentEnd{.id = 0}})});
    document.comments.push_back(model::Comment{
        .id = 0,
        .author = "A",
        .initials = "A",
        .date = std::nullopt,
        .content = {fx::paragraph(30, {fx::run("re"), model::BookmarkStart{.id = 1, .name = "m"},
                                       model::BookmarkEnd{.id = 1}})},
        .parent = std::nullopt,
        .resolved = false});
    using Make = std::function<write::WriteCommand(std::uint64_t block, std::uint32_t at)>;
    // Every command gets from equal to to, a range that covers no text.
    const Make commands[] = {
        [](std::uint64_t block, std::uint32_t at) {
            return write::SetRunProps{.block = block, .from = at, .to = at, .patch = fx::bold()};
        },
        [](std::uint64_t block, std::uint32_t at) {
            return write::ApplyCharacterStyle{
                .block = block, .from = at, .to = at, .style = "Strong"};
        },
        [](std::uint64_t block, std::uint32_t at) {
            return write::ClearFormatting{.block = block, .from = at, .to = at};
        },
        [](std::uint64_t block, std::uint32_t at) {
            return write::ChangeCase{
                .block = block, .from = at, .to = at, .case_ = write::TextCase::upper};
        },
    };
    for (const std::uint64_t block : {30u, 1u})
        for (std::size_t c = 0; c < std::size(commands); ++c) {
            SCOPED_TRACE("command " + std::to_string(c) + " in block " + std::to_string(block));
            EditSession session = loaded(document);
            const Make& make = commands[c];
            // Marks take one position each. In block 30, offset 1 lies inside "re" and 2 behind
            // it, before the bookmark. In block 1 the comment's start takes position 0, so 1 lies
            // before "anchor" and 2 behind its first letter.
            expect_undo_all_and_redo_all(session,
                                         {{[&](const EditSession&) { return make(block, 1); }},
                                          {[&](const EditSession&) { return make(block, 2); }}});
        }
}

// The only paragraph has the id 2^53 - 1. New blocks must still get ids, so the counter cannot
// just carry on from the highest one: at the end it is still below 2^52.
TEST(UndoSequences, ADocumentWithTheHighestIdStillMakesBlocks) {
    constexpr std::uint64_t highest = (std::uint64_t{1} << 53) - 1;
    EditSession session = loaded(fx::document_with({fx::text_paragraph(highest, "split me")}));
    // Reads the id from the session instead of assuming that the load kept the one given.
    const auto first = [](const EditSession& now) {
        return model::block_id(now.state.document.body.front());
    };
    const auto asking_for = [](std::int64_t id) {
        return write::NewBlock{
            write::NewParagraph{.id = id, .props = {}, .inlines = {fx::run("asked")}}};
    };
    // An id of -1 asks for a fresh one, and both steps that do so must succeed. The step between
    // them asks for 2^53 - 1 by number and is refused, which must not disturb the undoing of its
    // neighbours.
    expect_undo_all_and_redo_all(
        session,
        {
            {[&](const EditSession& now) {
                return write::SplitParagraph{.block = first(now), .offset = 5, .newId = -1};
            }},
            {[&](const EditSession& now) {
                 return write::InsertBlocks{
                     .after = first(now),
                     .parent = std::nullopt,
                     .blocks = {asking_for(static_cast<std::int64_t>(highest))}};
             },
             "invalid_command: invalid command: id 9007199254740991 is out of range"},
            {[&](const EditSession& now) {
                return write::InsertBlocks{
                    .after = first(now), .parent = std::nullopt, .blocks = {asking_for(-1)}};
            }},
        });
    EXPECT_LT(session.state.document.nextBlockId, std::uint64_t{1} << 52);
}

// Traced: 4503599627370495 is accepted, the next -1 gets 4503599627370496, that block is deleted,
// and asking for 4503599627370496 by number then succeeds because the counter has passed it. The
// deletion names the id outright, so it fails if another one was given out.
TEST(UndoSequences, AHighIdIsKeptWhereTheCounterHasBeenAndRefusedPastIt) {
    // 2^52, or 4503599627370496, so limit + 5 is the number in the refusal below.
    constexpr std::int64_t limit = std::int64_t{1} << 52;
    EditSession session = loaded(fx::document_with({fx::text_paragraph(1, "one")}));
    const auto asking_for = [](std::int64_t id) {
        return write::InsertBlocks{.after = 1,
                                   .parent = std::nullopt,
                                   .blocks = {write::NewBlock{write::NewParagraph{
                                       .id = id, .props = {}, .inlines = {fx::run("asked")}}}}};
    };
    // Past the counter: refused alike on every try, never put in another's place.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(outcome(session, apply_request(asking_for(limit + 5))),
                  "invalid_command: invalid command: id 4503599627370501 is out of range");
    // The last id below the bound takes the counter to it: the next fresh
    // id is high, and a node given it back keeps it through undo and redo.
    expect_undo_all_and_redo_all(
        session,
        {{[&](const EditSession&) { return asking_for(limit - 1); }},
         {[&](const EditSession&) { return asking_for(-1); }},
         {[&](const EditSession&) { return write::DeleteBlocks{.ids = {std::uint64_t(limit)}}; }},
         {[&](const EditSession&) { return asking_for(limit); }}});
    // Everything has been redone by now, so this is the block that asked for the id by number.
    ASSERT_NE(model::find_block(session.state.document, std::uint64_t(limit)), nullptr);
}

TEST(UndoSequences, MinusZeroIsAFloatingPointNumber) {
    // No document is loaded or needed, as the id is refused for its type and not for naming an
    // unknown media.
    EditSession session;
    EXPECT_EQ(outcome(session, R"({"type":"getMedia","id":-0})"),
              "bad_request: invalid type: floating point `-0.0`, expected u32");
}

} // namespace
} // namespace fennory::dispatch
