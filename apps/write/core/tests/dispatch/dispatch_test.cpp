/*
 * Sends requests as JSON text to handle_request and checks both the reply text and the EditSession
 * it leaves behind. Most tests keep one session through a series of requests, so their order
 * matters: revision, saved state, name and undo history carry over from one step to the next.
 * Small helpers build typing requests, reduce a reply to "ok" or its error, and collect the list
 * labels a patch sends. Where the exact form of a reply counts, its text is compared directly,
 * including the order of its keys.
 */
#include "fennory/write/dispatch/handle_request.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/text.hpp>
#include <fennory/write/documents.hpp>
#include <gtest/gtest.h>
#include <string>

namespace fennory::dispatch {
namespace {

namespace fx = write::fixtures;

// The session of a window showing `document`, clean at revision 0.
EditSession session_with(model::Document document) {
    EditSession session;
    // Filling the state directly leaves the revision at 0 and the undo history empty. Loading by a
    // request would count as a change of its own and raise the revision.
    session.state = fx::load(std::move(document));
    return session;
}

// The text goes into the JSON without escaping, so it must hold no quote, backslash or control
// character. Called with 1, 4 and "!", it asks for "!" to be inserted in block 1 at offset 4.
std::string type_text(std::uint64_t block, std::uint32_t offset, std::string_view text) {
    return R"({"type":"apply","command":{"type":"insertText","block":)" + std::to_string(block) +
           R"(,"offset":)" + std::to_string(offset) + R"(,"text":")" + std::string(text) + R"("}})";
}

// The reply's error as "code: message", or "ok".
std::string outcome(EditSession& session, std::string_view request) {
    // The request is really carried out, so calling this helper changes the session as the request
    // does.
    const std::string reply = handle_request(session, request);
    auto parsed = json::parse_buffered(reply);
    if (!parsed) return "unreadable reply: " + reply;
    const json::Value& root = parsed->root();
    // A reply is an object with exactly one key. The texts returned for malformed replies never
    // equal "ok", so a comparison in the caller fails and shows the whole reply.
    if (root.members().size() != 1) return "not one key: " + reply;
    if (root.members()[0].key == "ok") return "ok";
    std::string text;
    // Joins the values of the error object in their order, with a separator before all but the
    // first: code and message become "unknown_block: unknown block 9". Each value has to be a
    // string.
    for (const json::Member& member : root.members()[0].value.members())
        text.append(text.empty() ? "" : ": ").append(member.value.as_string());
    return text;
}

const std::string state_clean_0 =
    R"({"ok":{"type":"documentState","dirty":false,"revision":0,"name":null}})";

TEST(DispatchReplies, ExampleRepliesAreWrittenByteForByte) {
    EditSession session;
    EXPECT_EQ(handle_request(session, R"({"type":"documentState"})"), state_clean_0);
    // Undo with nothing to undo is no error: it answers with an empty patch, and the revision
    // stays at 0.
    EXPECT_EQ(
        handle_request(session, R"({"type":"undo"})"),
        R"({"ok":{"type":"patch","envelope":{"revision":0,"patch":{"replaced":[],"inserted":[],)"
        R"("deleted":[],"idMap":[],"styles":null,"numbering":null,"page":null,"info":null},)"
        R"("canUndo":false,"canRedo":false,"dirty":false}}})");
    // A new document raises the revision to 1 but is not dirty, as the redo reply below shows.
    // That redo is written in the array form, which requests accept as commands do.
    ASSERT_EQ(outcome(session, R"({"type":"newDocument"})"), "ok");
    EXPECT_EQ(
        handle_request(session, R"(["redo"])"),
        R"({"ok":{"type":"patch","envelope":{"revision":1,"patch":{"replaced":[],"inserted":[],)"
        R"("deleted":[],"idMap":[],"styles":null,"numbering":null,"page":null,"info":null},)"
        R"("canUndo":false,"canRedo":false,"dirty":false}}})");
    EXPECT_EQ(handle_request(session, R"({"type":"getMedia","id":42})"),
              R"({"err":{"code":"unknown_media","message":"unknown media 42"}})");
    // A request that cannot be decoded gets the decoder's message with the position added; for
    // `{}` that is column 2, the closing brace.
    EXPECT_EQ(
        handle_request(session, "{}"),
        R"({"err":{"code":"bad_request","message":"missing field `type` at line 1 column 2"}})");
}

TEST(DispatchReplies, EngineErrorsTakeTheirCodes) {
    using E = write::EngineError;
    // Pairs an engine error with the code and the message expected for it.
    struct Case {
        write::EngineError error;
        std::string_view code;
        std::string_view message;
    };
    // The four numbers of OffsetOutOfRange are start, end, largest valid offset and block, as
    // "offset 2..9 out of range 0..=4 in block 7" shows. Codes are coarser than messages and
    // depend on the direction: failing to read a .docx is invalid_file, failing to write one is
    // internal.
    const Case cases[] = {
        {{E::UnknownBlock{7}}, "unknown_block", "unknown block 7"},
        {{E::OffsetOutOfRange{2, 9, 4, 7}},
         "bad_offset",
         "offset 2..9 out of range 0..=4 in block 7"},
        {{E::UnknownParagraphStyle{"Quote"}}, "unknown_style", "unknown paragraph style \"Quote\""},
        {{E::UnknownMedia{3}}, "unknown_media", "unknown media 3"},
        {{E::InvalidCommand{"no"}}, "invalid_command", "invalid command: no"},
        {{E::BadRequest{"no"}}, "bad_request", "bad request: no"},
        {{E::InvalidDocument{"no"}}, "invalid_document", "invalid document: no"},
        {{E::CannotReadDocx{"no"}}, "invalid_file", "cannot read .docx: no"},
        {{E::CannotWriteDocx{"no"}}, "internal", "cannot write .docx: no"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Calls the mapping directly, without a request. The two requests after the loop then show
        // that errors raised while a command is applied reach the reply through the same codes.
        EXPECT_EQ(reply_error(c.error), (ReplyError{std::string(c.code), std::string(c.message)}));
    }
    EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "abc")}));
    EXPECT_EQ(outcome(session, type_text(9, 0, "x")), "unknown_block: unknown block 9");
    // An insertion has equal start and end, hence 9..9. The range 0..=3 includes 3, the place
    // after the last character of "abc".
    EXPECT_EQ(outcome(session, type_text(1, 9, "x")),
              "bad_offset: offset 9..9 out of range 0..=3 in block 1");
}

TEST(DispatchReplies, FailedRequestsChangeNothing) {
    struct Case {
        std::string_view request;
        std::string_view outcome;
    };
    // Expected outcomes are prefixes, so rows ending in a bare "invalid_snapshot: " or
    // "bad_offset: " leave the wording open. The requests fail at different stages: parsing the
    // request, decoding base64, reading the file, reading a snapshot, checking a document, and
    // applying a command. In the first row the object takes 15 characters and a space follows, so
    // the stray x is at column 17.
    const Case cases[] = {
        {R"({"type":"undo"} x)", "bad_request: trailing characters at line 1 column 17"},
        {R"({"type":"openDocx","bytesBase64":"abc","name":"a.docx"})",
         "bad_request: invalid base64: base64 length 3 is not a multiple of 4"},
        {R"({"type":"openDocx","bytesBase64":"AAAA","name":"a.docx"})",
         "invalid_file: cannot read .docx: the file is not a Word document"},
        {R"({"type":"openDocx","bytesBase64":"UEsDBAAA","name":"a.docx"})",
         "invalid_file: cannot read .docx: the file is damaged or incomplete"},
        {R"({"type":"newFromTemplate","bytesBase64":"AAAA","name":"a.dotx"})",
         "invalid_file: cannot read .docx: the file is not a Word document"},
        {R"({"type":"restoreRecovery","json":"{}x"})",
         "invalid_snapshot: trailing characters at line 1 column 3"},
        {R"({"type":"restoreRecovery","json":"[1"})", "invalid_snapshot: "},
        {R"({"type":"load","document":{"body":[{"kind":"paragraph","value":{"id":1}},)"
         R"({"kind":"paragraph","value":{"id":1}}]}})",
         "invalid_document: invalid document: node id 1 is used twice"},
        {R"({"type":"getMedia","id":42})", "unknown_media: unknown media 42"},
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":99,"text":"x"}})",
         "bad_offset: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Each row gets a session of its own with something to lose: a document, a user, one undo
        // step and unsaved changes. Sharing one session would let an earlier row hide what a later
        // one damaged.
        EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "Kept")}));
        ASSERT_EQ(outcome(session, R"({"type":"setUser","name":"Ann Lee"})"), "ok");
        ASSERT_EQ(outcome(session, type_text(1, 4, "!")), "ok");
        // A copy, not a reference: the comparison after the request needs the document as it was.
        const model::Document before = session.state.document;
        const std::uint64_t revision = session.revision;
        const auto undo_depth = session.undo_stack.size();
        EXPECT_TRUE(outcome(session, c.request).starts_with(c.outcome));
        EXPECT_EQ(session.state.document, before);
        EXPECT_EQ(session.revision, revision);
        EXPECT_EQ(session.undo_stack.size(), undo_depth);
        // Still true from the "!" typed above. A failed open or load that had already reset the
        // saved state would show up here.
        EXPECT_TRUE(session.dirty());
        ASSERT_TRUE(session.state.user);
        EXPECT_EQ(session.state.user->initials, "AL");
    }
}

// An error may quote a file's bytes; the reply the page reads is UTF-8 all
// the same, what was no UTF-8 given as U+FFFD.
TEST(DispatchReplies, RepliesAreUtf8WhereTheFileIsNot) {
    // The first body holds 0xC0, a byte that occurs nowhere in valid UTF-8. In the second, "w:"
    // and 61 letters make 63 bytes, so the three-byte character fills bytes 64 to 66, and a name
    // cut after 64 or 65 bytes ends inside it.
    const struct {
        std::string_view name;
        std::string body;
    } cases[] = {
        {"a stray byte in a tag name", "<w:p><w:\xC0x>"},
        {"a tag name cut short inside a character", "<w:" + std::string(61, 'a') + "\xE2\x82\xAC>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string request = R"({"type":"openDocx","name":"a.docx","bytesBase64":")" +
                                    fx::docx_base64(c.body) + R"("})";
        EditSession session;
        const std::string reply = handle_request(session, request);
        EXPECT_TRUE(text::is_valid_utf8(reply)) << reply;
        // Sends the same request a second time to get code and message apart from the JSON around
        // them; the first failure leaves nothing behind that could alter the second.
        const std::string message = outcome(session, request);
        EXPECT_TRUE(message.starts_with(
            "invalid_file: cannot read .docx: xml error in /word/document.xml: "))
            << message;
        // These three bytes are U+FFFD in UTF-8. The validity check alone would also pass if the
        // bad bytes were simply dropped; this one demands that they be replaced.
        EXPECT_NE(message.find("\xEF\xBF\xBD"), std::string::npos) << message;
    }
}

TEST(DispatchReplies, RecoveryRestoresAnEqualDocumentThatIsDirty) {
    // Two edits bring the revision to 2, and markSaved then clears the dirty state and sets the
    // name without raising the revision. The snapshot is thus taken from a clean session, which
    // makes the dirty state after recovery meaningful.
    EditSession session = session_with(fx::rich_document());
    ASSERT_EQ(outcome(session, type_text(1, 5, " more")), "ok");
    ASSERT_EQ(outcome(session, type_text(13, 0, "Cell: ")), "ok");
    ASSERT_EQ(outcome(session, R"({"type":"markSaved","name":"rich.docx"})"), "ok");

    const std::string snapshot = handle_request(session, R"({"type":"recoverySnapshot"})");
    auto parsed = json::parse_buffered(snapshot);
    ASSERT_TRUE(parsed) << snapshot;
    // Both this reference and the text view below refer into parsed, which has to stay alive until
    // the restore request is built. Members are read by position: the type first, then the
    // snapshot text.
    const json::Value& reply = parsed->root().members()[0].value;
    ASSERT_EQ(reply.members()[0].value.as_string(), "recoverySnapshot");
    const std::string_view text = reply.members()[1].value.as_string();
    EXPECT_TRUE(snapshot.ends_with(R"(,"revision":2,"dirty":false,"name":"rich.docx"}})"))
        << snapshot.substr(0, 100);

    EditSession restored;
    std::string request = R"({"type":"restoreRecovery","name":"rich.docx","json":)";
    // The snapshot is itself JSON and travels as a string value, so its quotes and backslashes
    // have to be escaped. Joining it in plainly would end the string at the first quote.
    json::write_string(request, text);
    request += "}";
    const std::string document = handle_request(restored, request);
    EXPECT_TRUE(document.starts_with(R"({"ok":{"type":"document","doc":{"body":[)")) << document;
    // Undo history does not come back with a recovery, and the document is dirty even though the
    // snapshot was taken from a saved one.
    EXPECT_TRUE(document.ends_with(R"("canUndo":false,"canRedo":false,"dirty":true}}})"))
        << document;
    EXPECT_TRUE(fx::same_content(restored.state.document, session.state.document));
    // The restored session counts its own revisions: the recovery is its first change, so it
    // reports 1 and not the 2 of the session the snapshot came from.
    EXPECT_EQ(handle_request(restored, R"({"type":"documentState"})"),
              R"({"ok":{"type":"documentState","dirty":true,"revision":1,"name":"rich.docx"}})");
}

TEST(DispatchReplies, SnapshotsNestedTooDeepAreRefused) {
    // Tables in cells, each level seven levels of JSON deep.
    auto nested_tables = [](int levels) {
        std::string body;
        for (int i = 0; i < levels; ++i) {
            // Ids have to be unique, or the document is refused for a reused id instead of its
            // depth. Row and cell ids append a digit to the table's: level 0 uses 10, 101 and 102,
            // level 1 uses 13, 131 and 132.
            const std::string id = std::to_string(10 + 3 * i);
            body += R"({"kind":"table","value":{"id":)" + id + R"(,"rows":[{"id":)" + id +
                    R"(1,"cells":[{"id":)" + id + R"(2,"blocks":[)";
        }
        // Closes in one piece the seven brackets each level opened: blocks, cell, cells, row,
        // rows, value and table. The innermost cell is left with an empty list.
        for (int i = 0; i < levels; ++i)
            body += "]}]}]}}";
        std::string request = R"({"type":"restoreRecovery","json":)";
        json::write_string(request, R"({"body":[)" + body + "]}");
        return request + "}";
    };
    EditSession session;
    // The body adds two levels of its own: 19 tables reach 2 + 19 * 7 = 135 levels and 17 reach
    // 121, on either side of the 127 that are allowed.
    EXPECT_TRUE(outcome(session, nested_tables(19))
                    .starts_with("invalid_snapshot: recursion limit exceeded at line 1"));
    EXPECT_EQ(session.revision, 0u);
    EXPECT_EQ(outcome(session, nested_tables(17)), "ok");

    // A member the snapshot reader skips is held to the same limit: the
    // snapshot object opens level 1, the skipped value the other 127.
    const auto skipped = [](int levels) {
        std::string request = R"({"type":"restoreRecovery","json":)";
        json::write_string(request, R"({"unknown":)" +
                                        std::string(static_cast<std::size_t>(levels), '[') +
                                        std::string(static_cast<std::size_t>(levels), ']') + "}");
        return request + "}";
    };
    // `{"unknown":` takes 11 characters, so the 127th bracket stands at column 11 + 127 = 138. It
    // opens level 128, the first one refused.
    EXPECT_EQ(outcome(session, skipped(127)),
              "invalid_snapshot: recursion limit exceeded at line 1 column 138");
    // The one change counted is the successful restore with 17 tables; neither refusal has raised
    // the revision.
    EXPECT_EQ(session.revision, 1u);
    EXPECT_EQ(outcome(session, skipped(126)), "ok");
}

TEST(DispatchReplies, UserOutlivesTheDocumentsOfItsWindow) {
    EditSession session;
    // Blanks around the name are removed and those inside are kept. Setting a user is no change to
    // the document, so the session stays clean at revision 0.
    EXPECT_EQ(handle_request(session, R"({"type":"setUser","name":"  anna bel   cora dee "})"),
              R"({"ok":{"type":"documentState","dirty":false,"revision":0,"name":null}})");
    ASSERT_EQ(outcome(session, R"({"type":"newDocument"})"), "ok");
    ASSERT_EQ(outcome(session, R"({"type":"load","document":{}})"), "ok");
    ASSERT_TRUE(session.state.user);
    EXPECT_EQ(session.state.user->name, "anna bel   cora dee");
    // Initials are the capitalised first letters of the first three words; the fourth, "dee", adds
    // none.
    EXPECT_EQ(session.state.user->initials, "ABC");
    // One for newDocument and one for load, which accepts an empty object as a document. Both
    // replace the document while the user stays in place.
    EXPECT_EQ(session.revision, 2u);
    // A name of blanks alone is nothing after trimming, and it removes the user rather than
    // storing an empty one.
    ASSERT_EQ(outcome(session, R"({"type":"setUser","name":" "})"), "ok");
    EXPECT_FALSE(session.state.user);
}

// Saving clears the dirty state without touching the revision, which counts edits only: it is 1
// after the first insertion and 2 after the second. A markSaved without a name keeps the one given
// before.
TEST(DispatchReplies, MarkSavedKeepsOrReplacesTheName) {
    EditSession session = session_with(fx::document_with({fx::text_paragraph(1, "a")}));
    ASSERT_EQ(outcome(session, type_text(1, 1, "b")), "ok");
    EXPECT_EQ(handle_request(session, R"({"type":"markSaved","name":"x.docx"})"),
              R"({"ok":{"type":"documentState","dirty":false,"revision":1,"name":"x.docx"}})");
    ASSERT_EQ(outcome(session, type_text(1, 2, "c")), "ok");
    EXPECT_EQ(handle_request(session, R"({"type":"markSaved"})"),
              R"({"ok":{"type":"documentState","dirty":false,"revision":2,"name":"x.docx"}})");
}

TEST(DispatchReplies, QueriesAnswerFromTheDocument) {
    EditSession session = session_with(
        fx::document_with({fx::text_paragraph(1, "One two three"), fx::text_paragraph(2, "Four")}));
    // "One two three" has 13 characters and "Four" has 4, 17 together; without the two spaces that
    // leaves 15.
    EXPECT_EQ(handle_request(session, R"({"type":"statistics"})"),
              R"({"ok":{"type":"statistics","stats":{"words":4,"characters":15,)"
              R"("charactersWithSpaces":17,"paragraphs":2}}})");
    EXPECT_EQ(handle_request(session, R"({"type":"blocksWithStyle","id":"Normal"})"),
              R"({"ok":{"type":"blockIds","ids":[1,2]}})");
    // Only the start of the reply and the entry for the current set are checked, so other sets may
    // change freely. Failure output is cut to 80 characters, as the full reply may be long.
    const std::string sets = handle_request(session, R"({"type":"styleSets"})");
    EXPECT_TRUE(sets.starts_with(R"({"ok":{"type":"styleSets","sets":[{"id":)"))
        << sets.substr(0, 80);
    EXPECT_NE(sets.find(R"("current":{"id":"current")"), std::string::npos);
    const std::string document = handle_request(session, R"({"type":"getDocument"})");
    EXPECT_TRUE(
        document.starts_with(R"({"ok":{"type":"document","doc":{"body":[{"kind":"paragraph")"))
        << document.substr(0, 80);
}

TEST(DispatchReplies, FindFlattensTheHitsParagraphByParagraph) {
    EditSession session = session_with(
        fx::document_with({fx::text_paragraph(1, "to be or not to be"),
                           fx::text_paragraph(2, "nothing"), fx::text_paragraph(3, "To do")}));
    // With no matchCase in the query, "To" in block 3 matches "to". Offsets end after the last
    // character: the second hit in block 1 starts at 13 and ends at 15. Block 2 has no hit and
    // leaves no entry of its own.
    EXPECT_EQ(handle_request(session, R"({"type":"find","query":{"text":"to"}})"),
              R"({"ok":{"type":"findMatches","matches":[{"block":1,"from":0,"to":2},)"
              R"({"block":1,"from":13,"to":15},{"block":3,"from":0,"to":2}],"revision":0}})");
    EXPECT_EQ(outcome(session, R"({"type":"find","query":{"text":""}})"),
              "invalid_command: invalid command: nothing to find");
}

// "id:label" of every block a patch reply sends, replaced and inserted,
// then "id=label" of every paragraph it names by id; "-" for no label.
std::vector<std::string> sent_labels(const std::string& reply) {
    auto parsed = json::parse_buffered(reply);
    if (!parsed) return {"unreadable reply: " + reply};
    // A key that is not there gives a default value instead of failing, so lookups can be chained
    // through ok, envelope and patch, and a paragraph without a listLabel ends up as "-".
    const auto at = [](const json::Value& object, std::string_view key) {
        for (const json::Member& member : object.members())
            if (member.key == key) return member.value;
        return json::Value{};
    };
    const json::Value patch = at(at(at(parsed->root(), "ok"), "envelope"), "patch");
    std::vector<std::string> labels;
    const auto add = [&](const json::Value& block) {
        const json::Value paragraph = at(block, "value");
        const json::Value label = at(paragraph, "listLabel");
        labels.push_back(std::to_string(at(paragraph, "id").as_unsigned()) + ":" +
                         std::string(label.is_null() ? "-" : label.as_string()));
    };
    for (const json::Value& block : at(patch, "replaced").items())
        add(block);
    // An inserted entry wraps its block in a member of that name, while a replaced entry is the
    // block itself.
    for (const json::Value& entry : at(patch, "inserted").items())
        add(at(entry, "block"));
    // Each entry is a pair of id and label, where a null label means none. The "=" tells these
    // paragraphs, named by id only, from blocks that were sent whole. Deleted ids are not
    // collected.
    for (const json::Value& pair : at(patch, "labels").items())
        labels.push_back(
            std::to_string(pair.items()[0].as_unsigned()) + "=" +
            std::string(pair.items()[1].is_null() ? "-" : pair.items()[1].as_string()));
    return labels;
}

// A patch names its blocks; the reply writes them from the document with the
// labels of their lists, which the document's own paragraphs do not keep. A
// paragraph whose label alone changed is named with it, at the step, its
// undo and its redo.
TEST(DispatchReplies, PatchesSendTheDocumentsBlocksWithTheirListLabels) {
    // All steps share this session, and each expected list depends on the steps before it, so
    // adding or moving a step changes the ones that follow.
    EditSession session = session_with(
        fx::document_with({fx::text_paragraph(1, "one"), fx::text_paragraph(2, "two")}));
    EXPECT_EQ(
        sent_labels(handle_request(
            session,
            R"({"type":"apply","command":{"type":"applyList","blocks":[1,2],"kind":"decimal"}})")),
        (std::vector<std::string>{"1:1.", "2:2."}));
    // A replace-all writes its paragraphs as it rewrites them.
    EXPECT_EQ(sent_labels(handle_request(
                  session, R"({"type":"apply","command":{"type":"findReplace","find":"o",)"
                           R"("replace":"0","matchCase":false,"wholeWord":false,"all":true}})")),
              (std::vector<std::string>{"1:1.", "2:2."}));
    // Undoing the replace-all sends the two paragraphs in reverse order. The helper keeps the
    // order of the reply, so that order is checked too.
    EXPECT_EQ(sent_labels(handle_request(session, R"({"type":"undo"})")),
              (std::vector<std::string>{"2:2.", "1:1."}));
    EXPECT_EQ(sent_labels(handle_request(session, type_text(2, 3, "!"))),
              (std::vector<std::string>{"2:2."}));
    // Splitting at 3, the end of "one", sends block 1 again and inserts a new paragraph, whose
    // requested id -1 becomes 3. The new one takes the label "2.", so paragraph 2 moves to "3."
    // with its text unchanged and is named by id alone.
    EXPECT_EQ(
        sent_labels(handle_request(
            session,
            R"({"type":"apply","command":{"type":"splitParagraph","block":1,"offset":3,"newId":-1}})")),
        (std::vector<std::string>{"1:1.", "3:2.", "2=3."}));
    EXPECT_EQ(sent_labels(handle_request(session, R"({"type":"undo"})")),
              (std::vector<std::string>{"1:1.", "2=2."}));
    // The redone paragraph has id 3 again, not a fresh id, so ids the page already knows stay
    // valid across undo and redo.
    EXPECT_EQ(sent_labels(handle_request(session, R"({"type":"redo"})")),
              (std::vector<std::string>{"1:1.", "3:2.", "2=3."}));
    EXPECT_EQ(sent_labels(handle_request(session, R"({"type":"undo"})")),
              (std::vector<std::string>{"1:1.", "2=2."}));
    // Labels are worked out for the reply only. One stored in a paragraph would go stale as soon
    // as an item before it was inserted or removed.
    for (const model::Block& block : session.state.document.body)
        EXPECT_EQ(std::get<model::Paragraph>(block).listLabel, std::nullopt);
}

TEST(DispatchReplies, ShapePathsClampTheSizeAndFallBackToRect) {
    EditSession session;
    auto shapes = [&](std::string_view queries) {
        return handle_request(session,
                              R"({"type":"shapePaths","queries":)" + std::string(queries) + "}");
    };
    EXPECT_EQ(shapes("[]"), R"({"ok":{"type":"shapePaths","shapes":[]}})");
    const std::string rect = shapes(R"([{"preset":"rect","w":1,"h":1e9}])");
    EXPECT_EQ(rect,
              R"({"ok":{"type":"shapePaths","shapes":[{"paths":[{"d":"M0 0 L1 0 L1 1000000000 L0 )"
              R"(1000000000 Z","fill":true,"stroke":true}],"defaults":{}}]}})");
    // Width 0 is raised to 1, height 5e9 is lowered to 1e9, and the unknown preset is drawn as a
    // rectangle, so the reply has to equal the one above to the byte.
    EXPECT_EQ(shapes(R"([{"preset":"noSuchShape","w":0,"h":5e9}])"), rect);
    const std::string round = shapes(R"([["roundRect",100,50,{"adj":5000}]])");
    // The query sets adj to 5000, yet defaults gives 16667: it reports the preset's own value, not
    // the one passed in.
    EXPECT_NE(round.find(R"("defaults":{"adj":16667},"handles":[)"), std::string::npos) << round;
}

TEST(DispatchReplies, SecretsInRequestsAreNeverQuoted) {
    EditSession session;
    // Each request fails for a different reason: an id of the wrong type, no id, a negative id
    // with the extra member ahead of the type, and an object where openDocx expects another kind
    // of value.
    const std::string replies[] = {
        handle_request(session, R"({"type":"getMedia","id":"x","auth":{"password":"hunter2"}})"),
        handle_request(session, R"({"type":"getMedia","auth":"hunter2"})"),
        handle_request(session, R"({"auth":{"token":"hunter2"},"type":"getMedia","id":-1})"),
        handle_request(session, R"(["openDocx",{"auth":"hunter2"},"x"])"),
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        EXPECT_TRUE(reply.starts_with(R"({"err":{"code":"bad_request")"));
        EXPECT_EQ(reply.find("hunter2\""), std::string::npos);
    }
}

} // namespace
} // namespace fennory::dispatch
