// Blocks, paragraphs, runs, marks and fields as read from a body.

#include "reader/docx_fixture.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// Feeds body XML to the reader and compares a compact text form of each paragraph, plus the
// warning codes, with what is expected. Two tables of cases, one for general content and one for
// fields, run through the same check function, so a new case usually needs just a new table entry.
// Where the compact text hides the detail, as with field kinds, link targets, run styles and
// section ids, separate tests look into the model itself. Those that need relationships or a
// styles part set them up on a PackageBuilder before reading.
struct Case {
    // Shown with a failure through SCOPED_TRACE, so it should state the rule being tested.
    const char* name;
    // Block-level XML: runs have to be wrapped in a paragraph first, while bookmarks, tables and
    // wrappers may stand directly between paragraphs.
    std::string body;
    // inline_text of each body paragraph
    std::vector<std::string> paragraphs;
    // Codes in the order they are expected. An empty list is a check too: the body must then be
    // read without any warning.
    std::vector<std::string> warnings;
};

// Uses EXPECT throughout, so one failing case does not keep the rest of its table from running.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const auto read = fixtures::read_body(c.body);
    std::vector<std::string> texts;
    for (const auto& block : read.document.body)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
            texts.push_back(fixtures::inline_text(*paragraph));
    // Comparing whole lists also catches a paragraph too many or too few, and an empty paragraph
    // counts as "".
    EXPECT_EQ(texts, c.paragraphs);
    EXPECT_EQ(fixtures::warning_codes(read.warnings), c.warnings);
}

// In the expected texts "[" and "]" stand for a bookmark's start and end, and "|" for a break,
// line or page alike. Bookmark ends are matched to their starts by id: in the hidden bookmark case
// ids 1, 2 and 4 are skipped together with their ends, and only id 3 leaves its marks, giving
// "ab[c]". In the wrapper case the Choice is read and the Fallback is not, so "x" must be absent.
// In the symbol case F0B7 stays as that very code point, while "ZZ" adds no text.
const Case story_cases[] = {
    {"a bookmark start between paragraphs opens the next one, an end closes the one before",
     para(run("a")) + R"(<w:bookmarkStart w:id="1" w:name="x"/>)" + para(run("b")) +
         R"(<w:bookmarkEnd w:id="1"/>)" + para(run("c")),
     {"a", "[b]", "c"},
     {}},
    {"marks after the last paragraph stay in the story, in their order",
     para(run("a")) + R"(<w:bookmarkStart w:id="1" w:name="x"/><w:bookmarkEnd w:id="1"/>)",
     {"a[]"},
     {}},
    {"hidden bookmarks and their ends are not imported; one named _Toc is",
     para(
         R"(<w:bookmarkStart w:id="1" w:name="_GoBack"/>)" + run("a") +
         R"(<w:bookmarkEnd w:id="1"/><w:bookmarkStart w:id="2" w:name="_Toc12"/>)" + run("b") +
         R"(<w:bookmarkEnd w:id="2"/><w:bookmarkStart w:id="3" w:name="_Toc"/>)" + run("c") +
         R"(<w:bookmarkEnd w:id="3"/><w:bookmarkStart w:id="4" w:name=""/><w:bookmarkEnd w:id="4"/>)"),
     {"ab[c]"},
     {}},
    {"wrappers are read through: insertions, smart tags, content controls, choices",
     para(R"(<w:ins>)" + run("a") + R"(</w:ins><w:smartTag>)" + run("b") +
          R"(</w:smartTag><w:sdt><w:sdtContent>)" + run("c") +
          R"(</w:sdtContent></w:sdt><mc:AlternateContent><mc:Choice>)" + run("d") +
          R"(</mc:Choice><mc:Fallback>)" + run("x") + R"(</mc:Fallback></mc:AlternateContent>)") +
         R"(<w:customXml>)" + para(run("e")) + R"(</w:customXml><w:sdt><w:sdtPr/></w:sdt>)",
     {"abcd", "e"},
     {}},
    {"tracked deletions, equations and unknown elements are dropped with warnings",
     para(
         run("a") +
         R"(<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><m:oMath xmlns:m="m"/><w:foo/>)") +
         R"(<w:moveFrom/><w:bar/>)",
     {"a"},
     {"docx.tracking.deletions", "docx.content.equations", "docx.paragraph.contentDropped",
      "docx.body.blockDropped"}},
    {"run content: tabs, breaks, hyphens and symbols",
     para(
         R"(<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:noBreakHyphen/><w:softHyphen/><w:br w:type="page"/></w:r>)"),
     {"a\tb|c\u2011\u00AD|"},
     {}},
    {"a symbol keeps its character and loses its font; an unreadable one only warns",
     para(R"(<w:r><w:sym w:font="Symbol" w:char="F0B7"/><w:sym w:char="ZZ"/></w:r>)"),
     {"\uF0B7"},
     {"docx.run.symbolFont"}},
    {"VML pictures and unknown run content are dropped with warnings",
     para(R"(<w:r><w:pict/><w:t>a</w:t><w:object/><w:foo/></w:r>)"),
     {"a"},
     {"docx.content.vmlObjects", "docx.run.contentDropped"}},
    {"a hyperlink with a dangling relationship keeps its text",
     para(R"(<w:hyperlink r:id="rId99">)" + run("a") + "</w:hyperlink>"),
     {"a"},
     {"docx.link.danglingRelationship"}},
    {"a section break in a table cell is dropped",
     R"(<w:tbl><w:tr><w:tc><w:p><w:pPr><w:sectPr/></w:pPr></w:p></w:tc></w:tr></w:tbl>)" +
         para(run("a")),
     {"a"},
     {"docx.section.outsideBody"}},
};

// Both loops over the tables sit in a single test each, so the trace name is what tells the cases
// apart in a report.
TEST(StoryReaderReadsBlocksParagraphsAndRuns, Cases) {
    for (const auto& c : story_cases)
        check(c);
}

// "#" stands for one field inline, whatever its cached text. A flattened field leaves just its
// result: in the IF case the nested PAGE has the result "1", but it sits in the instruction, so
// only "A" remains. Two flattened fields still give one code. The open field case shows that field
// state ends with the paragraph: the first has passed its separator and becomes "#", the second
// has not, so even its "y" is lost, and the stray end in the third is ignored, leaving "z".
const Case field_cases[] = {
    {"a complex PAGE field becomes one field inline holding its result",
     para(
         R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>3</w:t></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)" +
         run("x")),
     {"#x"},
     {}},
    {"an unknown field is flattened to its result, once warned",
     para(
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>MERGEFIELD Name</w:instrText>)"
         R"(<w:fldChar w:fldCharType="separate"/><w:t>Ann</w:t><w:fldChar w:fldCharType="end"/></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>MERGEFIELD Other</w:instrText>)"
         R"(<w:fldChar w:fldCharType="separate"/><w:t>Bo</w:t><w:fldChar w:fldCharType="end"/></w:r>)"),
     {"AnnBo"},
     {"docx.field.flattened"}},
    {"a field inside the result of a recognised field is part of its cached text",
     para(R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>REF x</w:instrText>)"
          R"(<w:fldChar w:fldCharType="separate"/><w:t>p</w:t><w:fldChar w:fldCharType="begin"/>)"
          R"(<w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType="separate"/><w:t>4</w:t>)"
          R"(<w:fldChar w:fldCharType="end"/><w:fldChar w:fldCharType="end"/></w:r>)"),
     {"#"},
     {}},
    {"a field in a flattened field's instruction belongs to that instruction",
     para(
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>IF </w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText>)"
         R"(<w:fldChar w:fldCharType="separate"/><w:t>1</w:t><w:fldChar w:fldCharType="end"/></w:r>)"
         R"(<w:r><w:instrText> = 1 "A" "B"</w:instrText><w:fldChar w:fldCharType="separate"/>)"
         R"(<w:t>A</w:t><w:fldChar w:fldCharType="end"/></w:r>)"),
     {"A"},
     {"docx.field.flattened"}},
    {"a computed field keeps its result, not the field its formula names",
     para(R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>= </w:instrText>)"
          R"(<w:fldChar w:fldCharType="begin"/><w:instrText>NUMPAGES</w:instrText>)"
          R"(<w:fldChar w:fldCharType="separate"/><w:t>1</w:t><w:fldChar w:fldCharType="end"/>)"
          R"(<w:instrText> + 41</w:instrText><w:fldChar w:fldCharType="separate"/><w:t>42</w:t>)"
          R"(<w:fldChar w:fldCharType="end"/></w:r>)"),
     {"42"},
     {"docx.field.flattened"}},
    {"a field without a separator in an instruction is part of it too",
     para(
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>IF </w:instrText>)"
         R"(<w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType="end"/>)"
         R"(<w:instrText> = 1 "A" "B"</w:instrText><w:fldChar w:fldCharType="separate"/>)"
         R"(<w:t>B</w:t><w:fldChar w:fldCharType="end"/></w:r>)"),
     {"B"},
     {"docx.field.flattened"}},
    {"breaks inside an instruction or a recognised result are not kept",
     para(
         R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText><w:br w:type="page"/>)"
         R"(<w:fldChar w:fldCharType="separate"/><w:br/><w:t>1</w:t><w:fldChar w:fldCharType="end"/></w:r>)"),
     {"#"},
     {}},
    {"a field left open at the paragraph's end is kept only after its separator",
     para(R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText>)"
          R"(<w:fldChar w:fldCharType="separate"/><w:t>2</w:t></w:r>)") +
         para(R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>PAGE</w:instrText></w:r>)" +
              run("y")) +
         para(R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)" + run("z")),
     {"#", "", "z"},
     {}},
    {"a simple field keeps the bookmarks of its result beside it",
     para(R"(<w:fldSimple w:instr="PAGE"><w:bookmarkStart w:id="5" w:name="b"/>)" + run("7") +
          R"(<w:bookmarkEnd w:id="5"/></w:fldSimple>)"),
     {"#[]"},
     {}},
    {"an unknown simple field is flattened with a warning; a HYPERLINK one links its runs",
     para(R"(<w:fldSimple w:instr="MERGEFIELD a">)" + run("m") +
          R"(</w:fldSimple><w:fldSimple w:instr="HYPERLINK &quot;http://x.org/&quot;">)" +
          run("h") + "</w:fldSimple>"),
     {"mh"},
     {"docx.field.flattened"}},
};

TEST(RunReaderAssemblesFields, Cases) {
    for (const auto& c : field_cases)
        check(c);
}

// Looks at what "#" cannot show. The complex field takes its lock from the begin mark and its bold
// from the run around it. The simple field has spaces around its instruction and must still be
// recognised, and without a lock attribute it is unlocked.
TEST(RunReaderAssemblesFields, RecognisedFieldsKeepKindResultAndLock) {
    const auto read = fixtures::read_body(para(
        R"(<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType="begin" w:fldLock="1"/><w:instrText>PAGE</w:instrText>)"
        R"(<w:fldChar w:fldCharType="separate"/><w:t>3</w:t><w:fldChar w:fldCharType="end"/></w:r>)"
        R"(<w:fldSimple w:instr=" NUMPAGES "><w:r><w:t>9</w:t></w:r></w:fldSimple>)"));
    const auto fields =
        fixtures::inlines_of<model::Field>(fixtures::paragraph_at(read.document.body, 0));
    // Guards the indexing below; a field that was flattened instead would be missing from this
    // list.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<model::field::Page>(fields[0]->kind));
    EXPECT_EQ(fields[0]->cached, "3");
    EXPECT_TRUE(fields[0]->locked);
    EXPECT_EQ(fields[0]->props.bold, true);
    EXPECT_TRUE(std::holds_alternative<model::field::NumPages>(fields[1]->kind));
    EXPECT_EQ(fields[1]->cached, "9");
    EXPECT_FALSE(fields[1]->locked);
}

// The field's result spans three runs, and the middle one sits in a w:hyperlink of its own. That
// inner link wins for "two" alone; "three", after it, must get the field's address again.
TEST(RunReaderAssemblesFields, HyperlinkFieldLinksItsResultRunsUnlessLinkedAlready) {
    fixtures::PackageBuilder builder(para(
        R"(<w:r><w:fldChar w:fldCharType="begin"/><w:instrText>HYPERLINK "http://a.org/"</w:instrText>)"
        R"(<w:fldChar w:fldCharType="separate"/></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>one</w:t></w:r>)"
        R"(<w:hyperlink r:id="rId5"><w:r><w:t>two</w:t></w:r></w:hyperlink>)"
        R"(<w:r><w:t>three</w:t><w:fldChar w:fldCharType="end"/></w:r>)"));
    // The id must match the r:id in the body above. Without the relationship, "two" would lose its
    // own target.
    builder.relate("rId5", "hyperlink", "http://b.org/", true);
    const auto read = builder.read();
    const auto runs =
        fixtures::inlines_of<model::Run>(fixtures::paragraph_at(read.document.body, 0));
    ASSERT_EQ(runs.size(), 3u);
    // The parameter hides the fixture function run inside the lambda. std::get throws if the
    // target is another kind, so a link read as a bookmark or e-mail address fails the test as
    // well.
    const auto url = [](const model::Run* run) {
        return std::get<model::UrlTarget>(run->link.value()->target).url;
    };
    EXPECT_EQ(url(runs[0]), "http://a.org/");
    // The field flag records where a link came from: true for a HYPERLINK field, false for a
    // w:hyperlink element.
    EXPECT_TRUE(runs[0]->link.value()->field);
    EXPECT_EQ(url(runs[1]), "http://b.org/");
    EXPECT_FALSE(runs[1]->link.value()->field);
    EXPECT_EQ(url(runs[2]), "http://a.org/");
}

// A run keeps a character style; a linked style gives its character
// partner, and any other id (which a save would not write) none.
TEST(StoryReaderReadsBlocksParagraphsAndRuns,
     RunStyleGoesToEveryRunOfTheElementWhenItNamesACharacterStyle) {
    // Quote and QuoteChar name each other through w:link, which is what lets a run styled Quote
    // end up with QuoteChar. Body is a paragraph style with no link, so a run has nothing to take
    // from it.
    const std::string styles = fixtures::xml_part(
        "w:styles",
        R"(<w:style w:type="character" w:styleId="Strong"><w:name w:val="Strong"/></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>)"
        R"(<w:link w:val="QuoteChar"/></w:style>)"
        R"(<w:style w:type="character" w:styleId="QuoteChar"><w:name w:val="Quote Char"/>)"
        R"(<w:link w:val="Quote"/></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Body"><w:name w:val="Body"/></w:style>)");
    // Hides the Case struct at the top within this test. For expected, nullopt means that the run
    // carries no style at all.
    const struct Case {
        std::string_view name;
        std::string_view style;
        std::optional<std::string> expected;
    } cases[] = {
        {"character style", "Strong", "Strong"},
        {"linked style", "Quote", "QuoteChar"},
        {"paragraph style", "Body", std::nullopt},
        {"no such style", "Missing", std::nullopt},
    };
    for (const auto& c : cases) {
        // One w:r element with a break in the middle becomes two model runs, "a" and "b", since
        // the break is an inline of its own. Both have to receive the style and the bold.
        fixtures::PackageBuilder builder(
            para(R"(<w:r><w:rPr><w:rStyle w:val=")" + std::string(c.style) +
                 R"("/><w:b/></w:rPr><w:t>a</w:t><w:br/><w:t>b</w:t></w:r>)"));
        // The builder is new for each case, so the styles part has to be added again each time.
        builder.add_related(
            "rId9", "styles", "/word/styles.xml",
            "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml", styles);
        const auto read = builder.read();
        const auto runs =
            fixtures::inlines_of<model::Run>(fixtures::paragraph_at(read.document.body, 0));
        ASSERT_EQ(runs.size(), 2u) << c.name;
        for (const auto* item : runs) {
            EXPECT_EQ(item->style, c.expected) << c.name;
            // Bold must survive even where the style is dropped: an unusable style id costs the
            // run its style, not its other properties.
            EXPECT_EQ(item->props.bold, true) << c.name;
        }
    }
}

// The relationship takes precedence over the anchor: the first link has both, and "ignored" must
// not appear. An anchor alone gives a bookmark target, and a mailto: address becomes an e-mail
// target without the scheme.
TEST(StoryReaderReadsBlocksParagraphsAndRuns,
     HyperlinksTakeTheirTargetFromTheRelationshipOrAnchor) {
    fixtures::PackageBuilder builder(
        para(R"(<w:hyperlink r:id="rId7" w:anchor="ignored" w:tooltip="tip">)" + run("a") +
             R"(</w:hyperlink><w:hyperlink w:anchor="here">)" + run("b") +
             R"(</w:hyperlink><w:hyperlink r:id="rId8">)" + run("c") + "</w:hyperlink>"));
    builder.relate("rId7", "hyperlink", "https://example.org/", true);
    builder.relate("rId8", "hyperlink", "mailto:ann@example.org", true);
    const auto read = builder.read();
    const auto runs =
        fixtures::inlines_of<model::Run>(fixtures::paragraph_at(read.document.body, 0));
    // One run per link, in body order, which the indexes below rely on.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(std::get<model::UrlTarget>(runs[0]->link.value()->target).url,
              "https://example.org/");
    EXPECT_EQ(runs[0]->link.value()->tooltip, "tip");
    EXPECT_EQ(std::get<model::BookmarkTarget>(runs[1]->link.value()->target).name, "here");
    EXPECT_EQ(std::get<model::EmailTarget>(runs[2]->link.value()->target).address,
              "ann@example.org");
}

// Three sectPr elements make three sections: the first ends with "a", the second holds "b" and the
// empty paragraph that closes it, and the third holds "c" and is described by the sectPr at the
// end of the body.
TEST(StoryReaderReadsBlocksParagraphsAndRuns, ParagraphPropertiesAndSectionBreaksAreRead) {
    const auto read = fixtures::read_body(
        R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:jc w:val="center"/><w:sectPr/></w:pPr>)" +
        run("a") + "</w:p>" + para(run("b")) + R"(<w:p><w:pPr><w:sectPr/></w:pPr></w:p>)" +
        para(run("c")) + "<w:sectPr/>");
    ASSERT_EQ(read.document.sections.size(), 3u);
    const auto& first = fixtures::paragraph_at(read.document.body, 0);
    EXPECT_EQ(first.props.style, "Heading1");
    EXPECT_EQ(first.props.alignment, model::ParagraphAlignment::center);
    // A paragraph refers to its section by id, so the link is compared with the section's own id
    // and not with a position or a fixed number.
    EXPECT_EQ(first.props.sectionEnd, read.document.sections[0].id);
    // Index 2 is the paragraph without any runs. It must stay in the body, as it carries the break
    // that ends the second section.
    EXPECT_EQ(fixtures::paragraph_at(read.document.body, 2).props.sectionEnd,
              read.document.sections[1].id);
    // The last section has no closing paragraph, so "c" must not claim to end one.
    EXPECT_FALSE(fixtures::paragraph_at(read.document.body, 3).props.sectionEnd);
}

} // namespace
} // namespace fennory::docx
