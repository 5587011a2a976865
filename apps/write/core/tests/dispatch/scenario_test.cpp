// Whole editing sessions driven through handle_request alone, on real
// documents, as the page drives them.

#include "fennory/write/dispatch/handle_request.hpp"
#include "support/harness.hpp"

#include <fennory/testing/corpus.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

namespace fennory::dispatch {
namespace {

// Binary mode keeps the bytes as they are, and stream buffer iterators do not skip white space. A
// file that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string base64_of(std::string_view bytes) {
    return core::base64_encode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The first member of the "ok" reply named `key`; the test fails on an error reply.
std::string reply_string(const std::string& reply, std::string_view key) {
    // EXPECT and not ASSERT, since a gtest ASSERT needs a function that returns void. After a
    // failure the helper returns an empty string and the caller goes on.
    auto parsed = json::parse_buffered(reply);
    EXPECT_TRUE(parsed) << reply.substr(0, 200);
    if (!parsed) return {};
    const json::Member& top = parsed->root().members()[0];
    EXPECT_EQ(top.key, "ok") << reply.substr(0, 200);
    for (const json::Member& member : top.value.members())
        if (member.key == key) return std::string(member.value.as_string());
    ADD_FAILURE() << "no " << key << " in " << reply.substr(0, 200);
    return {};
}

// Both values go through write_string, so a file name with quotes or backslashes still gives valid
// JSON.
std::string open_request(std::string_view base64, std::string_view name) {
    std::string request = R"({"type":"openDocx","bytesBase64":)";
    json::write_string(request, base64);
    request += R"(,"name":)";
    json::write_string(request, name);
    return request + "}";
}

// Looks at the top level of the body alone: a paragraph inside another kind of block is not found,
// and a body without one gives null. The pointer leads into the document, so the tests ask again
// after an edit instead of keeping it.
const model::Paragraph* first_paragraph(const model::Document& document) {
    for (const auto& block : document.body)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block)) return paragraph;
    return nullptr;
}

std::string text_of(const model::Paragraph& paragraph) {
    std::string text;
    model::append_paragraph_text(paragraph, text);
    return text;
}

// Takes one document at a time through typing, undo, redo, saving, reopening and marking as saved.
// The steps share one session, and each relies on the state left by those before it.
TEST(DispatchScenario, TypeUndoRedoSaveAndReopenACorpusDocument) {
    const auto documents = testing::corpus_documents();
    if (documents.empty()) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    int opened_count = 0;
    for (const auto& path : documents) {
        // The count goes up before the check, so 12 documents are run and the 13th ends the loop.
        if (++opened_count > 12) break;
        SCOPED_TRACE(path.filename().string());
        EditSession session;
        const std::string opened = handle_request(
            session, open_request(base64_of(read_file(path)), path.filename().string()));
        ASSERT_TRUE(opened.starts_with(R"({"ok":{"type":"opened","doc":{"body":[)"))
            << opened.substr(0, 300);
        EXPECT_TRUE(opened.ends_with(R"("canUndo":false,"canRedo":false,"dirty":false}}})"));
        const model::Paragraph* paragraph = first_paragraph(session.state.document);
        ASSERT_NE(paragraph, nullptr);
        // Id, text and length are copied here because the edits below change the paragraph itself.
        const std::uint64_t id = paragraph->id;
        const std::string original = text_of(*paragraph);
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(*paragraph));

        // Each `x` goes directly after the last, at offsets from length to length + 49, as typing
        // at the paragraph's end does.
        for (std::uint32_t i = 0; i < 50; ++i) {
            const std::string reply = handle_request(
                session, R"({"type":"apply","command":{"type":"insertText","block":)" +
                             std::to_string(id) + R"(,"offset":)" + std::to_string(length + i) +
                             R"(,"text":"x"}})");
            ASSERT_TRUE(reply.starts_with(R"({"ok":{"type":"patch")")) << reply.substr(0, 300);
        }
        // The 50 adjacent inserts merge into one undo group of size 50, so the single undo below
        // takes them all back.
        EXPECT_EQ(session.state.undo_groups.undo_sizes, (std::vector<std::uint64_t>{50}));
        const std::string typed = original + std::string(50, 'x');
        EXPECT_EQ(text_of(*first_paragraph(session.state.document)), typed);

        const std::string undone = handle_request(session, R"({"type":"undo"})");
        // Back at the state that was opened, the document counts as unchanged again.
        EXPECT_TRUE(undone.ends_with(R"("canUndo":false,"canRedo":true,"dirty":false}}})"))
            << undone.substr(0, 200);
        EXPECT_EQ(text_of(*first_paragraph(session.state.document)), original);
        const std::string redone = handle_request(session, R"(["redo"])");
        EXPECT_TRUE(redone.ends_with(R"("canUndo":true,"canRedo":false,"dirty":true}}})"))
            << redone.substr(0, 200);
        // Undo and redo raise the revision instead of turning it back: 151 fits a revision of 1
        // after opening, then 50 inserts, 50 taken back and 50 redone.
        EXPECT_EQ(session.revision, 151u);

        const std::string saved = handle_request(session, R"({"type":"saveDocx","user":"Tester"})");
        EXPECT_TRUE(session.dirty()) << "saving alone does not mark the document saved";
        const std::string bytes = reply_string(saved, "bytesBase64");
        // The suggestion keeps the stem of the opened file's name and ends in .docx, whatever the
        // extension was.
        EXPECT_EQ(reply_string(saved, "suggestedName"),
                  path.filename().replace_extension(".docx").string());

        EditSession again;
        const std::string reopened = handle_request(again, open_request(bytes, "saved.docx"));
        ASSERT_TRUE(reopened.starts_with(R"({"ok":{"type":"opened")")) << reopened.substr(0, 300);
        EXPECT_EQ(text_of(*first_paragraph(again.state.document)), typed);
        EXPECT_EQ(again.state.document.properties.lastModifiedBy, "Tester");

        // Without a name in the request, markSaved keeps the one given on opening. Neither saving
        // nor marking moves the revision past 151.
        EXPECT_EQ(handle_request(session, R"({"type":"markSaved"})"),
                  R"({"ok":{"type":"documentState","dirty":false,"revision":151,"name":)" +
                      json::write_json(path.filename().string()) + "}}");
        ASSERT_TRUE(handle_request(session, R"({"type":"undo"})").starts_with(R"({"ok")"));
        // The same undo that cleared `dirty` before now sets it, because the saved state is the
        // typed text and no longer the opened one.
        EXPECT_TRUE(session.dirty());
    }
}

// What a saveDocx writes: its package's parts by name with their bytes
// (the core properties, stamped with the time of the save, left out), and
// the reply's "drops", what the save asks about.
struct SavedPackage {
    // Sorted by part name, so differences between two packages come out in a fixed order.
    std::map<std::string, std::vector<std::uint8_t>> parts;
    std::vector<std::string> drops;
    bool operator==(const SavedPackage&) const = default;
};

// Saves, decodes the bytes and reads the package back. If the bytes do not decode or the package
// does not read, the test is marked failed and the result comes back empty.
SavedPackage save_package(EditSession& session) {
    const std::string saved = handle_request(session, R"({"type":"saveDocx"})");
    SavedPackage result;
    auto bytes = core::base64_decode(reply_string(saved, "bytesBase64"));
    EXPECT_TRUE(bytes);
    if (!bytes) return result;
    auto package = ooxml::read_package(*bytes);
    EXPECT_TRUE(package) << package.error().text();
    if (!package) return result;
    for (const ooxml::Part& part : package->parts)
        if (part.name.str() != "/docProps/core.xml")
            result.parts.emplace(part.name.str(), part.data);
    // The reply is parsed again because reply_string gives back a single string and `drops` is a
    // list. Without the key the list stays empty.
    auto parsed = json::parse_buffered(saved);
    for (const json::Member& member : parsed->root().members()[0].value.members())
        if (member.key == "drops")
            for (const json::Value& item : member.value.items())
                result.drops.emplace_back(item.as_string());
    return result;
}

// Restores a snapshot into a second session and compares twice: first the document's content, then
// the packages both sessions save, where differences in what the source file kept would show.
TEST(DispatchScenario, RecoverySnapshotsOfCorpusDocumentsRestoreEqualDocuments) {
    const auto documents = testing::corpus_documents();
    if (documents.empty()) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    for (const auto& path : documents) {
        SCOPED_TRACE(path.filename().string());
        EditSession session;
        const std::string opened =
            handle_request(session, open_request(base64_of(read_file(path)), "a.docx"));
        ASSERT_TRUE(opened.starts_with(R"({"ok")")) << opened.substr(0, 300);
        const std::string snapshot = handle_request(session, R"({"type":"recoverySnapshot"})");
        std::string restore = R"({"type":"restoreRecovery","json":)";
        json::write_string(restore, reply_string(snapshot, "json"));
        restore += "}";
        EditSession restored;
        const std::string reply = handle_request(restored, restore);
        ASSERT_TRUE(reply.starts_with(R"({"ok":{"type":"document")")) << reply.substr(0, 300);
        EXPECT_TRUE(write::fixtures::same_content(restored.state.document, session.state.document));
        // It saves what the open document saves: its theme, settings and
        // kept parts, and asks about the same losses.
        const SavedPackage open = save_package(session);
        const SavedPackage recovered = save_package(restored);
        EXPECT_EQ(recovered.drops, open.drops);
        std::vector<std::string> differing;
        // Names are gathered instead of stopping at the first, so one failure shows each part that
        // is missing or has other bytes.
        for (const auto& [name, bytes] : open.parts)
            if (const auto same = recovered.parts.find(name);
                same == recovered.parts.end() || same->second != bytes)
                differing.push_back(name);
        EXPECT_EQ(differing, std::vector<std::string>{});
        // The loop walks the open document's parts, so an extra part in the recovered package
        // shows up in this count alone.
        EXPECT_EQ(recovered.parts.size(), open.parts.size());
    }
}

TEST(DispatchScenario, RepliesThatShowTheDocumentNameItsThemeFonts) {
    const auto path = testing::corpus_dir() / "pydocx-having-images.docx";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    // Its theme sets Cambria for the body and Calibri for headings, and
    // leaves the other slots empty.
    const std::string fonts = R"("themeFonts":{"majorLatin":"Calibri","minorLatin":"Cambria"})";
    EditSession session;
    const std::string opened =
        handle_request(session, open_request(base64_of(read_file(path)), "a.docx"));
    // The search text includes what stands on both sides, so the place is checked too: directly
    // after an array of objects and before `themeColors`. Font slots that the theme leaves empty
    // have no member.
    EXPECT_NE(opened.find(R"(}],)" + fonts + R"(,"themeColors":)"), std::string::npos)
        << opened.substr(opened.find("\"warnings\""), 200);
    EXPECT_NE(
        handle_request(session, R"({"type":"getDocument"})").find(fonts + R"(,"themeColors":)"),
        std::string::npos);
    // A document that is not read from a file has the built-in theme.
    EditSession fresh;
    // For the built-in theme neither key is sent, so whoever reads the reply has to take their
    // absence as that theme.
    const std::string made = handle_request(fresh, R"({"type":"newDocument"})");
    EXPECT_EQ(made.find("themeFonts"), std::string::npos);
    EXPECT_EQ(made.find("themeColors"), std::string::npos);
}

// Twelve colours are expected in this order, with `envelope` directly after them. The check is on
// the reply's text, so a change in member order fails it as a wrong colour does.
TEST(DispatchScenario, RepliesThatShowTheDocumentNameItsThemeColors) {
    const auto path = testing::corpus_dir() / "pandoc-anchor_header_after_anchor.docx";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << testing::corpus_dir();
    // A newer theme than the built-in one: its headings' accent is 156082.
    const std::string colors =
        R"("themeColors":{"dark1":"000000","light1":"FFFFFF","dark2":"0E2841","light2":"E8E8E8",)"
        R"("accent1":"156082","accent2":"E97132","accent3":"196B24","accent4":"0F9ED5",)"
        R"("accent5":"A02B93","accent6":"4EA72E","hyperlink":"467886","followedHyperlink":"96607D"},)"
        R"("envelope":)";
    EditSession session;
    const std::string opened =
        handle_request(session, open_request(base64_of(read_file(path)), "a.docx"));
    EXPECT_NE(opened.find(colors), std::string::npos)
        << opened.substr(opened.find("\"themeFonts\""), 400);
    EXPECT_NE(handle_request(session, R"({"type":"getDocument"})").find(colors), std::string::npos);
}

} // namespace
} // namespace fennory::dispatch
