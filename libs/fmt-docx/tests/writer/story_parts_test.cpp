// Notes with their separators, comments with their extension parts and
// people, and headers and footers.

#include "codecs/values.hpp"
#include "writer/story_parts.hpp"
#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;
using fixtures::save;

// Common start of the separator paragraphs. The w:p is left open on purpose: each test adds the
// content it expects and then the end tag.
constexpr std::string_view separator_paragraph =
    "<w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>";

TEST(StoryPartsWriteNotes, SeparatorsThenNotesWithTheirMark) {
    model::Document doc = fixtures::document({paragraph(1)});
    // Note 2 shows where the mark goes: in a run of its own at the start of the first paragraph,
    // ahead of the text. Note 3 has no blocks; it still gets an empty paragraph, since a note
    // needs one, but no mark.
    doc.notes = {{.id = 2,
                  .kind = model::NoteKind::foot,
                  .blocks = {paragraph(2, {fixtures::text_run("n")})}},
                 {.id = 3, .kind = model::NoteKind::foot, .blocks = {}}};
    // Only what the separator shows is replaced: a text run stands where w:continuationSeparator
    // would be. The type and the id 0 remain, so the footnote is still known as the continuation
    // separator.
    doc.separators.footnoteContinuation = model::TextSeparator{"more"};
    doc.nextBlockId = 3;
    EXPECT_EQ(
        save(doc).inside("/word/footnotes.xml", "w:footnotes"),
        std::string("<w:footnote w:type=\"separator\" w:id=\"-1\">") +
            std::string(separator_paragraph) +
            "<w:r><w:separator/></w:r></w:p></w:footnote>"
            "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\">" +
            std::string(separator_paragraph) +
            "<w:r><w:t>more</w:t></w:r></w:p></w:footnote>"
            "<w:footnote w:id=\"2\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
            "<w:footnoteRef/></w:r><w:r><w:t>n</w:t></w:r></w:p></w:footnote>"
            "<w:footnote w:id=\"3\"><w:p/></w:footnote>");
}

// Separator ids read from an earlier file are used again in place of -1 and 0. The first of the
// pair goes to the separator, the second to the continuation.
TEST(StoryPartsWriteNotes, EndnotesUseTheKeptSeparatorIds) {
    model::Document doc = fixtures::document({paragraph(1)});
    doc.notes = {{.id = 2, .kind = model::NoteKind::end, .blocks = {paragraph(2)}}};
    // Empty text is not the same as the default line. It gives a paragraph with no run in it, so
    // nothing is drawn between text and notes.
    doc.separators.endnote = model::TextSeparator{""};
    doc.nextBlockId = 3;
    const auto saved = save(doc, DocxRemainder{.endnote_separator_ids = std::pair{3, 4}});
    // The comparison stops right after the continuation's start tag, as its content and the note
    // itself are not the subject here.
    EXPECT_TRUE(
        saved.inside("/word/endnotes.xml", "w:endnotes")
            .starts_with(
                std::string("<w:endnote w:type=\"separator\" w:id=\"3\">") +
                std::string(separator_paragraph) +
                "</w:p></w:endnote><w:endnote w:type=\"continuationSeparator\" w:id=\"4\">"));
    EXPECT_FALSE(saved.has("/word/footnotes.xml"));
}

// A separator of text is kept though the document has no note of its kind
// (yet); with only line separators no notes part is written.
TEST(StoryPartsWriteNotes, TextSeparatorsWithoutNotesSurviveASave) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop body fill any of the four separators.
        model::NoteSeparator model::NoteSeparators::*slot;
        const char* part;
    };
    const Case cases[] = {
        {"footnote", &model::NoteSeparators::footnote, "/word/footnotes.xml"},
        {"footnote continuation", &model::NoteSeparators::footnoteContinuation,
         "/word/footnotes.xml"},
        {"endnote", &model::NoteSeparators::endnote, "/word/endnotes.xml"},
        {"endnote continuation", &model::NoteSeparators::endnoteContinuation, "/word/endnotes.xml"},
    };
    for (const Case& c : cases) {
        // The empty text matters most: a check for non-empty text would take it for no separator
        // and lose it on saving.
        for (const char* text : {"", "- - -"}) {
            model::Document doc = fixtures::document({paragraph(1)});
            // The dot binds tighter than the .* operator, so this sets the member chosen by the
            // case in doc.separators.
            doc.separators.*c.slot = model::TextSeparator{text};
            doc.nextBlockId = 2;
            EXPECT_TRUE(save(doc).has(c.part)) << c.name;
            const auto read = read_docx(write_docx(doc, {}).value());
            ASSERT_TRUE(read) << c.name;
            // All four separators are compared, so this also shows that the three left alone come
            // back as lines and did not pick up the text.
            EXPECT_TRUE(read->document.separators == doc.separators)
                << c.name << " '" << text << "'";
        }
    }
    const auto lines = save(fixtures::document({paragraph(1)}));
    EXPECT_FALSE(lines.has("/word/footnotes.xml"));
    EXPECT_FALSE(lines.has("/word/endnotes.xml"));
}

TEST(StoryPartsWriteComments, MarksParaIdsExtensionsAndPeople) {
    model::Document doc = fixtures::document({paragraph(1)});
    // A table as the whole content of a comment. The mark and the paragraph id then have to be
    // found inside the cell: paragraph 8 is the first and takes the mark, paragraph 9 the last and
    // takes the id.
    model::Table table{.id = 5, .props = {}, .rows = {}};
    table.props.colWidths = {100};
    table.rows.push_back({.id = 6, .props = {}, .cells = {}});
    table.rows[0].cells.push_back({.id = 7,
                                   .props = {},
                                   .gridSpan = 1,
                                   .vMerge = {},
                                   .blocks = {paragraph(8), paragraph(9)}});
    // Each comment covers different gaps. The first is complete. The second has a date that cannot
    // be read and no initials, and both attributes are left out. The third has no content, an
    // empty author, which is still written, and a parent 77 that does not exist.
    doc.comments = {
        {.id = 4,
         .author = "Ann",
         .initials = "A",
         .date = "2024-05-01T10:00:00Z",
         .content = {paragraph(2, {fixtures::text_run("x")}), paragraph(3)},
         .parent = {},
         .resolved = true},
        {.id = 5,
         .author = "Ann",
         .initials = "",
         .date = "yesterday",
         .content = {table},
         .parent = 4,
         .resolved = false},
        {.id = 6,
         .author = "",
         .initials = "",
         .date = {},
         .content = {},
         .parent = 77,
         .resolved = false},
    };
    // Bob wrote no comment but is known from before, so he must be kept with his provider and user
    // id.
    doc.people = {{.author = "Bob", .providerId = "AD", .userId = "b1"}};
    doc.nextBlockId = 10;
    const auto saved = save(doc);
    // The mark goes to the first paragraph and w14:paraId to the last, because the extension parts
    // name a comment by its last paragraph. A comment without content gets one paragraph that
    // bears both. After the table an empty w:p is added, yet the id stays on the cell's last
    // paragraph.
    EXPECT_EQ(
        saved.inside("/word/comments.xml", "w:comments"),
        "<w:comment w:id=\"4\" w:author=\"Ann\" w:date=\"2024-05-01T10:00:00Z\" w:initials=\"A\">"
        "<w:p><w:r><w:annotationRef/></w:r><w:r><w:t>x</w:t></w:r></w:p>"
        "<w:p w14:paraId=\"10000000\" w14:textId=\"77777777\"></w:p></w:comment>"
        "<w:comment w:id=\"5\" w:author=\"Ann\"><w:tbl><w:tblPr></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"100\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"100\" "
        "w:type=\"dxa\"/>"
        "</w:tcPr><w:p><w:r><w:annotationRef/></w:r></w:p><w:p w14:paraId=\"10000001\" "
        "w14:textId=\"77777777\"></w:p></w:tc></w:tr></w:tbl><w:p/></w:comment>"
        "<w:comment w:id=\"6\" w:author=\"\"><w:p w14:paraId=\"10000002\" w14:textId=\"77777777\">"
        "<w:r><w:annotationRef/></w:r></w:p></w:comment>");
    // Threads are linked by paragraph ids and not by comment ids: the reply names 10000000, the id
    // given to its parent 4. The unknown parent 77 yields no w15:paraIdParent, so that comment
    // stands on its own.
    EXPECT_EQ(
        saved.inside("/word/commentsExtended.xml", "w15:commentsEx"),
        "<w15:commentEx w15:paraId=\"10000000\" w15:done=\"1\"/>"
        "<w15:commentEx w15:paraId=\"10000001\" w15:paraIdParent=\"10000000\" w15:done=\"0\"/>"
        "<w15:commentEx w15:paraId=\"10000002\" w15:done=\"0\"/>");
    // Both ids count up together, one step for each comment. The durable id links this part to
    // commentsExtensible.xml, so the same values must appear there.
    EXPECT_EQ(saved.inside("/word/commentsIds.xml", "w16cid:commentsIds"),
              "<w16cid:commentId w16cid:paraId=\"10000000\" w16cid:durableId=\"30000000\"/>"
              "<w16cid:commentId w16cid:paraId=\"10000001\" w16cid:durableId=\"30000001\"/>"
              "<w16cid:commentId w16cid:paraId=\"10000002\" w16cid:durableId=\"30000002\"/>");
    // Only the first comment has a readable date; the others keep their entry without
    // w16cex:dateUtc.
    EXPECT_EQ(saved.inside("/word/commentsExtensible.xml", "w16cex:commentsExtensible"),
              "<w16cex:commentExtensible w16cex:durableId=\"30000000\" "
              "w16cex:dateUtc=\"2024-05-01T10:00:00Z\"/>"
              "<w16cex:commentExtensible w16cex:durableId=\"30000001\"/>"
              "<w16cex:commentExtensible w16cex:durableId=\"30000002\"/>");
    // Known people come first, then each author who is not yet among them. Ann wrote two comments
    // but is listed once, with the provider None and her name as user id. The empty author gets no
    // entry.
    EXPECT_EQ(
        saved.inside("/word/people.xml", "w15:people"),
        "<w15:person w15:author=\"Bob\"><w15:presenceInfo w15:providerId=\"AD\" w15:userId=\"b1\"/>"
        "</w15:person><w15:person w15:author=\"Ann\"><w15:presenceInfo w15:providerId=\"None\" "
        "w15:userId=\"Ann\"/></w15:person>");
}

TEST(StoryPartsWriteHeadersAndFooters, OnlyPresentSlotsBecomeParts) {
    model::Document doc = fixtures::document({paragraph(1)});
    // The slot is present but holds no blocks. That differs from an absent slot: it becomes a part
    // with one empty paragraph, while the other slots yield neither a part nor a number.
    doc.sections[0].headers.first = model::BlockList{};
    doc.sections[0].titlePage = true;
    const auto saved = save(doc);
    EXPECT_EQ(saved.inside("/word/header1.xml", "w:hdr"), "<w:p/>");
    EXPECT_FALSE(saved.has("/word/header2.xml"));
    // The first free relationship id after the three fixed ones.
    EXPECT_NE(saved.part("/word/document.xml")
                  .find("<w:headerReference w:type=\"first\" r:id=\"rId4\"/>"),
              std::string::npos);
}

TEST(StoryPartsWriteComments, DateTextsAreCheckedBeforeTypedAttributes) {
    const struct Case {
        std::string_view text;
        // This form needs seconds but may lack the time zone, so 2024-05-01T10:00:00 passes and
        // 2024-05-01T10:00Z does not.
        bool date_time;
        // This form may stop after the year, the month, the day or the minutes, but a time must
        // carry a zone. The two texts named above therefore give the opposite answers here.
        bool w3cdtf;
    } cases[] = {
        {"2024-05-01T10:00:00Z", true, true},
        {"2024-05-01T10:00:00.5+02:00", true, true},
        {"2024-05-01T10:00:00", true, false},
        {"2024-05-01T10:00Z", false, true},
        {"2024-05-01", false, true},
        {"2024", false, true},
        {"2024-05-01T10:00:00 Z", false, false},
        {"", false, false},
        {"May 1", false, false},
        // Each field within its range, as the part's readers take it.
        {"2024-13-01T10:00:00Z", false, false},
        {"2024-13", false, false},
        {"2024-00-10", false, false},
        {"2024-04-31", false, false},
        {"2023-02-29", false, false},
        {"2024-02-29T23:59:59Z", true, true},
        {"2000-02-29", false, true},
        {"1900-02-29", false, false},
        {"2024-05-00", false, false},
        {"2024-05-01T24:00:00Z", false, false},
        {"2024-05-01T10:60:00Z", false, false},
        {"2024-05-01T10:00:60Z", false, false},
        {"2024-05-01T10:00:00+15:00", false, false},
        {"2024-05-01T10:00:00-14:00", true, true},
        {"2024-12-31T10:00:00+02:60", false, false},
    };
    // Both checks run on each text, as neither form includes the other. Dates are also checked
    // against the calendar: 2000 is a leap year, being divisible by 400, and 1900 is not. Zone
    // offsets reach 14:00 at most, and a second of 60 is refused.
    for (const auto& c : cases) {
        EXPECT_EQ(is_date_time_text(c.text), c.date_time) << c.text;
        EXPECT_EQ(is_w3cdtf_text(c.text), c.w3cdtf) << c.text;
    }
}

} // namespace
} // namespace fennory::docx
