// A save keeps what the model does not hold but nothing it holds refers to
// (the document's own theme with its pictures, a glossary, custom XML,
// custom properties), and keeps through a reopen what the reader now reads:
// people, custom note marks with their own text, rows' empty grid columns and the sections a
// table of contents holds.

#include "reader/docx_fixture.hpp"
#include "writer/writer_fixtures.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// The two pictures share the PNG signature and differ only in the words after it, so a comparison
// of stored bytes tells which of them a part name or a relationship leads to. Neither needs to be
// an image that decodes.
constexpr std::string_view theme_png = "\x89PNG\r\n\x1a\ntheme picture";
constexpr std::string_view body_png = "\x89PNG\r\n\x1a\nbody picture";

// Gives a run holding an inline drawing whose blip points at the relationship id passed in. The
// caller has to add that relationship itself if the picture is to be found: source_package() does
// so for "rIdPic", while the table of contents case with "rId99" adds none, because there the
// picture is expected to be dropped.
std::string picture_run(std::string_view rid) {
    // The raw literal ends just after the opening quote of r:embed and the last literal begins
    // with the closing quote, so the id lands between them. For "rIdPic" the joined text reads
    // r:embed="rIdPic".
    return R"(<w:r><w:drawing><wp:inline><wp:extent cx="1000" cy="1000"/><wp:docPr id="1" name="P"/>)"
           R"(<a:graphic><a:graphicData uri="x"><pic:pic><pic:blipFill><a:blip r:embed=")" +
           std::string(rid) +
           R"("/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
}

// A theme whose accent2 is the document's own, with a picture of its own
// stored where a save puts the body's first picture.
const std::string theme_xml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" name="Mine">)"
    R"(<a:themeElements><a:clrScheme name="Mine"><a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>)"
    R"(<a:dk2><a:srgbClr val="111111"/></a:dk2><a:lt2><a:srgbClr val="EEEEEE"/></a:lt2><a:accent1><a:srgbClr val="123456"/></a:accent1>)"
    R"(<a:accent2><a:srgbClr val="654321"/></a:accent2><a:accent3><a:srgbClr val="222222"/></a:accent3><a:accent4><a:srgbClr val="333333"/></a:accent4>)"
    R"(<a:accent5><a:srgbClr val="444444"/></a:accent5><a:accent6><a:srgbClr val="555555"/></a:accent6><a:hlink><a:srgbClr val="0000FF"/></a:hlink>)"
    R"(<a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme><a:fontScheme name="Mine"><a:majorFont><a:latin typeface="Georgia"/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Verdana"/></a:minorFont></a:fontScheme><a:fmtScheme name="Mine"><a:bgFillStyleLst><a:blipFill><a:blip r:embed="rId1"/></a:blipFill></a:bgFillStyleLst></a:fmtScheme>)"
    R"(</a:themeElements></a:theme>)";

// The strings from here on are the bodies of parts that a save has to carry over. The tests
// compare them byte for byte, so a change to one changes both the input and what is expected.
const std::string glossary_xml = fixtures::xml_part("w:glossaryDocument", "<w:docParts/>");
// Used for two parts with opposite fates: as the glossary's styles it has to survive, as
// /word/stylesWithEffects.xml it has to be dropped. With the same bytes in both, the content
// cannot be what decides.
const std::string glossary_styles_xml = fixtures::xml_part("w:styles", "");
const std::string custom_item_xml = "<b:Sources xmlns:b=\"urn:bib\"/>";
const std::string custom_props_xml = "<ds:datastoreItem xmlns:ds=\"urn:ds\" ds:itemID=\"{1}\"/>";
const std::string custom_properties_xml =
    "<Properties xmlns=\"urn:custom\"><property name=\"Client\"/></Properties>";

// Builds the source in two steps. The builder makes the main document with its parts and
// relationships, then the bytes are read into a package so that a part hanging from the package
// itself can be added before writing it out again.
std::vector<std::uint8_t> source_package() {
    // The first paragraph holds text and a picture that the model keeps. The second holds only an
    // embedded object, which it does not, so nothing in a save refers to rIdOle any longer and its
    // part is expected to go.
    fixtures::PackageBuilder builder(
        para(run("text") + picture_run("rIdPic")) +
        para(
            R"(<w:r><w:object><o:OLEObject xmlns:o="urn:schemas-microsoft-com:office:office" r:id="rIdOle"/></w:object></w:r>)"));
    // The names are set to collide. The theme's picture sits at /word/media/image1.png, the name a
    // save gives the body's picture, which starts out as pic.png. The id rId1 is used three times
    // without conflict because ids are scoped to the part they belong to, and targets are relative
    // to that part: "../media/image1.png" from /word/theme/theme1.xml is /word/media/image1.png.
    builder
        .add_related("rIdTheme", "theme", "/word/theme/theme1.xml",
                     "application/vnd.openxmlformats-officedocument.theme+xml", theme_xml)
        .add_part("/word/media/image1.png", "image/png", theme_png)
        .relate("rId1", "image", "../media/image1.png", false, "/word/theme/theme1.xml")
        .add_part("/word/media/pic.png", "image/png", body_png)
        .relate("rIdPic", "image", "media/pic.png")
        .add_part("/word/embeddings/ole.bin",
                  "application/vnd.openxmlformats-officedocument.oleObject", "ole")
        .relate("rIdOle", "oleObject", "embeddings/ole.bin")
        .add_part(
            "/word/glossary/document.xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.glossary+xml",
            glossary_xml)
        .relate("rIdGlossary", "glossaryDocument", "glossary/document.xml")
        .add_part("/word/glossary/styles.xml",
                  "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml",
                  glossary_styles_xml)
        .relate("rId1", "styles", "styles.xml", false, "/word/glossary/document.xml")
        .add_part("/customXml/item1.xml", "application/xml", custom_item_xml)
        .relate("rIdCustom", "customXml", "../customXml/item1.xml")
        .add_part("/customXml/itemProps1.xml",
                  "application/vnd.openxmlformats-officedocument.customXmlProperties+xml",
                  custom_props_xml)
        .relate("rId1", "customXmlProps", "itemProps1.xml", false, "/customXml/item1.xml")
        .add_related("rIdEffects", "stylesWithEffects", "/word/stylesWithEffects.xml",
                     "application/vnd.ms-word.stylesWithEffects+xml", glossary_styles_xml);
    // Custom properties are reached from the package's own relationships and not from the main
    // document, so they are put in through the package layer after the builder is done.
    auto package = ooxml::read_package(builder.bytes()).value();
    ooxml::put_part_str(
        package, fixtures::part_name("/docProps/custom.xml"),
        "application/vnd.openxmlformats-officedocument.custom-properties+xml",
        std::vector<std::uint8_t>(custom_properties_xml.begin(), custom_properties_xml.end()));
    // The part alone would not be enough: related_part() finds it through this relationship,
    // looked up with an empty source. The target has no leading slash and is resolved against the
    // package root, giving /docProps/custom.xml.
    ooxml::add_relationship(ooxml::package_relationships_mut(package),
                            std::string(fixtures::rel_base) + "custom-properties",
                            "docProps/custom.xml", false);
    return ooxml::write_package(package).value();
}

// The part a relationship of `source` with this type leads to.
std::string related_part(const fixtures::SavedPackage& saved, std::string_view source,
                         std::string_view type_last) {
    // An empty source stands for the package itself. For a named part the lookup can give a null
    // pointer, which the next line turns into an empty result.
    const auto* list = source.empty()
                           ? &*saved.package.package_relationships
                           : ooxml::part_relationships(saved.package, fixtures::part_name(source));
    if (list == nullptr) return {};
    for (const auto& relationship : *list) {
        // Only the last segment of the type is compared, and the slash in front makes it a whole
        // segment: "styles" matches ".../styles" but not ".../otherstyles". The first match
        // decides, so a source with two relationships of one type shows just the first.
        if (!relationship.type.ends_with("/" + std::string(type_last))) continue;
        const auto target = source.empty() ? ooxml::resolve_target("/", relationship.target)
                                           : ooxml::resolve_part_target(fixtures::part_name(source),
                                                                        relationship.target);
        // An unresolved target gives the same empty string as no match at all. The callers compare
        // against texts that are not empty, so either case fails their expectation.
        return target ? saved.part(target->str()) : std::string();
    }
    return {};
}

// Collects the part names from the dropped-part warnings in the order they were reported. The
// tests compare whole lists, so both the order and an unexpected extra part matter.
std::vector<std::string> dropped_parts(const std::vector<ImportWarning>& warnings) {
    std::vector<std::string> parts;
    for (const auto& warning : warnings)
        if (warning.code == "docx.package.partDropped") parts.push_back(warning.params.at("part"));
    return parts;
}

// Reads the source, saves it and looks at the parts, then reads the saved bytes and saves once
// more. The first half shows that the parts come through, the second that a saved file has
// settled: nothing more is dropped and nothing changes.
TEST(SaveKeepsTheSourcesParts, ThemeGlossaryCustomXmlAndPropertiesSurviveASave) {
    const auto read = read_docx(source_package());
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(dropped_parts(read->warnings),
              (std::vector<std::string>{"/word/embeddings/ole.bin", "/word/stylesWithEffects.xml"}))
        << "the part of the object the model dropped, and a second style sheet the saved "
           "styles would contradict";
    // The theme's link to its own picture must be read without complaint, otherwise the save below
    // would have no picture to carry along.
    EXPECT_EQ(fixtures::find_warning(read->warnings, "docx.package.themeRelationships"), nullptr);

    // The remainder is passed beside the document because it carries what the model does not hold.
    // The ThemeWithoutItsBytes test shows the difference: with an empty remainder a built-in theme
    // is written.
    const auto saved = fixtures::save(read->document, read->remainder);
    // The theme must stay the same to the byte even though its picture has to move to another
    // name. That works only if its r:embed="rId1" stays valid, so the new name can go into the
    // relationship's target but not into the theme.
    EXPECT_EQ(saved.part("/word/theme/theme1.xml"), theme_xml);
    // Looked up through the relationship and not by name, since the theme's picture can no longer
    // be at image1.png: the next check finds the body's picture there.
    EXPECT_EQ(related_part(saved, "/word/theme/theme1.xml", "image"), theme_png);
    EXPECT_EQ(saved.part("/word/media/image1.png"), body_png)
        << "the body's picture keeps its name";
    // The glossary and the custom XML item each have a part of their own behind them, so these
    // four checks follow two chains of two steps. Keeping the first part without its relationships
    // would pass the first check of a pair and fail the second.
    EXPECT_EQ(related_part(saved, "/word/document.xml", "glossaryDocument"), glossary_xml);
    EXPECT_EQ(related_part(saved, "/word/glossary/document.xml", "styles"), glossary_styles_xml);
    EXPECT_EQ(related_part(saved, "/word/document.xml", "customXml"), custom_item_xml);
    EXPECT_EQ(related_part(saved, "/customXml/item1.xml", "customXmlProps"), custom_props_xml);
    EXPECT_EQ(related_part(saved, "", "custom-properties"), custom_properties_xml);
    EXPECT_FALSE(saved.has("/word/embeddings/ole.bin"));

    // Written directly here because the bytes themselves are needed, both to read them back and to
    // compare them with the second save.
    auto bytes = write_docx(read->document, read->remainder);
    ASSERT_TRUE(bytes);
    const auto again = read_docx(*bytes);
    ASSERT_TRUE(again) << again.error().text();
    // The object's part and the second style sheet went with the first save, so a second read has
    // nothing left to report.
    EXPECT_TRUE(dropped_parts(again->warnings).empty());
    EXPECT_TRUE(again->remainder.dropped_content.empty());
    EXPECT_EQ(again->remainder.theme_xml, read->remainder.theme_xml);
    EXPECT_EQ(again->remainder.theme, read->remainder.theme);
    // Equality of whole packages leaves no room for output that varies between calls: part names,
    // relationship ids and their order have to come out the same from the same content.
    EXPECT_EQ(write_docx(again->document, again->remainder), bytes) << "a second save is the same";
}

// Separates the warnings from dropped_content. The object is listed twice, once as content lost
// from the text and once as its part, while /word/stylesWithEffects.xml gets a warning in the test
// above but no entry here.
TEST(SaveKeepsTheSourcesParts, ReaderNamesTheContentASaveWouldDelete) {
    const auto read = read_docx(source_package());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->remainder.dropped_content,
              (std::vector<std::string>{
                  "VML pictures and embedded objects dropped",
                  "part /word/embeddings/ole.bin "
                  "(application/vnd.openxmlformats-officedocument.oleObject) dropped"}))
        << "not the styles for older versions, which other word processors make again";
    // An unknown run property gives a warning and yet no dropped content, because the text "a"
    // itself is kept. This keeps dropped_content to losses of content.
    const auto plain =
        fixtures::PackageBuilder(para(R"(<w:r><w:rPr><w:foo/></w:rPr><w:t>a</w:t></w:r>)")).read();
    EXPECT_FALSE(plain.warnings.empty());
    EXPECT_TRUE(plain.remainder.dropped_content.empty()) << "formatting read approximately";
}

TEST(SaveKeepsTheSourcesParts, FlattenedFieldsAndTextAfterATableOfContentsAreNamed) {
    // Left without its closing paragraph tag on purpose, so that a case can put something after
    // the field's end in the same paragraph. Each case using it has to add "</w:p>" itself.
    const std::string toc_field =
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" \u </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Intro</w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
    // The result between the separate and end marks is empty, so the box's state exists only in
    // the field's own data. Flattening the field therefore loses it, and the loss has to be named.
    const std::string check_box =
        R"(<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:checkBox><w:default w:val="1"/>)"
        R"(</w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMCHECKBOX </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)";
    // The body is a run of whole blocks, and an empty dropped list means that the reader must name
    // nothing. In the case with text before the field, substr(5) cuts the five characters of
    // "<w:p>" off toc_field so that "head" can come first inside a new paragraph.
    const struct {
        std::string_view name;
        std::string body;
        std::vector<std::string> dropped;
    } cases[] = {
        {"a form check box",
         para(check_box + run("agreed")),
         {std::string(codes::field_flattened.text)}},
        {"text after a table of contents' field end",
         toc_field + run("tail") + "</w:p>",
         {"text beside the table of contents dropped"}},
        {"text before its begin",
         "<w:p>" + run("head") + toc_field.substr(5) + "</w:p>",
         {"text beside the table of contents dropped"}},
        {"a comment after its end",
         toc_field + R"(<w:commentRangeStart w:id="0"/><w:commentRangeEnd w:id="0"/>)"
                     R"(<w:r><w:commentReference w:id="0"/></w:r></w:p>)",
         {"a comment beside the table of contents dropped"}},
        {"a footnote reference after its end",
         toc_field + R"(<w:r><w:footnoteReference w:id="1"/></w:r></w:p>)",
         {"a footnote or endnote reference beside the table of contents dropped"}},
        {"a bookmark after its end",
         toc_field + R"(<w:bookmarkStart w:id="3" w:name="here"/><w:bookmarkEnd w:id="3"/></w:p>)",
         {"a bookmark beside the table of contents dropped"}},
        {"a symbol after its end",
         toc_field + R"(<w:r><w:sym w:font="Wingdings" w:char="F0E8"/></w:r></w:p>)",
         {"a symbol beside the table of contents dropped"}},
        {"a picture after its end",
         toc_field + picture_run("rId99") + "</w:p>",
         {"a picture or object beside the table of contents dropped"}},
        {"only a table of contents, its entry linked and bookmarked inside its result",
         R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" \u </w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:bookmarkStart w:id="4" w:name="in"/>)"
         R"(<w:r><w:t>Intro</w:t></w:r><w:bookmarkEnd w:id="4"/><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)",
         {}},
        {"only a table of contents", toc_field + "</w:p>", {}},
        {"an entry that matches no heading, typed by hand",
         R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" \u </w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Intro</w:t></w:r></w:p>)"
         R"(<w:p><w:r><w:t>Typed</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)",
         {"table of contents entries that match no heading dropped"}},
        {"an entry showing its heading's list label before a tab",
         R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" \u </w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1.</w:t><w:tab/><w:t>Intro</w:t>)"
         R"(<w:tab/><w:t>3</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)",
         {}},
    };
    // The heading the entries are made from (\u: by its outline level).
    const std::string heading =
        R"(<w:p><w:pPr><w:outlineLvl w:val="0"/></w:pPr>)" + run("Intro") + "</w:p>";
    // The heading "Intro" is added behind each body, so an "Intro" entry has something to match
    // and "Typed" has not. An entry "1.", tab, "Intro", tab, "3" matches too: the label before the
    // first tab and the page number after the last do not count, although this heading has no list
    // numbering.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixtures::PackageBuilder(c.body + heading).read().remainder.dropped_content,
                  c.dropped);
    }
}

// Crosses 19 kinds of field with 6 sets of switches in both ways a field can be written, 228
// documents in all. Whatever happens to the switch, the field itself has to stay a field.
TEST(SaveKeepsTheSourcesParts, FieldSwitchesTheModelDoesNotKeepAreNamed) {
    // Some kinds bring an argument or a switch of their own, such as \h or \@. The tested switches
    // are added behind these, and the expected list holds none of the kind's own, so reporting one
    // of them would fail.
    const std::string_view kinds[] = {
        "PAGE",
        "NUMPAGES",
        "SECTIONPAGES",
        "FILENAME",
        "AUTHOR",
        "TITLE",
        "SUBJECT",
        "KEYWORDS",
        "COMMENTS",
        "LASTSAVEDBY",
        "DATE",
        "TIME \\@ \"HH:mm\"",
        "SAVEDATE",
        "REF b \\h",
        "PAGEREF b",
        "NOTEREF b",
        "DOCPROPERTY Company",
        "STYLEREF \"Heading 1\"",
        "SEQ Figure",
    };
    // The named text has the quotes taken off: \# "0.00" is reported as \# 0.00. In a row with two
    // switches only the one that is lost is named, so \* Upper \* MERGEFORMAT gives \* Upper.
    const struct {
        std::string_view switches;
        // What the save's question names, or empty when the field keeps it.
        std::string_view named;
    } switches[] = {
        {R"(\* roman)", R"(\* roman)"}, {R"(\* Upper \* MERGEFORMAT)", R"(\* Upper)"},
        {R"(\# "0.00")", R"(\# 0.00)"}, {R"(\# "#,##0 €")", R"(\# #,##0 €)"},
        {R"(\* MERGEFORMAT)", ""},      {R"(\* Arabic \* charformat)", ""},
    };
    for (const std::string_view kind : kinds) {
        for (const auto& each : switches) {
            const std::string instruction = std::string(kind) + " " + std::string(each.switches);
            SCOPED_TRACE(instruction);
            // The simple form puts the instruction into an attribute delimited by double quotes,
            // so quotes inside it must become entities. The complex form has it as element text
            // and takes it as it is. No row contains an ampersand or a less-than sign; a new one
            // that does needs escaping in both forms.
            std::string escaped;
            for (const char c : instruction)
                escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
            const std::string complex =
                R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> )" +
                instruction +
                R"( </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>)"
                R"(<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)";
            const std::string simple =
                R"(<w:fldSimple w:instr=")" + escaped + R"(">)" + run("1") + "</w:fldSimple>";
            // SEQ is the one kind here that keeps \* roman, so nothing is named for that pair. Its
            // other lossy switches, such as \* Upper, are still expected in the list.
            const bool seq_keeps = kind.starts_with("SEQ") && each.switches == R"(\* roman)";
            std::vector<std::string> named;
            if (!each.named.empty() && !seq_keeps) {
                // The message names the keyword without its arguments: "REF b \h" gives "REF". A
                // kind without a space, such as PAGE, is taken whole, because find() then returns
                // npos and substr() runs to the end.
                const std::string keyword(kind.substr(0, kind.find(' ')));
                named.push_back("field " + keyword + ": its switch " + std::string(each.named) +
                                " dropped");
            }
            // Both forms must give the same report and the same shape in the model, so one
            // expected list serves the two.
            for (const std::string& body : {complex, simple}) {
                const auto read = fixtures::PackageBuilder(para(body)).read();
                EXPECT_EQ(read.remainder.dropped_content, named);
                // The size checks are assertions because the lines after them index into the
                // lists. One inline means that the field's result "1" was not left behind as a run
                // beside it.
                ASSERT_EQ(read.document.body.size(), 1u);
                const auto& paragraph = std::get<model::Paragraph>(read.document.body[0]);
                ASSERT_EQ(paragraph.inlines.size(), 1u);
                EXPECT_TRUE(std::holds_alternative<model::Field>(paragraph.inlines[0]));
            }
        }
    }
}

// Covers a remainder that has the theme as read but not its original bytes, where the writer has
// to build the part from the values it holds.
TEST(SaveKeepsTheSourcesParts, ThemeWithoutItsBytesIsWrittenFromTheReadTheme) {
    const auto read =
        fixtures::PackageBuilder(para(run("a")))
            .add_related("rIdTheme", "theme", "/word/theme/theme1.xml",
                         "application/vnd.openxmlformats-officedocument.theme+xml", theme_xml)
            .read();
    ASSERT_TRUE(read.remainder.theme);
    // Only the theme is set and the other members keep their defaults, theme_xml among them, so
    // there are no source bytes to copy.
    const DocxRemainder only_theme{.theme = read.remainder.theme};
    const auto saved = fixtures::save(read.document, only_theme);
    const std::string written = saved.part("/word/theme/theme1.xml");
    // 654321 is the source's accent2 and Georgia its heading font. Finding both shows that colours
    // and fonts were each taken from the read theme.
    EXPECT_NE(written.find("654321"), std::string::npos);
    EXPECT_NE(written.find("Georgia"), std::string::npos);
    // The same document saved with an empty remainder gets other colours, so the theme comes from
    // the remainder and not from the document. ED7D31 does not occur in theme_xml, which makes it
    // a mark of the built-in theme.
    const auto built_in = fixtures::save(read.document, {}).part("/word/theme/theme1.xml");
    EXPECT_NE(built_in.find("ED7D31"), std::string::npos) << "a document without a theme";
}

TEST(SaveKeepsWhatTheReaderReads, PeopleCustomMarksGridColumnsAndTocSectionsSurviveAReopen) {
    // Ann has an identity and Bob has none, so the reopen shows both a kept identity and one that
    // had to be filled in.
    const std::string people = fixtures::xml_part(
        "w15:people",
        R"(<w15:person w15:author="Ann"><w15:presenceInfo w15:providerId="None" w15:userId="Ann"/></w15:person>)"
        R"(<w15:person w15:author="Bob"/>)");
    const std::string notes =
        fixtures::xml_part("w:footnotes", R"(<w:footnote w:id="1">)" + para(run("starred")) +
                                              R"(</w:footnote><w:footnote w:id="2">)" +
                                              para(run("numbered")) + "</w:footnote>");
    // The section break sits in the paragraph that also holds the field's end, so it is inside the
    // table of contents. If the reader took the contents as one block and ignored its paragraph
    // properties, the lowerRoman section would be lost.
    const std::string toc =
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Intro</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr><w:sectPr><w:pgNumType w:fmt="lowerRoman"/></w:sectPr></w:pPr><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
    // The grid has two columns and each row one cell. The first row leaves the column after its
    // cell empty, the second the column before it, so "a" and "b" stand in different columns,
    // which is lost if the counts are.
    const std::string table =
        R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="1000"/></w:tblGrid>)"
        R"(<w:tr><w:trPr><w:gridAfter w:val="1"/></w:trPr><w:tc>)" +
        para(run("a")) + R"(</w:tc></w:tr><w:tr><w:trPr><w:gridBefore w:val="1"/></w:trPr><w:tc>)" +
        para(run("b")) + R"(</w:tc></w:tr></w:tbl>)";
    const auto read =
        fixtures::PackageBuilder(
            toc + table +
            para(
                R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="1"/></w:r><w:r><w:t>*</w:t></w:r>)"
                R"(<w:r><w:footnoteReference w:id="2"/></w:r>)") +
            "<w:sectPr/>")
            .relate("rIdPeople", "people", "people.xml")
            .add_part("/word/people.xml",
                      "application/vnd.openxmlformats-officedocument.wordprocessingml.people+xml",
                      people)
            .add_related(
                "rIdNotes", "footnotes", "/word/footnotes.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                notes)
            .read();
    ASSERT_EQ(read.document.people.size(), 2u);
    // One section ends inside the table of contents and the other is the body's final one. Checked
    // before the save so that a failure after the reopen points at the writing or the second read.
    ASSERT_EQ(read.document.sections.size(), 2u);
    const auto bytes = write_docx(read.document, read.remainder);
    ASSERT_TRUE(bytes);
    const auto again = read_docx(*bytes);
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(
        again->document.people,
        (std::vector<model::Person>{{.author = "Ann", .providerId = "None", .userId = "Ann"},
                                    {.author = "Bob", .providerId = "None", .userId = "Bob"}}))
        << "a person without an identity is written with the plain one and read back";
    ASSERT_EQ(again->document.sections.size(), 2u);
    EXPECT_EQ(again->document.sections[0].pageNumberFormat,
              read.document.sections[0].pageNumberFormat);
    const auto& tables = again->document.body;
    // Searched by type because the blocks in front of the table come from the table of contents,
    // and their number is not what this test is about.
    const auto table_at = std::ranges::find_if(tables, [](const model::Block& block) {
        return std::holds_alternative<model::Table>(block);
    });
    ASSERT_NE(table_at, tables.end());
    const auto& rows = std::get<model::Table>(*table_at).rows;
    EXPECT_EQ(rows[0].props.gridAfter, 1);
    EXPECT_EQ(rows[1].props.gridBefore, 1);
    const std::string document_xml(
        fixtures::save(read.document, read.remainder).part("/word/document.xml"));
    EXPECT_NE(document_xml.find(
                  R"(<w:footnoteReference w:customMarkFollows="1" w:id="1"/><w:t>*</w:t></w:r>)"),
              std::string::npos)
        << "the mark in the reference's own run, or other word processors number the note";
    // Collects the flags in reading order from the paragraphs at the top level of the body; tables
    // are not searched. Note 1 has a mark of its own and note 2 is numbered, hence true, then
    // false.
    std::vector<bool> custom;
    for (const auto& block : again->document.body)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
            for (const auto* reference : fixtures::inlines_of<model::NoteRef>(*paragraph))
                custom.push_back(reference->customMark);
    EXPECT_EQ(custom, (std::vector<bool>{true, false}));
}

// The reference stands alone in its run, so the mark has to be taken from the run after it. Of "†
// y" only the first word is the mark, and the rest is ordinary text.
TEST(SaveKeepsWhatTheReaderReads, ACustomMarkRunningOnIntoTextIsWrittenApartFromIt) {
    const std::string notes = fixtures::xml_part(
        "w:footnotes", R"(<w:footnote w:id="1">)" + para(run("note")) + "</w:footnote>");
    const auto read =
        fixtures::PackageBuilder(
            para(R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="1"/></w:r>)"
                 R"(<w:r><w:t xml:space="preserve">† y</w:t></w:r>)") +
            "<w:sectPr/>")
            .add_related(
                "rIdNotes", "footnotes", "/word/footnotes.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                notes)
            .read();
    const std::string document_xml(
        fixtures::save(read.document, read.remainder).part("/word/document.xml"));
    // The split falls before the space: "†" goes into the reference's run and " y" into a run of
    // its own, with xml:space="preserve" because the text now begins with a space that would
    // otherwise be open to trimming.
    EXPECT_NE(
        document_xml.find(R"(<w:footnoteReference w:customMarkFollows="1" w:id="1"/>)"
                          R"(<w:t>†</w:t></w:r><w:r><w:t xml:space="preserve"> y</w:t></w:r>)"),
        std::string::npos)
        << document_xml;
}

TEST(SaveKeepsWhatTheReaderReads, ACustomMarkIsItsOwnTextWhateverFollowsIt) {
    const std::string notes = fixtures::xml_part(
        "w:footnotes", R"(<w:footnote w:id="1">)" + para(run("note")) + "</w:footnote>");
    // Puts the mark into the reference's own run, where the whole text is the mark. That is why
    // "see below" stays in one piece here, while a mark found in the following run ends at its
    // first space.
    const auto reference = [](std::string_view mark) {
        return R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="1"/><w:t xml:space="preserve">)" +
               std::string(mark) + "</w:t></w:r>";
    };
    const std::string link_start = R"(<w:hyperlink w:anchor="there">)";
    // The mark and the text around it are expected apart: "ONE", a reference with "*" and ", TWO"
    // must give the mark "*" and the text "ONE, TWO", with the mark in neither run.
    const struct {
        const char* name;
        std::string content;
        std::string mark;
        // The text of the paragraph's runs around the reference.
        std::string text;
        bool linked = false;
    } cases[] = {
        {"before punctuation", run("ONE") + reference("*") + run(", TWO"), "*", "ONE, TWO"},
        {"before a word", run("ONE") + reference("*") + run("TWO THREE"), "*", "ONETWO THREE"},
        {"two words", run("ONE") + reference("see below") + run(" TWO"), "see below", "ONE TWO"},
        {"in a link",
         link_start + run("ONE") + reference("*") + run("TWO") + "</w:hyperlink>" +
             R"(<w:bookmarkStart w:id="9" w:name="there"/><w:bookmarkEnd w:id="9"/>)",
         "*", "ONETWO", true},
        {"alone in its run, the next run's first word",
         R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="1"/></w:r>)" + run("† y"), "†",
         " y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read =
            fixtures::PackageBuilder(para(c.content) + "<w:sectPr/>")
                .add_related(
                    "rIdNotes", "footnotes", "/word/footnotes.xml",
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                    notes)
                .read();
        // Applied to the document as read and again after a save and a reopen. An ASSERT in a
        // lambda leaves only the lambda, so the rest of the case still runs if the number of
        // references is wrong.
        const auto check = [&](const model::Document& document) {
            const auto& paragraph = fixtures::paragraph_at(document.body, 0);
            const auto references = fixtures::inlines_of<model::NoteRef>(paragraph);
            ASSERT_EQ(references.size(), 1u);
            EXPECT_EQ(references[0]->mark, c.mark);
            std::string text;
            for (const auto* each : fixtures::inlines_of<model::Run>(paragraph))
                text += each->text;
            EXPECT_EQ(text, c.text);
        };
        check(read.document);
        const std::string document_xml(
            fixtures::save(read.document, read.remainder).part("/word/document.xml"));
        const std::string element = R"(<w:footnoteReference w:customMarkFollows="1" w:id="1"/>)";
        const std::size_t at = document_xml.find(element);
        ASSERT_NE(at, std::string::npos) << document_xml;
        const std::size_t from = at + element.size();
        // Cuts out what stands between the reference element and the end of its run. For the mark
        // "*" that is a single text element and nothing else.
        const std::string rest = document_xml.substr(from, document_xml.find("</w:r>", at) - from);
        // The start is matched without its closing bracket so that a text element with an
        // xml:space attribute passes as well. Searching again from position 1 skips the first
        // element and finds a second one, which would mean that neighbouring text had been pulled
        // into the mark's run.
        EXPECT_TRUE(rest.starts_with("<w:t") && rest.ends_with(">" + c.mark + "</w:t>") &&
                    rest.find("<w:t", 1) == std::string::npos)
            << "the mark alone in the reference's run: " << document_xml;
        // The case has a single link, so the first opening and the first closing tag belong
        // together, and the reference has to lie between them.
        if (c.linked) {
            EXPECT_LT(document_xml.find("<w:hyperlink"), at) << document_xml;
            EXPECT_GT(document_xml.find("</w:hyperlink>"), at)
                << "the reference stays in its link: " << document_xml;
        }
        const auto bytes = write_docx(read.document, read.remainder);
        ASSERT_TRUE(bytes);
        const auto again = read_docx(*bytes);
        ASSERT_TRUE(again);
        check(again->document);
        EXPECT_EQ(write_docx(again->document, again->remainder), bytes);
    }

    // Text typed right after the mark stays text of its own.
    const auto read =
        fixtures::PackageBuilder(para(reference("*")) + "<w:sectPr/>")
            .add_related(
                "rIdNotes", "footnotes", "/word/footnotes.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                notes)
            .read();
    model::Document typed = read.document;
    // The paragraph holds nothing but the reference, so the new run lands directly behind it. This
    // is a change made in the model, which the reader has never seen as a separate run.
    std::get<model::Paragraph>(typed.body[0]).inlines.emplace_back(model::Run{.text = "typed"});
    const std::string document_xml(
        fixtures::save(typed, read.remainder).part("/word/document.xml"));
    // The typed text must open a run of its own. Written into the reference's run it would count
    // as part of the mark on the next read, as the "see below" case shows for text in that place.
    EXPECT_NE(document_xml.find(R"(w:id="1"/><w:t>*</w:t></w:r><w:r><w:t>typed</w:t></w:r>)"),
              std::string::npos)
        << document_xml;
}

} // namespace
} // namespace fennory::docx
