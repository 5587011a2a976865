// Content the reader keeps although it comes in unusual forms: alternate
// content without an understood choice, ruby, a second body, custom note
// marks, rows that leave grid columns empty, people without an identity and
// section breaks inside a table of contents.

#include "reader/docx_fixture.hpp"

#include <fennory/docx/writer.hpp>
#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// Only top-level paragraphs give an entry; a table or a table of contents is passed over without a
// trace. Comparing the whole vector therefore checks the number and order of the paragraphs as
// well as their texts, but says nothing about other blocks.
std::vector<std::string> paragraph_texts(const model::BlockList& blocks) {
    std::vector<std::string> texts;
    for (const auto& block : blocks)
        if (const auto* paragraph = std::get_if<model::Paragraph>(&block))
            texts.push_back(fixtures::inline_text(*paragraph));
    return texts;
}

// A choice is taken when the reader knows all the prefixes in its Requires list, and the first
// such choice ends the search. With choices "x15" and "w14 w15" and a fallback, the first is
// refused, the second gives "b", and the fallback "c" is never used. One unknown prefix is enough
// to refuse a choice: "w14 w16se" falls through to "c".
TEST(ReaderKeepsContent, AlternateContentReadsTheFirstUnderstoodChoiceElseTheFallback) {
    const struct {
        const char* name;
        std::string content;
        std::string text;
    } cases[] = {
        {"an emoji whose choice needs a namespace the reader does not know",
         R"(<w:r><mc:AlternateContent><mc:Choice Requires="w16se"><w:sym w:font="Segoe UI Emoji" w16se:char="1F600"/></mc:Choice>)"
         R"(<mc:Fallback><w:t>&#x1F600;</w:t></mc:Fallback></mc:AlternateContent></w:r>)",
         "\U0001F600"},
        {"paragraph content in the fallback",
         R"(<mc:AlternateContent><mc:Choice Requires="w16du">)" + run("new") +
             R"(</mc:Choice><mc:Fallback>)" + run("old") +
             R"(</mc:Fallback></mc:AlternateContent>)",
         "old"},
        {"a later choice the reader understands wins over the fallback",
         R"(<mc:AlternateContent><mc:Choice Requires="x15">)" + run("a") +
             R"(</mc:Choice><mc:Choice Requires="w14 w15">)" + run("b") +
             R"(</mc:Choice><mc:Fallback>)" + run("c") + R"(</mc:Fallback></mc:AlternateContent>)",
         "b"},
        {"every required prefix must be understood",
         R"(<mc:AlternateContent><mc:Choice Requires="w14 w16se">)" + run("a") +
             R"(</mc:Choice><mc:Fallback>)" + run("c") + R"(</mc:Fallback></mc:AlternateContent>)",
         "c"},
        {"no choice understood and no fallback: nothing",
         R"(<mc:AlternateContent><mc:Choice Requires="w16se">)" + run("a") +
             R"(</mc:Choice></mc:AlternateContent>)" + run("z"),
         "z"},
    };
    // The alternate content sits inside one paragraph here, so exactly one text is expected. In
    // the last case nothing of it can be read, and the run "z" behind it shows that reading goes
    // on after the dropped element.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = fixtures::read_body(para(c.content));
        EXPECT_EQ(paragraph_texts(read.document.body), std::vector<std::string>{c.text});
    }
    // Here the alternate content stands directly in the body and its branches hold whole
    // paragraphs. A single "old" shows that the refused branch leaves no paragraph behind, not
    // even an empty one.
    const auto blocks =
        fixtures::read_body(R"(<mc:AlternateContent><mc:Choice Requires="w16du">)" +
                            para(run("new")) + R"(</mc:Choice><mc:Fallback>)" + para(run("old")) +
                            R"(</mc:Fallback></mc:AlternateContent>)");
    EXPECT_EQ(paragraph_texts(blocks.document.body), std::vector<std::string>{"old"})
        << "blocks take the fallback too";
}

// The annotation in w:rt comes before the base in the XML, yet only the base enters the text: "A",
// then the base, then "B". The reading "kan" survives nowhere but as the reported loss, so a
// reader that flattened the whole ruby element would fail on the text.
TEST(ReaderKeepsContent, RubyKeepsItsBaseTextAndReportsTheReading) {
    const auto read = fixtures::read_body(para(
        run("A") +
        R"(<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="center"/></w:rubyPr><w:rt><w:r><w:t>kan</w:t></w:r></w:rt>)"
        R"(<w:rubyBase><w:r><w:rPr><w:b/></w:rPr><w:t>漢</w:t></w:r></w:rubyBase></w:ruby></w:r>)" +
        run("B")));
    ASSERT_EQ(paragraph_texts(read.document.body), std::vector<std::string>{"A漢B"});
    const auto& paragraph = fixtures::paragraph_at(read.document.body, 0);
    const auto runs = fixtures::inlines_of<model::Run>(paragraph);
    // One run each for "A", the base and "B". The base has to stay a run of its own, since merging
    // it with a neighbour would lose its bold or spread it to them; the count is asserted first
    // because the next line indexes the middle run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1]->props.bold, true) << "the base keeps its own formatting";
    const auto* warning = fixtures::find_warning(read.warnings, "docx.run.contentDropped");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text, "run content w:rt dropped");
}

TEST(ReaderKeepsContent, ASecondBodyFollowsTheFirstWithAWarning) {
    // The main part is written out by hand because the builder's argument is the content of a
    // single body. The first body closes with a w:sectPr and the second has none, which is what
    // the section count at the end depends on.
    const std::string document = fixtures::xml_part(
        "w:document", "<w:body>" + para(run("one")) + "<w:sectPr/></w:body><w:body>" +
                          para(run("two")) + para(run("three")) + "</w:body>");
    fixtures::PackageBuilder builder("");
    builder.add_part("/word/document.xml", fixtures::main_type, document);
    const auto read = builder.read();
    EXPECT_EQ(paragraph_texts(read.document.body),
              (std::vector<std::string>{"one", "two", "three"}));
    const auto* warning = fixtures::find_warning(read.warnings, "docx.body.extra");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text, "/word/document.xml: a second w:body read as part of the main text");
    // The second body opens no section of its own: its two paragraphs join the text, and the
    // w:sectPr of the first body still gives the only section.
    EXPECT_EQ(read.document.sections.size(), 1u);
}

// With customMarkFollows the mark stands as ordinary text after the reference, here "*" in the
// next run. The reader moves it into the reference's mark, so it must no longer count as text.
TEST(ReaderKeepsContent, NoteReferenceKeepsItsCustomMark) {
    const std::string notes =
        fixtures::xml_part("w:footnotes", R"(<w:footnote w:id="1">)" + para(run("first")) +
                                              R"(</w:footnote><w:footnote w:id="2">)" +
                                              para(run("second")) + "</w:footnote>");
    // Both ids have a footnote in the related part, so both references resolve. A custom mark
    // whose note does not exist is handled differently, as ACustomMarkOfAMissingNoteStaysAsText
    // shows.
    const auto read =
        fixtures::PackageBuilder(
            para(
                R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="1"/></w:r><w:r><w:t>*</w:t></w:r>)"
                R"(<w:r><w:footnoteReference w:id="2"/></w:r>)"))
            .add_related(
                "rId1", "footnotes", "/word/footnotes.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml",
                notes)
            .read();
    const auto& paragraph = fixtures::paragraph_at(read.document.body, 0);
    // Each reference shows as one "^" in the text. Had the star been copied to the mark but also
    // left in its run, the result would be "^*^".
    EXPECT_EQ(fixtures::inline_text(paragraph), "^^") << "the mark is the reference's own";
    const auto references = fixtures::inlines_of<model::NoteRef>(paragraph);
    ASSERT_EQ(references.size(), 2u);
    EXPECT_TRUE(references[0]->customMark);
    EXPECT_EQ(references[0]->mark, "*");
    // The second reference has no customMarkFollows, so the flag of the first must not carry over
    // to it.
    EXPECT_FALSE(references[1]->customMark);
}

// The grid has three columns. The first row skips one, fills one and skips one, 1 + 1 + 1 = 3. The
// second fills one and claims 99 empty ones behind it, far more than the grid has, which is cut to
// 63 instead of being refused. A row that doesn't state gridBefore has 0.
TEST(ReaderKeepsContent, RowsKeepTheGridColumnsTheyLeaveEmpty) {
    const auto read = fixtures::read_body(
        R"(<w:tbl><w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="1000"/><w:gridCol w:w="1000"/></w:tblGrid>)"
        R"(<w:tr><w:trPr><w:gridBefore w:val="1"/><w:gridAfter w:val="1"/></w:trPr><w:tc>)" +
        para(run("a")) + R"(</w:tc></w:tr><w:tr><w:trPr><w:gridAfter w:val="99"/></w:trPr><w:tc>)" +
        para(run("b")) + R"(</w:tc></w:tr></w:tbl>)" + para(""));
    const auto& table = std::get<model::Table>(read.document.body.at(0));
    EXPECT_EQ(table.rows[0].props.gridBefore, 1);
    EXPECT_EQ(table.rows[0].props.gridAfter, 1);
    EXPECT_EQ(table.rows[1].props.gridBefore, 0);
    EXPECT_EQ(table.rows[1].props.gridAfter, 63) << "bounded as spans are";
    // Neither the skipped columns nor the cut from 99 to 63 is reported as a dropped row property.
    EXPECT_EQ(fixtures::find_warning(read.warnings, "docx.table.rowPropertyDropped"), nullptr);
}

// The three entries cover a provider of "None", a directory identity and a person with no
// presenceInfo at all. The last keeps its author and leaves both ids at their defaults, and the
// vector comparison also fixes the order of the part.
TEST(ReaderKeepsContent, PeopleAreReadWhateverTheirIdentity) {
    const std::string people = fixtures::xml_part(
        "w15:people",
        R"(<w15:person w15:author="Ann"><w15:presenceInfo w15:providerId="None" w15:userId="Ann"/></w15:person>)"
        R"(<w15:person w15:author="Bob"><w15:presenceInfo w15:providerId="AD" w15:userId="S-1"/></w15:person>)"
        R"(<w15:person w15:author="Cy"/>)");
    const auto read =
        fixtures::PackageBuilder(para(run("a")))
            .relate("rId1", "people", "people.xml")
            .add_part("/word/people.xml",
                      "application/vnd.openxmlformats-officedocument.wordprocessingml.people+xml",
                      people)
            .read();
    EXPECT_EQ(read.document.people,
              (std::vector<model::Person>{{.author = "Ann", .providerId = "None", .userId = "Ann"},
                                          {.author = "Bob", .providerId = "AD", .userId = "S-1"},
                                          {.author = "Cy", .providerId = {}, .userId = {}}}));
}

// The field begins in one paragraph and ends in the next, and that last paragraph also carries the
// section break. Both paragraphs are folded into one Toc block, which leaves the break without a
// paragraph, so the reader adds an empty one behind the table to hold it.
TEST(ReaderKeepsContent, SectionBreakInsideATableOfContentsEndsItsSectionAfterTheTable) {
    const std::string section =
        R"(<w:sectPr><w:headerReference w:type="first" r:id="rId1"/><w:type w:val="oddPage"/>)"
        R"(<w:pgNumType w:fmt="lowerRoman"/><w:titlePg/></w:sectPr>)";
    const std::string toc =
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Intro</w:t></w:r><w:r><w:tab/><w:t>1</w:t></w:r></w:p>)"
        R"(<w:p><w:pPr>)" +
        section + R"(</w:pPr><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)";
    // The heading paragraph and the body's own w:sectPr follow the field, so the break inside it
    // must separate two sections. The header part is referenced only from the section properties
    // within the field.
    const auto read =
        fixtures::PackageBuilder(toc + R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr>)" +
                                 run("Intro") + "</w:p><w:sectPr/>")
            .add_related(
                "rId1", "header", "/word/header1.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml",
                fixtures::xml_part("w:hdr", para(run("first page"))))
            .read();
    const auto& body = read.document.body;
    // Table, added holder, heading. Without the holder there would be two blocks and the first
    // section would have no end.
    ASSERT_EQ(body.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<model::Toc>(body[0]));
    const auto& holder = fixtures::paragraph_at(body, 1);
    EXPECT_EQ(holder.props.sectionEnd, 1u);
    EXPECT_TRUE(holder.inlines.empty());
    // The heading belongs to the last section, which the end of the body closes, so no paragraph
    // marks its end.
    EXPECT_EQ(fixtures::paragraph_at(body, 2).props.sectionEnd, std::nullopt);
    ASSERT_EQ(read.document.sections.size(), 2u);
    const auto& first = read.document.sections[0];
    EXPECT_EQ(first.kind, model::SectionKind::oddPage);
    // Type, header and break have to arrive together. If the section properties were lost with the
    // folded paragraph, nothing would lead to header1.xml any more; the check for a dropped part
    // at the end guards the same link.
    ASSERT_TRUE(first.headers.first);
    EXPECT_EQ(paragraph_texts(*first.headers.first), std::vector<std::string>{"first page"});
    EXPECT_EQ(fixtures::find_warning(read.warnings, "docx.package.partDropped"), nullptr);
}

// No footnotes part exists, so id 7 leads nowhere. The reference goes with a warning, but its star
// is visible text and stays: "a*b", with no "^" in it. Here the star is in the same run as the
// reference, not in the following one.
TEST(ReaderKeepsContent, ACustomMarkOfAMissingNoteStaysAsText) {
    const auto read = fixtures::read_body(
        para(run("a") +
             R"(<w:r><w:footnoteReference w:customMarkFollows="1" w:id="7"/><w:t>*</w:t></w:r>)" +
             run("b")));
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.body, 0)), "a*b");
    EXPECT_NE(fixtures::find_warning(read.warnings, "docx.notes.orphanReferences"), nullptr);
}

TEST(ReaderKeepsContent, PageBreakAfterATableOfContentsStillStartsAPage) {
    // Each holder is a pair: the number of page breaks the added paragraph contains, then the
    // section it ends, if it ends one.
    struct Case {
        const char* name;
        std::string last_paragraph;
        // Blocks after the table up to the heading: their page breaks and section ends.
        std::vector<std::pair<std::size_t, std::optional<std::uint32_t>>> holders;
    };
    const std::string end = R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
    const std::string page_break = R"(<w:r><w:br w:type="page"/></w:r>)";
    // Only a page break or section break behind the end of the field needs a holder. Both at once
    // share one holder, {1, 1u}. A plain line break there adds none, and neither does a page break
    // before the end, which belongs to the field's result.
    const Case cases[] = {
        {"a page break after the end", "<w:p>" + end + page_break + "</w:p>", {{1, std::nullopt}}},
        {"a page break and a section break",
         "<w:p><w:pPr><w:sectPr/></w:pPr>" + end + page_break + "</w:p>",
         {{1, 1u}}},
        {"a line break only", "<w:p>" + end + R"(<w:r><w:br/></w:r></w:p>)", {}},
        {"a page break inside the result",
         "<w:p>" + page_break + run("Outro") + "</w:p><w:p>" + end + "</w:p>",
         {}},
    };
    for (const Case& c : cases) {
        const std::string toc =
            R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> TOC \o "1-3" </w:instrText></w:r>)"
            R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Intro</w:t></w:r></w:p>)" +
            c.last_paragraph;
        const auto read = fixtures::PackageBuilder(toc + para(run("Intro")) + "<w:sectPr/>").read();
        const auto& body = read.document.body;
        // The table and the heading are present in each case, hence the + 2: three blocks with one
        // holder, two without. Stopping here on a mismatch keeps the indexing below within the
        // body.
        ASSERT_EQ(body.size(), c.holders.size() + 2) << c.name;
        EXPECT_TRUE(std::holds_alternative<model::Toc>(body[0])) << c.name;
        for (std::size_t i = 0; i < c.holders.size(); ++i) {
            const auto& holder = fixtures::paragraph_at(body, i + 1);
            // Count and value: a first of 1 builds a list with one page break. Comparing it with
            // all the inlines means that stray text or a second break in the holder fails too.
            const std::vector<model::Inline> page_break(c.holders[i].first,
                                                        model::Inline(model::BreakKind::page));
            EXPECT_EQ(holder.inlines, page_break) << c.name;
            EXPECT_EQ(holder.props.sectionEnd, c.holders[i].second) << c.name;
        }
    }
}

} // namespace
} // namespace fennory::docx
