// Hyperlinks, fields, note references and comment ranges inside paragraphs.

#include "writer/story_writer.hpp"
#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;

// Only the link is set apart from the text; props and style stay empty, so the expected XML has no
// w:rPr in these runs.
model::Run linked(std::string text, model::Hyperlink link) {
    return model::Run{.props = {}, .text = std::move(text), .style = {}, .link = std::move(link)};
}

// Links count as equal for grouping only when the tooltip matches as well as the target. The field
// flag picks the written form: false gives a w:hyperlink element, true a HYPERLINK field made of
// w:fldChar runs.
model::Hyperlink url(std::string target, std::optional<std::string> tooltip = {},
                     bool field = false) {
    return {.target = model::UrlTarget{std::move(target)},
            .tooltip = std::move(tooltip),
            .field = field};
}

// Runs a, b and c carry equal links, so they sit in one w:hyperlink. The bookmark marks carry no
// link yet do not split the group; it closes only when the unlinked run d arrives, which is why
// the bookmark end is still inside.
TEST(LinksWriterGroupsRunsOfOneLink, RunsAndMarksShareAGroupAndARelationship) {
    model::Document doc = fixtures::document(
        {paragraph(1, {linked("a", url("http://x/")), linked("b", url("http://x/")),
                       model::BookmarkStart{.id = 1, .name = "m"}, linked("c", url("http://x/")),
                       model::BookmarkEnd{.id = 1}, fixtures::text_run("d")})});
    doc.nextBlockId = 2;
    const auto saved = fixtures::save(doc);
    EXPECT_EQ(
        saved.body(),
        "<w:p><w:hyperlink r:id=\"rId4\" w:history=\"1\"><w:r><w:t>a</w:t></w:r><w:r><w:t>b</w:t>"
        "</w:r><w:bookmarkStart w:id=\"1\" w:name=\"m\"/><w:r><w:t>c</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"1\"/></w:hyperlink><w:r><w:t>d</w:t></w:r></w:p>");
    // Styles, settings and theme take rId1 to rId3, so one shared link makes four. A relationship
    // for each of the three runs would give six.
    EXPECT_EQ(saved.relationships("/word/document.xml").size(), 4u);
}

TEST(LinksWriterGroupsRunsOfOneLink, Cases) {
    // Bodies are compared whole. Two cases show that relationships are not looked up by URL: links
    // to the same address that are parted by a tooltip or a break get rId4 and rId5. A bookmark
    // target needs no relationship at all and is written as w:anchor.
    const struct Case {
        std::string_view name;
        std::vector<model::Inline> inlines;
        std::string_view xml;
    } cases[] = {
        {"different tooltips give two links",
         {linked("a", url("http://x/", "one")), linked("b", url("http://x/", "two"))},
         "<w:p><w:hyperlink r:id=\"rId4\" w:tooltip=\"one\" w:history=\"1\"><w:r><w:t>a</w:t></w:r>"
         "</w:hyperlink><w:hyperlink r:id=\"rId5\" w:tooltip=\"two\" "
         "w:history=\"1\"><w:r><w:t>b</w:t>"
         "</w:r></w:hyperlink></w:p>"},
        {"anchor without relationship",
         {linked("a", {.target = model::BookmarkTarget{"Top"}, .tooltip = {}, .field = false})},
         "<w:p><w:hyperlink w:anchor=\"Top\" "
         "w:history=\"1\"><w:r><w:t>a</w:t></w:r></w:hyperlink></w:p>"},
        {"field form of an anchor with a quoted tooltip",
         {linked("a",
                 {.target = model::BookmarkTarget{"Top"}, .tooltip = "say \"hi\"", .field = true})},
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
         "xml:space=\"preserve\">"
         " HYPERLINK \\l \"Top\" \\o \"say \\\"hi\\\"\" </w:instrText></w:r><w:r><w:fldChar "
         "w:fldCharType=\"separate\"/></w:r><w:r><w:t>a</w:t></w:r><w:r><w:fldChar "
         "w:fldCharType=\"end\"/></w:r></w:p>"},
        {"a break closes the link",
         {linked("a", url("http://x/")), model::BreakKind::line, linked("b", url("http://x/"))},
         "<w:p><w:hyperlink r:id=\"rId4\" w:history=\"1\"><w:r><w:t>a</w:t></w:r></w:hyperlink>"
         "<w:r><w:br/></w:r><w:hyperlink r:id=\"rId5\" w:history=\"1\"><w:r><w:t>b</w:t></w:r>"
         "</w:hyperlink></w:p>"},
        {"locked PAGE field",
         {model::Field{.kind = model::field::Page{}, .cached = "3", .props = {}, .locked = true}},
         "<w:p><w:fldSimple w:instr=\" PAGE \" "
         "w:fldLock=\"1\"><w:r><w:t>3</w:t></w:r></w:fldSimple></w:p>"},
        {"empty field",
         {model::Field{
             .kind = model::field::NumPages{}, .cached = "", .props = {}, .locked = false}},
         "<w:p><w:fldSimple w:instr=\" NUMPAGES \"></w:fldSimple></w:p>"},
        {"field argument ending in a backslash",
         {model::Field{.kind = model::field::DocProperty{.name = "a b\\"},
                       .cached = "",
                       .props = {},
                       .locked = false}},
         "<w:p><w:fldSimple w:instr=\" DOCPROPERTY &quot;a b\\\\&quot; \"></w:fldSimple></w:p>"},
    };
    for (const auto& c : cases) {
        // A new document for each case makes the link relationships start again at rId4, so cases
        // can be added or reordered freely.
        model::Document doc = fixtures::document({paragraph(1, c.inlines)});
        doc.nextBlockId = 2;
        EXPECT_EQ(fixtures::save(doc).body(), c.xml) << c.name;
    }
}

// Without a subject the address gets no question mark. With one, the subject is percent-encoded
// byte by byte: the space becomes %20, not a plus sign, and the two UTF-8 bytes C3 A9 of one
// letter become %C3%A9.
TEST(LinksWriterGroupsRunsOfOneLink, EmailTargetsEncodeTheirSubject) {
    const model::EmailTarget plain{.address = "a@b.c", .subject = std::nullopt};
    const model::EmailTarget subject{.address = "a@b.c", .subject = "Hi there \xC3\xA9"};
    EXPECT_EQ(model::link_target_text(plain), "mailto:a@b.c");
    EXPECT_EQ(model::link_target_text(subject), "mailto:a@b.c?subject=Hi%20there%20%C3%A9");
    // The input is the four characters a, quote, b, backslash. The quote and the backslash each
    // gain a backslash before the whole is put in quotes. If the last backslash were left single,
    // it would escape the closing quote and the argument would run on.
    EXPECT_EQ(quote_field_argument("a\"b\\"), "\"a\\\"b\\\\\"");
}

// A reference is written only if a note with the same id and the same kind exists.
TEST(LinksWriterWritesNotesAndComments, NoteReferencesNeedTheirNote) {
    model::Document doc = fixtures::document(
        {paragraph(1, {model::NoteRef{.id = 5, .kind = model::NoteKind::foot, .props = {}},
                       model::NoteRef{.id = 6, .kind = model::NoteKind::foot, .props = {}}})});
    // Note 6 does exist, but as an endnote, while the body refers to it as a footnote. A lookup by
    // id alone would keep that reference and point into a footnotes part that has no such note.
    doc.notes = {{.id = 5, .kind = model::NoteKind::foot, .blocks = {paragraph(2)}},
                 {.id = 6, .kind = model::NoteKind::end, .blocks = {paragraph(3)}}};
    doc.nextBlockId = 4;
    const auto saved = fixtures::save(doc);
    // The endnote reference to a footnote is dropped; the mark is raised as
    // no reference style exists.
    EXPECT_EQ(saved.body(), "<w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                            "<w:footnoteReference w:id=\"5\"/></w:r></w:p>");
}

// The model marks only the top comment of a thread in the text. The writer repeats the range for
// each reply at the same place, so replies 2 and 3 get starts, ends and references though the
// paragraph names only comment 1.
TEST(LinksWriterWritesNotesAndComments, CommentThreadsAreMarkedThroughTheirTopComment) {
    model::Document doc = fixtures::document({paragraph(
        1, {model::CommentStart{.id = 1}, fixtures::text_run("x"), model::CommentEnd{.id = 1}})});
    // The block argument gives each comment a paragraph id of its own. Block ids are shared by the
    // body and the comments: the body uses 1, the comments 2 to 4, and so the next free id is 5.
    const auto comment = [](std::uint32_t id, std::optional<std::uint32_t> parent,
                            std::uint64_t block) {
        return model::Comment{.id = id,
                              .author = "A",
                              .initials = "",
                              .date = {},
                              .content = {paragraph(block)},
                              .parent = parent,
                              .resolved = false};
    };
    doc.comments = {comment(1, {}, 2), comment(2, 1, 3), comment(3, 1, 4)};
    doc.nextBlockId = 5;
    const auto saved = fixtures::save(doc);
    // The starts come together before the text. After it, each comment's end is followed directly
    // by its own reference run before the next comment's end, in the order 1, 2, 3.
    EXPECT_EQ(saved.body(),
              "<w:p><w:commentRangeStart w:id=\"1\"/><w:commentRangeStart w:id=\"2\"/>"
              "<w:commentRangeStart w:id=\"3\"/><w:r><w:t>x</w:t></w:r>"
              "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r>"
              "<w:commentRangeEnd w:id=\"2\"/><w:r><w:commentReference w:id=\"2\"/></w:r>"
              "<w:commentRangeEnd w:id=\"3\"/><w:r><w:commentReference w:id=\"3\"/></w:r></w:p>");
}

} // namespace
} // namespace fennory::docx
