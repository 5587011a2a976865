// The saved reply names what the source file held and a save over it would
// delete, until a save has been written.

#include "fennory/write/dispatch/handle_request.hpp"

#include <fennory/core.hpp>
#include <fennory/json.hpp>
#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fennory::dispatch {
namespace {

std::string docx_base64(std::string_view body) {
    const std::string document =
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
        std::string(body) + "</w:body></w:document>";
    ooxml::Package package;
    ooxml::put_part_str(
        package, ooxml::part_name_from_str("/word/document.xml").value(),
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        std::vector<std::uint8_t>(document.begin(), document.end()));
    ooxml::add_relationship(
        ooxml::package_relationships_mut(package),
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        "word/document.xml", false);
    return core::base64_encode(ooxml::write_package(package).value());
}

struct Saved {
    bool ok = false;
    bool has_drops = false;
    std::vector<std::string> drops;
};

Saved save(EditSession& session) {
    const std::string reply = handle_request(session, R"({"type":"saveDocx"})");
    auto parsed = json::parse_buffered(reply);
    Saved saved;
    if (!parsed || parsed->root().members().empty() || parsed->root().members()[0].key != "ok")
        return saved;
    saved.ok = true;
    for (const json::Member& member : parsed->root().members()[0].value.members()) {
        if (member.key != "drops") continue;
        saved.has_drops = true;
        for (const json::Value& item : member.value.items())
            saved.drops.emplace_back(item.as_string());
    }
    return saved;
}

void open(EditSession& session, std::string_view body) {
    const std::string reply =
        handle_request(session, R"({"type":"openDocx","name":"a.docx","bytesBase64":")" +
                                    docx_base64(body) + R"("})");
    ASSERT_TRUE(reply.starts_with(R"({"ok":)")) << reply;
}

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

} // namespace
} // namespace fennory::dispatch
