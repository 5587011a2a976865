// The saved reply names what the source file held and a save over it would
// delete, until a save has been written.

#include "fennory/write/dispatch/handle_request.hpp"
#include "support/fixtures.hpp"

#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fennory::dispatch {
namespace {

// What a save reply held, copied out so that it outlives the parsed JSON. `has_drops` tells a
// missing `drops` key from an empty list, which `drops` alone cannot show.
struct Saved {
    bool ok = false;
    bool has_drops = false;
    std::vector<std::string> drops;
    std::string bytes_base64;
    std::string error;
};

// Saves through the request text and unpacks the reply, whose first member is named `ok` on
// success. With another reply `ok` stays false and `error` keeps the whole text for the failure
// message.
Saved save(EditSession& session) {
    const std::string reply = handle_request(session, R"({"type":"saveDocx"})");
    auto parsed = json::parse_buffered(reply);
    Saved saved;
    // The checks run left to right, so members()[0] is not read on a reply that failed to parse or
    // has no members.
    if (!parsed || parsed->root().members().empty() || parsed->root().members()[0].key != "ok") {
        saved.error = reply;
        return saved;
    }
    saved.ok = true;
    for (const json::Member& member : parsed->root().members()[0].value.members()) {
        if (member.key == "bytesBase64") saved.bytes_base64 = member.value.as_string();
        if (member.key != "drops") continue;
        saved.has_drops = true;
        for (const json::Value& item : member.value.items())
            saved.drops.emplace_back(item.as_string());
    }
    return saved;
}

// Wraps `body` in a docx and opens it. The base64 text goes between the quotes unescaped, which
// works because its alphabet has no quote or backslash. A failed ASSERT leaves just this helper;
// the calling test runs on.
void open(EditSession& session, std::string_view body) {
    const std::string reply =
        handle_request(session, R"({"type":"openDocx","name":"a.docx","bytesBase64":")" +
                                    write::fixtures::docx_base64(body) + R"("})");
    ASSERT_TRUE(reply.starts_with(R"({"ok":)")) << reply;
}

// The body holds a `w:pict`, which is content, and a `w:foo` in run properties, which is
// formatting; one drop is expected, for the picture. Saving twice gives the same list, and
// markSaved is what tells the session that the bytes were written and ends the naming.
TEST(SaveNamesWhatItDrops, UntilASaveIsWritten) {
    EditSession session;
    open(
        session,
        R"(<w:p><w:r><w:pict/><w:t>a</w:t></w:r></w:p><w:p><w:r><w:rPr><w:foo/></w:rPr></w:r></w:p>)");
    const Saved first = save(session);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.drops, std::vector<std::string>{"VML pictures and embedded objects dropped"})
        << "content only, not formatting read approximately";
    EXPECT_EQ(save(session).drops, first.drops) << "a save not written yet changes nothing";

    const std::string marked = handle_request(session, R"({"type":"markSaved","name":"a.docx"})");
    ASSERT_TRUE(marked.starts_with(R"({"ok":)")) << marked;
    const Saved after = save(session);
    ASSERT_TRUE(after.ok);
    EXPECT_FALSE(after.has_drops) << "the file written lacks the content already";
}

TEST(SaveNamesWhatItDrops, NothingForADocumentThatLostNothing) {
    EditSession fresh;
    const Saved untitled = save(fresh);
    ASSERT_TRUE(untitled.ok);
    EXPECT_FALSE(untitled.has_drops) << "the key is left out, as before";

    EditSession opened;
    open(opened, "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
    const Saved plain = save(opened);
    ASSERT_TRUE(plain.ok);
    EXPECT_FALSE(plain.has_drops);
}

// Restores the window's own snapshot with `docx` in place of what its
// source file kept.
void restore_with_kept(EditSession& session, std::string_view docx) {
    const std::string reply = handle_request(session, R"({"type":"recoverySnapshot"})");
    auto parsed = json::parse_buffered(reply);
    ASSERT_TRUE(parsed) << reply;
    // The snapshot's JSON text is found by position, as the second member of the `ok` object.
    std::string text(parsed->root().members()[0].value.members()[1].value.as_string());
    // Searching from the end finds the snapshot's own `docx` member even if the same characters
    // occur earlier. The cut takes everything from there on, closing brace included, so `docx` has
    // to be the last member, and the append below puts the brace back.
    const std::size_t kept = text.rfind(R"(,"docx":)");
    ASSERT_NE(kept, std::string::npos) << text;
    text.resize(kept);
    text.append(R"(,"docx":)").append(docx).append("}");
    std::string request = R"({"type":"restoreRecovery","json":)";
    json::write_string(request, text);
    const std::string restored = handle_request(session, request + "}");
    ASSERT_TRUE(restored.starts_with(R"({"ok":)")) << restored;
}

TEST(SaveNamesWhatItDrops, KeptPartsOfARecoveryThatNoPackageHolds) {
    // A custom part the source kept, led to from the main part.
    const std::string kept_part = R"({"name":"/custom/a.xml","contentType":"application/xml",)"
                                  R"("bytes":"PGEvPg=="})";
    const auto dropped = [](std::string name) {
        return "part " + name + " (application/xml) dropped";
    };
    const struct {
        std::string_view name; // as JSON text
        std::string drop;
    } cases[] = {
        {"/[Content_Types].xml", dropped("/[Content_Types].xml")},
        {"/[content_types].xml", dropped("/[content_types].xml")},
        {"/_rels/.rels", dropped("/_rels/.rels")},
        {"/word/_rels/document.xml.rels", dropped("/word/_rels/document.xml.rels")},
        {"", dropped("")},
        {"/", dropped("/")},
        {"../x", dropped("../x")},
        {"/a/../../x", dropped("/a/../../x")},
        {"/a\\u0000b.xml", dropped(std::string("/a\0b.xml", 8))},
        {"/a\\tb.xml", dropped("/a\tb.xml")},
        {"/custom/A.XML", dropped("/custom/A.XML")}, // a second /custom/a.xml
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession session;
        open(session, "<w:p><w:r><w:t>a</w:t></w:r></w:p>");
        const std::string bad = R"({"name":")" + std::string(c.name) +
                                R"(","contentType":"application/xml","bytes":"PGEvPg=="})";
        // The kept part and the bad one go in side by side, with a relationship from the main part
        // to each.
        const std::string docx =
            R"({"keptParts":[)" + kept_part + "," + bad +
            R"(],"keptMainRelationships":[{"id":"rId1","type":"http://example.com/custom",)"
            R"("target":"/custom/a.xml"},{"id":"rId2","type":"http://example.com/other","target":")" +
            std::string(c.name) + R"("}]})";
        restore_with_kept(session, docx);
        const Saved saved = save(session);
        ASSERT_TRUE(saved.ok) << saved.error;
        // Exactly one entry: the relationship to the bad part brings no drop of its own, and the
        // good part is not listed. In the last case the names differ in letter case alone and
        // count as the same part, so the second one is dropped.
        EXPECT_EQ(saved.drops, std::vector<std::string>{c.drop});
        const auto bytes = core::base64_decode(saved.bytes_base64);
        ASSERT_TRUE(bytes);
        const auto package = ooxml::read_package(*bytes);
        ASSERT_TRUE(package) << package.error().text();
        const ooxml::Part* custom =
            ooxml::find_part(*package, *ooxml::part_name_from_str("/custom/a.xml"));
        ASSERT_NE(custom, nullptr) << "what a package holds is kept";
        EXPECT_EQ(std::string(custom->data.begin(), custom->data.end()), "<a/>");
        // A new session opens the saved bytes, to show that the package still reads as a document.
        EditSession reopened;
        const std::string reply =
            handle_request(reopened, R"({"type":"openDocx","name":"b.docx","bytesBase64":")" +
                                         saved.bytes_base64 + R"("})");
        EXPECT_TRUE(reply.starts_with(R"({"ok":)")) << reply.substr(0, 200);
    }
}

TEST(SaveNamesWhatItDrops, NothingForMediaOfATypeNoPackageDeclares) {
    // Loaded or restored, such media takes the type a read would give it,
    // and the document saves.
    const struct {
        std::string_view type;
        // The type expected in the document: parameters after `;` are cut off, while a type that
        // lacks the `/` or the part after it, or has a zero character, becomes
        // application/octet-stream.
        std::string_view mended;
    } cases[] = {
        {"png", "application/octet-stream"},
        {"image/png; x=1", "image/png"},
        {"image/", "application/octet-stream"},
        {"image/p\\u0000ng", "application/octet-stream"},
        {"image/png", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string document =
            R"({"body":[{"kind":"paragraph","value":{"id":1,"inlines":[{"kind":"image",)"
            R"("value":{"media":1,"width":10,"height":10}}]}}],"media":[{"id":1,"contentType":")" +
            std::string(c.type) + R"(","data":"AAAA"}]})";
        EditSession loaded;
        ASSERT_EQ(
            handle_request(loaded, R"({"type":"load","document":)" + document + "}").substr(0, 6),
            R"({"ok":)");
        EditSession restored;
        // `load` takes the document as a JSON object, restoreRecovery takes the same text as an
        // escaped string. This text has no `docx` member, and restoring is still expected to
        // succeed.
        std::string request = R"({"type":"restoreRecovery","json":)";
        json::write_string(request, document);
        ASSERT_EQ(handle_request(restored, request + "}").substr(0, 6), R"({"ok":)");
        for (EditSession* session : {&loaded, &restored}) {
            // The type is already mended in the session's document, before a save is asked for.
            EXPECT_EQ(core::media_get(session->state.document.media, 1)->contentType, c.mended);
            const Saved saved = save(*session);
            EXPECT_TRUE(saved.ok) << saved.error;
        }
    }
}

} // namespace
} // namespace fennory::dispatch
