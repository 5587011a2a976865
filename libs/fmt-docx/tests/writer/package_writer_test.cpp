// The parts of a saved package, their names, content types and
// relationships, and the ids several parts share.

#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;
using fixtures::save;

// Common start of the WordprocessingML content types; the tests add the ending, such as
// footer+xml. It is turned into a std::string first because the ending is joined on with a plus
// sign.
constexpr std::string_view wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// A document without notes, comments, headers or footers still gets these six parts. The order is
// checked too, as other tests count on it.
TEST(PackageWriterAssemblesParts, PlainDocumentHasTheFixedParts) {
    const auto saved = save(fixtures::document({paragraph(1, {fixtures::text_run("Hi")})}));
    EXPECT_EQ(saved.part_names(),
              (std::vector<std::string>{"/word/document.xml", "/word/styles.xml",
                                        "/word/settings.xml", "/word/theme/theme1.xml",
                                        "/docProps/core.xml", "/docProps/app.xml"}));
    // These three ids are taken in every document saved by these tests, so the first link, note
    // part or header gets rId4. Targets are relative to the /word/ folder, unlike the part names
    // above, which are absolute.
    EXPECT_EQ(saved.relationships("/word/document.xml"),
              (std::vector<std::string>{"rId1 styles.xml", "rId2 settings.xml",
                                        "rId3 theme/theme1.xml"}));
    EXPECT_EQ(saved.content_type("/word/document.xml"), std::string(wml) + "document.main+xml");
    const auto& package = *saved.package.package_relationships;
    // An assertion rather than an expectation, since the lines below index the first three entries
    // and must not run on a shorter list.
    ASSERT_EQ(package.size(), 3u);
    EXPECT_EQ(package[0].target, "word/document.xml");
    EXPECT_EQ(package[1].target, "docProps/core.xml");
    EXPECT_EQ(package[2].target, "docProps/app.xml");
}

// The flag travels in DocxRemainder, beside the model and not in it. The main part keeps its name
// /word/document.xml; its content type ends in template.main+xml in place of document.main+xml.
TEST(PackageWriterAssemblesParts, TemplateFlagChangesOnlyTheMainContentType) {
    const auto saved = save(fixtures::document(), DocxRemainder{.is_template = true});
    EXPECT_EQ(saved.content_type("/word/document.xml"), std::string(wml) + "template.main+xml");
}

// Relationship ids follow the order in which parts are added: the notes, then the comments with
// their four companion parts, then the header and footer of each section in turn. A change in that
// order renumbers every id after it.
TEST(PackageWriterAssemblesParts, NotesCommentsHeadersAndFootersInTheirOrder) {
    model::Document doc = fixtures::document({paragraph(1)});
    doc.notes = {{.id = 2, .kind = model::NoteKind::foot, .blocks = {paragraph(2)}}};
    doc.comments = {{.id = 0,
                     .author = "Ann",
                     .initials = "A",
                     .date = {},
                     .content = {paragraph(3)},
                     .parent = {},
                     .resolved = false}};
    // The fixture already supplies the first section, so this one becomes sections[1] and its
    // header and footer are numbered 2.
    doc.sections.push_back(model::new_section(2, doc.page));
    doc.sections[0].headers.default_ = model::BlockList{paragraph(4)};
    doc.sections[0].footers.default_ = model::BlockList{paragraph(5)};
    doc.sections[1].headers.default_ = model::BlockList{paragraph(6)};
    doc.sections[1].footers.default_ = model::BlockList{paragraph(7)};
    // The first section needs a paragraph that ends it. The last section has none, since it runs
    // to the end of the body.
    std::get<model::Paragraph>(doc.body[0]).props.sectionEnd = doc.sections[0].id;
    doc.nextBlockId = 8;
    const auto saved = save(doc);
    EXPECT_EQ(saved.relationships("/word/document.xml"),
              (std::vector<std::string>{"rId1 styles.xml", "rId2 settings.xml",
                                        "rId3 theme/theme1.xml", "rId4 footnotes.xml",
                                        "rId5 comments.xml", "rId6 commentsExtended.xml",
                                        "rId7 commentsIds.xml", "rId8 commentsExtensible.xml",
                                        "rId9 people.xml", "rId10 header1.xml", "rId11 footer1.xml",
                                        "rId12 header2.xml", "rId13 footer2.xml"}));
    const auto names = saved.part_names();
    // Cuts off the four fixed parts in front (document, styles, settings, theme) and the two
    // property parts at the end. What is left are the ten parts this document adds.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end() - 2),
              (std::vector<std::string>{"/word/footnotes.xml", "/word/comments.xml",
                                        "/word/commentsExtended.xml", "/word/commentsIds.xml",
                                        "/word/commentsExtensible.xml", "/word/people.xml",
                                        "/word/header1.xml", "/word/footer1.xml",
                                        "/word/header2.xml", "/word/footer2.xml"}));
    // The only note is a footnote and the endnote separators are plain lines, so nothing calls for
    // an endnotes part.
    EXPECT_FALSE(saved.has("/word/endnotes.xml"));
    EXPECT_EQ(saved.content_type("/word/footer2.xml"), std::string(wml) + "footer+xml");
}

// The separators of a notes part use ids -1 and 0 by default, so a note with id 0 cannot keep it.
// It moves to 5, just above the highest note id 4, even though 1 is free.
TEST(PackageWriterAssemblesParts, NoteIdsThatMeetASeparatorIdMove) {
    model::Document doc = fixtures::document(
        {paragraph(1, {model::NoteRef{.id = 0, .kind = model::NoteKind::foot, .props = {}}})});
    doc.notes = {{.id = 0, .kind = model::NoteKind::foot, .blocks = {paragraph(2)}},
                 {.id = 4, .kind = model::NoteKind::foot, .blocks = {paragraph(3)}}};
    doc.nextBlockId = 4;
    const auto saved = save(doc);
    // The reference in the body and the note itself are written in different parts, so both must
    // use the new id. If only one moved, the reference would lead nowhere or to the separator.
    EXPECT_NE(saved.body().find("<w:footnoteReference w:id=\"5\"/>"), std::string::npos)
        << saved.body();
    const std::string notes = saved.part("/word/footnotes.xml");
    EXPECT_NE(notes.find("<w:footnote w:id=\"5\">"), std::string::npos);
    // Note 4 meets no separator id and stays as it is; only the clashing note is renumbered.
    EXPECT_NE(notes.find("<w:footnote w:id=\"4\">"), std::string::npos);
}

// Breaks out of the sections' order would drop a section; the document is
// then written as normalize_sections leaves a copy of it.
TEST(PackageWriterAssemblesParts, SectionsThatDisagreeWithTheBodyAreNormalisedOnACopy) {
    model::Document doc = fixtures::document({paragraph(1), paragraph(2), paragraph(3)});
    doc.sections = {model::new_section(1, doc.page), model::new_section(2, doc.page),
                    model::new_section(3, doc.page)};
    doc.sections[0].kind = model::SectionKind::continuous;
    doc.sections[1].kind = model::SectionKind::evenPage;
    // The body ends section 2 first and section 1 second, while the list holds them as 1, 2, 3.
    // The third section has no paragraph that ends it, as it is the last.
    std::get<model::Paragraph>(doc.body[0]).props.sectionEnd = 2;
    std::get<model::Paragraph>(doc.body[1]).props.sectionEnd = 1;
    doc.nextBlockId = 4;
    // Kept to show that saving leaves the caller's document alone: the reordering happens on a
    // copy inside write_docx.
    const model::Document before = doc;
    const auto bytes = write_docx(doc, {});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(doc == before);
    // The expected sections come from normalize_sections itself, so the test holds the writer to
    // that function and not to a second description of its rules.
    model::Document normalised = doc;
    model::normalize_sections(normalised);
    const auto read = read_docx(*bytes);
    ASSERT_TRUE(read);
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(read->document.sections.size(), normalised.sections.size());
    for (std::size_t i = 0; i < normalised.sections.size(); ++i)
        EXPECT_EQ(read->document.sections[i].kind, normalised.sections[i].kind) << i;
    // Guards the comparison above against passing for nothing. The first section was continuous
    // before; evenPage here proves that the body's order won and section 2 moved to the front.
    EXPECT_EQ(normalised.sections[0].kind, model::SectionKind::evenPage);
}

// No media is added to the document, so the image's id 9 leads nowhere. The save then fails as a
// whole instead of leaving the image out, and the error text carries the missing id.
TEST(PackageWriterAssemblesParts, MissingMediaFailsTheSave) {
    model::Document doc = fixtures::document(
        {paragraph(1, {model::InlineImage{.media = 9, .width = 10, .height = 10}})});
    doc.nextBlockId = 2;
    const auto result = write_docx(doc, {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              DocxError{DocxError::InvalidDocument{"image references missing media 9"}}.text());
}

// This declaration lacks the encoding and standalone attributes that the writer puts in its own
// parts, so a theme that was parsed and written anew would differ from the kept bytes.
TEST(PackageWriterAssemblesParts, KeptThemeIsWrittenBackByteForByte) {
    const std::string theme = "<?xml version=\"1.0\"?><a:theme xmlns:a=\"urn:x\" name=\"Mine\"/>";
    const auto saved =
        save(fixtures::document(),
             DocxRemainder{.theme_xml = std::vector<std::uint8_t>(theme.begin(), theme.end())});
    EXPECT_EQ(saved.part("/word/theme/theme1.xml"), theme);
}

TEST(PackageWriterAssemblesParts, TocBookmarksFollowTheDocumentsBookmarks) {
    // The heading's inlines are the only thing that varies, so the two saves below differ just in
    // whether the document has bookmarks of its own.
    const auto toc_document = [](std::vector<model::Inline> heading) {
        model::Toc toc{.id = 1,
                       .fromLevel = 1,
                       .toLevel = 3,
                       .title = {},
                       .entries = {},
                       .caption = {},
                       .switches = {}};
        // Targets are block ids. Two entries point to the heading, block 2, and must share one
        // bookmark; block 99 does not exist, so the last entry gets none.
        toc.entries = {{.text = "One", .level = 1, .page = 1, .target = 2},
                       {.text = "Again", .level = 1, .page = 1, .target = 2},
                       {.text = "Lost", .level = 1, .page = 1, .target = 99}};
        model::Document doc = fixtures::document({toc, paragraph(2, std::move(heading))});
        doc.nextBlockId = 3;
        return doc;
    };
    // With no bookmark in the document the numbering of w:id starts at 0. The start and end sit
    // together in the otherwise empty heading paragraph.
    EXPECT_NE(save(toc_document({}))
                  .body()
                  .find("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"_Toc000000001\"/><w:bookmarkEnd "
                        "w:id=\"0\"/></w:p>"),
              std::string::npos);
    // The document's own bookmark has id 7, so the contents bookmark takes 8. Bookmark ids must
    // differ within the document, as an end finds its start by id alone.
    const auto marked = save(
        toc_document({model::BookmarkStart{.id = 7, .name = "b"}, model::BookmarkEnd{.id = 7}}));
    EXPECT_NE(marked.body().find("<w:bookmarkStart w:id=\"8\" w:name=\"_Toc000000001\"/>"),
              std::string::npos)
        << marked.body();
    // A second name would mean that the repeated target or the lost one had been given a bookmark
    // too.
    EXPECT_EQ(marked.body().find("_Toc000000002"), std::string::npos);
}

} // namespace
} // namespace fennory::docx
