// The package as a whole: main part, document-level parts, sections with
// headers and footers, dropped parts, and damaged or hostile packages.

#include "reader/docx_fixture.hpp"

#include <cstring>
#include <fennory/docx/writer.hpp>
#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

constexpr std::string_view header_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr std::string_view settings_type =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

// A read that succeeds gives an empty string, so a test expecting an error shows a readable
// difference instead of asking a good result for its error.
std::string error_text(std::span<const std::uint8_t> bytes) {
    const auto read = read_docx(bytes);
    return read ? "" : read.error().text();
}

// The main part is found through the package's officeDocument relationship, not by its name. The
// first package has the right name and content type but no relationship and fails for that alone;
// the second has the relationship and fails one step later, on its content.
TEST(PackageReaderFailsOnlyOnPackageFaults, MissingMainPartAndBody) {
    ooxml::Package empty;
    ooxml::put_part_str(empty, fixtures::part_name("/word/document.xml"), fixtures::main_type,
                        {'<', 'a', '/', '>'});
    EXPECT_EQ(error_text(ooxml::write_package(empty).value()),
              "missing part: officeDocument relationship (word/document.xml)");

    ooxml::Package no_body;
    // The bytes spell <w:document xmlns:w="w"/>: well-formed, with the root of a Word document but
    // no body. The error is therefore Malformed with the part's name, not a parser error and not
    // the message for foreign files.
    ooxml::put_part_str(no_body, fixtures::part_name("/word/document.xml"), fixtures::main_type,
                        {'<', 'w', ':', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't', ' ', 'x',
                         'm', 'l', 'n', 's', ':', 'w', '=', '"', 'w', '"', '/', '>'});
    ooxml::add_relationship(ooxml::package_relationships_mut(no_body),
                            std::string(fixtures::rel_base) + "officeDocument", "word/document.xml",
                            false);
    const auto read = read_docx(ooxml::write_package(no_body).value());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind,
              DocxError::Kind(DocxError::Malformed{"/word/document.xml", "no w:body"}));
}

// What is no Word document says so, in the words the user reads.
TEST(PackageReaderFailsOnlyOnPackageFaults, OtherFilesAreNoWordDocument) {
    // Builds a package with a valid main relationship, so the verdict has to come from what the
    // relationship leads to. Part names start with a slash while the target is relative to the
    // package root, hence substr(1): "/xl/workbook.xml" becomes "xl/workbook.xml".
    const auto package_bytes = [](std::string_view main_name, std::string_view main_xml) {
        ooxml::Package package;
        ooxml::put_part_str(package, fixtures::part_name(main_name), "application/xml",
                            {main_xml.begin(), main_xml.end()});
        ooxml::add_relationship(ooxml::package_relationships_mut(package),
                                std::string(fixtures::rel_base) + "officeDocument",
                                std::string(main_name.substr(1)), false);
        return ooxml::write_package(package).value();
    };
    // A zip of other files: the content types' entry renamed, its length
    // kept, so the archive stays whole.
    auto other_zip = package_bytes("/content.xml", "<office:document-content/>");
    // A zip stores an entry's name twice, before its data and in the central directory, so the
    // loop runs on after the first hit. Both names have 19 characters, which keeps every offset in
    // the archive valid, and the checksum covers the entry's data, not its name. The bound at + 19
    // keeps the compared view inside the buffer.
    for (std::size_t at = 0; at + 19 <= other_zip.size(); ++at)
        if (std::string_view(reinterpret_cast<const char*>(&other_zip[at]), 19) ==
            "[Content_Types].xml")
            std::memcpy(&other_zip[at], "META-INF/manife.xml", 19);
    // Four different faults, from no bytes at all to a proper package of another kind, have to end
    // in the same sentence.
    const struct {
        std::string_view name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"an empty file", {}},
        {"a zip without content types", other_zip},
        {"a workbook",
         package_bytes("/xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/"
                                           "spreadsheetml/2006/main\"><sheets/></workbook>")},
        {"a presentation",
         package_bytes("/ppt/presentation.xml", "<p:presentation xmlns:p=\"p\"/>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_text(c.bytes), "the file is not a Word document") << c.name;
}

// The inputs get further into the reader step by step: cut archives, broken XML in the main part,
// excessive nesting, and last a broken part the reader can do without, which must not fail the
// read.
TEST(PackageReaderFailsOnlyOnPackageFaults, DamagedAndHostileInputGivesAnErrorNotACrash) {
    const auto good = fixtures::PackageBuilder(para(run("a"))).bytes();
    // Each length is a strict prefix of a good package. A zip is opened from the record at its
    // end, so even the prefix that lacks one byte has to be refused.
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, good.size() / 2, good.size() - 1}) {
        const auto read = read_docx(std::span(good).first(size));
        EXPECT_FALSE(read) << size;
    }
    // Garbage XML in a needed part is an XML error naming the part.
    fixtures::PackageBuilder garbage(para(""));
    // The main part is replaced by XML whose elements are never closed. Only the start of the
    // message is compared, since the rest is the parser's own wording.
    garbage.add_part("/word/document.xml", fixtures::main_type, "<w:document><w:body>");
    EXPECT_TRUE(error_text(garbage.bytes()).starts_with("xml error in /word/document.xml: "));
    // Nesting far deeper than anything reads is refused by the parser.
    std::string deep;
    // Each turn opens two elements, so the content lies 200,000 levels deep. All of them are
    // closed again below; otherwise the XML would be faulty for another reason and the depth limit
    // would not be what is tested.
    for (int i = 0; i < 100'000; ++i)
        deep += "<w:sdt><w:sdtContent>";
    for (int i = 0; i < 100'000; ++i)
        deep += "</w:sdtContent></w:sdt>";
    EXPECT_EQ(error_text(fixtures::PackageBuilder(deep).bytes()),
              "malformed /word/document.xml: nesting too deep");
    // Garbage in a part that is only looked at is ignored.
    fixtures::PackageBuilder core(para(""));
    core.add_part("/docProps/core.xml",
                  "application/vnd.openxmlformats-package.core-properties+xml", "<not xml");
    const auto read = read_docx(core.bytes());
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_TRUE(read->warnings.empty());
}

// Depth has two limits. The parser's refuses the whole document, as the previous test shows; the
// reader's own limit on wrappers, reached here with 1000 nested w:ins, only drops the content
// concerned and reads on.
TEST(PackageReaderFailsOnlyOnPackageFaults, WrapperNestingIsBounded) {
    // Within the parser's depth but deeper than any real document wraps.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<w:ins>";
    deep += para(run("x"));
    for (int i = 0; i < 1000; ++i)
        deep += "</w:ins>";
    const auto read = fixtures::read_body(deep + para(run("after")));
    // One warning for the whole nest, not one for each level beyond the limit.
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              std::vector<std::string>{"docx.content.nestingTooDeep"});
    // The paragraph "x" inside the wrappers is gone without leaving an empty block, so "after" is
    // block 0.
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.body, 0)), "after");
}

// The template flag comes from the content type of the main part. The body has no w:sectPr, yet
// the document still gets one section with id 1 and a complete page setup, so code working on
// sections can count on a first one.
TEST(PackageReaderReadsTheDocument, TemplateFlagDefaultSectionAndDroppedParts) {
    fixtures::PackageBuilder builder(
        para(run("a")),
        "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
    builder.add_part("/docProps/custom.xml",
                     "application/vnd.openxmlformats-officedocument.custom-properties+xml", "<x/>");
    builder.add_related("rId1", "fontTable", "/word/fontTable.xml", "application/fontTable+xml",
                        "<x/>");
    builder.add_related("rId2", "webSettings", "/word/webSettings.xml",
                        "application/webSettings+xml", "<x/>");
    const auto read = builder.read();
    EXPECT_TRUE(read.remainder.is_template);
    ASSERT_EQ(read.document.sections.size(), 1u);
    EXPECT_EQ(read.document.sections[0].id, 1u);
    EXPECT_EQ(read.document.page.width, 11906);
    EXPECT_EQ(read.document.page.margins.header, 708);
    // Three extra parts go in, but only custom.xml is reported: the font table and the web
    // settings are left out without a warning. Anyone adding a warning for them would have to
    // change this count.
    ASSERT_EQ(read.warnings.size(), 1u);
    EXPECT_EQ(read.warnings[0].text,
              "part /docProps/custom.xml "
              "(application/vnd.openxmlformats-officedocument.custom-properties+xml) dropped");
    // The builder's default main type is that of an ordinary document, which shows that the flag
    // is not simply set for all.
    EXPECT_FALSE(fixtures::PackageBuilder(para("")).read().remainder.is_template);
}

TEST(PackageReaderReadsTheDocument, AMainPartThatIsAlsoAnotherStoryIsReadAsBoth) {
    // The main part's bytes may go into its tree only when no later read needs them.
    fixtures::PackageBuilder builder(para(run("a")));
    // The target is relative to the main part's folder, so "document.xml" resolves to
    // /word/document.xml, and one part serves as main text and as comments. If the first read
    // emptied the part's bytes, the second would find nothing to parse.
    builder.relate("rId9", "comments", "document.xml");
    auto read = read_docx(builder.bytes());
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read->document.body, 0)), "a");
}

// Values are cleaned on the way in: the spaces around "Ann" go, an empty title counts as no title,
// and "+12" is read as 12. Elements are matched in both parts, core first and app after it.
TEST(PackageReaderReadsTheDocument, DocumentPropertiesFromBothParts) {
    fixtures::PackageBuilder builder(para(""));
    builder.add_part(
        "/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
        R"(<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:creator>  Ann  </dc:creator>)"
        R"(<dc:title></dc:title><cp:revision>3</cp:revision><dc:subject>S</dc:subject></cp:coreProperties>)");
    builder.add_part(
        "/docProps/app.xml",
        "application/vnd.openxmlformats-officedocument.extended-properties+xml",
        R"(<Properties><Pages>+12</Pages><Company>X</Company><revision>-1</revision></Properties>)");
    const auto read = builder.read();
    const auto& p = read.document.properties;
    EXPECT_EQ(p.author, "Ann");
    EXPECT_FALSE(p.title);
    EXPECT_EQ(p.subject, "S");
    EXPECT_EQ(p.pages, 12u);
    EXPECT_EQ(p.company, "X");
    // The core part says 3, then the app part says -1, which is no valid count, and the property
    // ends up unset. Were the parts read the other way round, the 3 would stand.
    EXPECT_FALSE(p.revision) << "a later unreadable value clears an earlier one";
    EXPECT_TRUE(read.warnings.empty());
}

// The part types the dates as W3CDTF, and a save writes no other text
// there: a date of another form is not read, so that it cannot be lost later.
TEST(PackageReaderReadsTheDocument, DatesAreReadOnlyInTheFormThePartHolds) {
    // Kept are a full time in UTC, one with a fraction and an offset, and a bare year and month.
    // Refused are a dot in place of a hyphen, letters in the middle of the time, and a plain word.
    const struct {
        std::string_view text;
        bool kept;
    } cases[] = {
        {"2024-05-01T10:00:00Z", true},
        {"2024-05-01T10:00:00.5+02:00", true},
        {"2024-05", true},
        {"2022-10.06T14:46:00Z", false},
        {"2014-06-21T2lvlJc00Z", false},
        {"yesterday", false},
    };
    // The same text goes into both dates and the title, so each case shows that the check depends
    // on the property and not on the text: "yesterday" is no date, but it is a fine title.
    for (const auto& c : cases) {
        fixtures::PackageBuilder builder(para(""));
        builder.add_part("/docProps/core.xml",
                         "application/vnd.openxmlformats-package.core-properties+xml",
                         R"(<cp:coreProperties xmlns:cp="c" xmlns:dcterms="t"><dcterms:created>)" +
                             std::string(c.text) + "</dcterms:created><dcterms:modified>" +
                             std::string(c.text) + "</dcterms:modified><dc:title>" +
                             std::string(c.text) + "</dc:title></cp:coreProperties>");
        const auto read = builder.read();
        const auto& p = read.document.properties;
        const auto expected = c.kept ? std::optional<std::string>(c.text) : std::nullopt;
        EXPECT_EQ(p.created, expected) << c.text;
        EXPECT_EQ(p.modified, expected) << c.text;
        EXPECT_EQ(p.title, c.text) << "other texts are read as they stand";
        // A save and a second read must give equal properties. A kept date has to come through the
        // writer unchanged, and a refused one has to be absent both times.
        const auto again = read_docx(write_docx(read.document, read.remainder).value());
        ASSERT_TRUE(again) << c.text;
        EXPECT_TRUE(again->document.properties == p) << c.text;
    }
}

// An on/off value that is not recognised, "maybe", counts as on. The separator ids are taken only
// as a pair: the footnotes list -1 and " 0 ", read as {-1, 0} with the spaces ignored, while the
// endnotes list one id and so get none.
TEST(PackageReaderReadsTheDocument, SettingsAreReadAndKept) {
    const std::string settings = fixtures::xml_part(
        "w:settings",
        R"(<w:autoHyphenation w:val="maybe"/><w:hyphenationZone w:val="357"/>)"
        R"(<w:footnotePr><w:footnote w:id="-1"/><w:footnote w:id=" 0 "/></w:footnotePr>)"
        R"(<w:endnotePr><w:pos w:val="sectEnd"/><w:endnote w:id="-1"/></w:endnotePr>)");
    fixtures::PackageBuilder builder(para(""));
    builder.add_related("rId1", "settings", "/word/settings.xml", settings_type, settings);
    const auto read = builder.read();
    EXPECT_TRUE(read.document.settings.autoHyphenation);
    EXPECT_EQ(read.document.settings.hyphenationZone, 357u);
    EXPECT_TRUE(read.document.settings.endnotesAtSectionEnd);
    EXPECT_EQ(read.remainder.footnote_separator_ids,
              (std::pair<std::int32_t, std::int32_t>{-1, 0}));
    EXPECT_FALSE(read.remainder.endnote_separator_ids);
    // Besides the values read from it, the whole part is kept byte for byte, so settings the model
    // has no field for are not lost.
    EXPECT_EQ(read.remainder.settings_xml,
              std::vector<std::uint8_t>(settings.begin(), settings.end()));

    // The same settings, but now the part has a relationship of its own. Both are called rId1
    // without a clash, because ids count per source part, and the last argument of relate names
    // that source.
    fixtures::PackageBuilder related(para(""));
    related.add_related("rId1", "settings", "/word/settings.xml", settings_type, settings);
    related.relate("rId1", "attachedTemplate", "file:///t.dotx", true, "/word/settings.xml");
    const auto with_rels = related.read();
    // A settings part with relationships is neither kept nor read: the hyphenation that was on
    // above is off here. One warning covers the whole part.
    EXPECT_FALSE(with_rels.document.settings.autoHyphenation);
    EXPECT_FALSE(with_rels.remainder.settings_xml);
    EXPECT_EQ(fixtures::warning_codes(with_rels.warnings),
              std::vector<std::string>{"docx.package.settingsRelationships"});
}

// Both sections name the same header part, which has to give each of them its own readable header.
// The last section adds two faults: rId99 has no relationship at all, while rIdM has one whose
// part does not exist.
TEST(PackageReaderReadsTheDocument, HeadersPerSectionAndTheirFaults) {
    const std::string body =
        R"(<w:p><w:pPr><w:sectPr><w:headerReference w:type="default" r:id="rIdH"/></w:sectPr></w:pPr></w:p>)" +
        para(run("b")) +
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH"/><w:headerReference w:type="first" r:id="rId99"/>)"
        R"(<w:footerReference w:type="default" r:id="rIdM"/></w:sectPr>)";
    fixtures::PackageBuilder builder(body);
    builder.add_related("rIdH", "header", "/word/header1.xml", header_type,
                        fixtures::xml_part("w:hdr", para(run("head"))));
    builder.relate("rIdM", "footer", "footer9.xml");
    const auto read = builder.read();
    ASSERT_EQ(read.document.sections.size(), 2u);
    for (const auto& section : read.document.sections) {
        ASSERT_TRUE(section.headers.default_);
        EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(*section.headers.default_, 0)),
                  "head");
    }
    // A reference that leads nowhere leaves its slot unset, not filled with an empty header.
    EXPECT_FALSE(read.document.sections[1].headers.first);
    std::vector<std::string> texts;
    for (const auto& warning : read.warnings)
        texts.push_back(warning.text);
    // The two faults have different texts, and the warnings come in the order of the references in
    // the section.
    EXPECT_EQ(texts, (std::vector<std::string>{"header with dangling relationship rId99 dropped",
                                               "footer part /word/footer9.xml missing; dropped"}));
}

// Of two references to one slot the last that reads counts, and the one it
// replaces takes no block ids: the saved document reads back with the ids
// it had.
TEST(PackageReaderReadsTheDocument, ASlotReferencedTwiceReadsOnlyTheStoryItKeeps) {
    // Header A has two paragraphs and B has one. If A took ids before B replaced it, B would start
    // two ids later than in the saved file, which holds only B, and the second read would give a
    // different document.
    const struct {
        const char* name;
        std::string_view second; // the second reference's relationship
        std::string_view kept;   // the header text read
    } cases[] = {
        {"both read", "rIdB", "B"},
        {"the second dangles", "rId99", "A"},
        {"the second's part is missing", "rIdM", "A"},
    };
    // The first reference always leads to A; only the second varies. A reference that cannot be
    // read must not clear what the first one found, so A stays in the last two cases.
    for (const auto& c : cases) {
        const std::string body = para(run("body")) +
                                 R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdA"/>)"
                                 R"(<w:headerReference w:type="default" r:id=")" +
                                 std::string(c.second) + R"("/></w:sectPr>)";
        fixtures::PackageBuilder builder(body);
        builder.add_related("rIdA", "header", "/word/header1.xml", header_type,
                            fixtures::xml_part("w:hdr", para(run("A")) + para(run("A2"))));
        builder.add_related("rIdB", "header", "/word/header2.xml", header_type,
                            fixtures::xml_part("w:hdr", para(run("B"))));
        // Relates a header whose part is never added. Only the third case refers to it.
        builder.relate("rIdM", "header", "header9.xml");
        const auto read = builder.read();
        ASSERT_TRUE(read.document.sections[0].headers.default_) << c.name;
        const auto& header = *read.document.sections[0].headers.default_;
        EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(header, 0)), c.kept) << c.name;
        const auto again = read_docx(write_docx(read.document, read.remainder).value());
        ASSERT_TRUE(again) << c.name;
        // The comparison takes in the block ids, so a story that is right in its text but numbered
        // differently fails here.
        EXPECT_TRUE(again->document == read.document) << c.name;
    }
}

// An empty header is saved holding one paragraph; that paragraph takes its
// id as the story is read, so the saved document reads back with the ids it
// had.
TEST(PackageReaderReadsTheDocument, AnEmptyStoryTakesItsParagraphIdInOrder) {
    // The empty header comes before a footer with text, and that order is the point. If the
    // header's paragraph appeared only on saving, the footer's paragraph would have an id one
    // lower in the first read than in the second.
    const std::string body = para(run("body")) +
                             R"(<w:sectPr><w:headerReference w:type="default" r:id="rIdH"/>)"
                             R"(<w:footerReference w:type="default" r:id="rIdF"/></w:sectPr>)";
    fixtures::PackageBuilder builder(body);
    builder.add_related("rIdH", "header", "/word/header1.xml", header_type,
                        fixtures::xml_part("w:hdr", ""));
    builder.add_related("rIdF", "footer", "/word/footer1.xml",
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml",
                        fixtures::xml_part("w:ftr", para(run("foot"))));
    const auto read = builder.read();
    ASSERT_TRUE(read.document.sections[0].headers.default_);
    // The paragraph is there after the first read already, before anything has been saved.
    EXPECT_EQ(read.document.sections[0].headers.default_->size(), 1u);
    const auto again = read_docx(write_docx(read.document, read.remainder).value());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->document == read.document);
}

// A story that does not end with a paragraph is saved with one after its
// last block, as the format requires; that paragraph takes its id where the
// saved file has it, so the document reads back with the ids it had, in
// every slot and whatever stories follow it.
TEST(PackageReaderReadsTheDocument, AStoryEndingInATableReadsBackWithItsIds) {
    // Three ways to lack a closing paragraph: the table as the last block of a story, a cell with
    // nothing but its properties, and a cell whose last block is another table.
    const std::string table = R"(<w:tbl><w:tblGrid><w:gridCol w:w="9026"/></w:tblGrid>)"
                              R"(<w:tr><w:tc>)" +
                              para(run("cell")) + R"(</w:tc></w:tr></w:tbl>)";
    const std::string empty_cell = R"(<w:tbl><w:tblGrid><w:gridCol w:w="9026"/></w:tblGrid>)"
                                   R"(<w:tr><w:tc><w:tcPr/></w:tc></w:tr></w:tbl>)";
    const std::string nested = R"(<w:tbl><w:tblGrid><w:gridCol w:w="9026"/></w:tblGrid>)"
                               R"(<w:tr><w:tc>)" +
                               table + R"(</w:tc></w:tr></w:tbl>)";
    const std::string text = para(run("h"));
    // Each case gives the end of the body, then the first, even and default header and the footer.
    // Most put the table in one place only, so that a failure names the slot whose ids have
    // shifted; the plain text in the slots after it would show such a shift.
    const struct {
        const char* name;
        std::string body_end; // after the first section's paragraph
        std::string first, even, default_, footer;
    } cases[] = {
        {"first header", text, table, text, text, text},
        {"even header", text, table + para(""), table, text, text},
        {"default header", text, text, text, table, text},
        {"every header and the footer", text, table, table, table, table},
        {"the body", table, text, text, text, text},
        {"an empty cell", empty_cell + text, text, empty_cell + text, text, text},
        {"a cell ending in a table", nested + text, nested + text, text, text, text},
    };
    for (const auto& c : cases) {
        // The first section has its own headers; the second inherits them.
        const std::string body =
            R"(<w:p><w:pPr><w:sectPr><w:headerReference w:type="first" r:id="rIdA"/>)"
            R"(<w:headerReference w:type="even" r:id="rIdB"/>)"
            R"(<w:headerReference w:type="default" r:id="rIdC"/>)"
            R"(<w:footerReference w:type="default" r:id="rIdF"/><w:titlePg/></w:sectPr></w:pPr>)"
            R"(</w:p>)" +
            c.body_end + R"(<w:sectPr/>)";
        // The four relationships are the same in each case and only the contents of the parts
        // change, so the stories are referenced in the same order throughout.
        fixtures::PackageBuilder builder(body);
        builder.add_related("rIdA", "header", "/word/header1.xml", header_type,
                            fixtures::xml_part("w:hdr", c.first));
        builder.add_related("rIdB", "header", "/word/header2.xml", header_type,
                            fixtures::xml_part("w:hdr", c.even));
        builder.add_related("rIdC", "header", "/word/header3.xml", header_type,
                            fixtures::xml_part("w:hdr", c.default_));
        builder.add_related(
            "rIdF", "footer", "/word/footer1.xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml",
            fixtures::xml_part("w:ftr", c.footer));
        const auto read = builder.read();
        // One section ends at the paragraph holding the references, the other at the end of the
        // body.
        ASSERT_EQ(read.document.sections.size(), 2u) << c.name;
        const auto& headers = read.document.sections[0].headers;
        // Makes sure all three headers were read. Without it, a header missing from both reads
        // would still compare equal below.
        ASSERT_TRUE(headers.first && headers.even && headers.default_) << c.name;
        const auto again = read_docx(write_docx(read.document, read.remainder).value());
        ASSERT_TRUE(again) << c.name;
        // Covers the whole document, including the footer and the cells, which have no check of
        // their own.
        EXPECT_TRUE(again->document == read.document) << c.name;
    }
}

} // namespace
} // namespace fennory::docx
