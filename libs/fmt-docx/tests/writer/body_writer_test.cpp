// Blocks, paragraphs, runs and text as WordprocessingML, byte for byte.

#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::body_xml;
using fixtures::paragraph;
using fixtures::text_run;

// The views point at string literals, which outlive the array; the blocks are owned by the case.
struct Case {
    std::string_view name;
    model::BlockList blocks;
    std::string_view xml;
};

// Uses three ids in a row, for the table, its row and its cell, so the blocks passed in must start
// at id + 3. With id 1 the table is 1, the row 2, the cell 3, and the caller's paragraph is 4. The
// cell has no width of its own; the 1000 of the one column is what appears in both gridCol and
// tcW.
model::Table one_cell_table(std::uint64_t id, model::BlockList blocks) {
    model::Table table{.id = id, .props = {}, .rows = {}};
    table.props.colWidths = {1000};
    table.rows.push_back({.id = id + 1, .props = {}, .cells = {}});
    table.rows[0].cells.push_back(
        {.id = id + 2, .props = {}, .gridSpan = 1, .vMerge = {}, .blocks = std::move(blocks)});
    return table;
}

TEST(BodyWriterWritesParagraphsRunsAndText, Cases) {
    // Some texts are split into several literals because a hexadecimal escape takes in as many hex
    // digits as follow: "\x0Ec" would be one escape, not a control character and the letter c. In
    // the expected XML, <w:p></w:p> is a paragraph of the model, while the self-closed <w:p/> is
    // one the writer adds itself, for an empty body or after a closing table.
    const Case cases[] = {
        {"empty body", {}, "<w:p/>"},
        {"empty paragraph", {paragraph(1)}, "<w:p></w:p>"},
        {"plain text",
         {paragraph(1, {text_run("Hello")})},
         "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>"},
        {"tab between letters",
         {paragraph(1, {text_run("a\tb")})},
         "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p>"},
        {"CR LF gives one line break",
         {paragraph(1, {text_run("one\r\ntwo")})},
         "<w:p><w:r><w:t>one</w:t><w:br/><w:t>two</w:t></w:r></w:p>"},
        {"page and column characters, soft and hard hyphens",
         {paragraph(1, {text_run("a\fb\x0E"
                                 "c\xC2\xAD"
                                 "d\xE2\x80\x91"
                                 "e")})},
         "<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t><w:br w:type=\"column\"/>"
         "<w:t>c</w:t><w:softHyphen/><w:t>d</w:t><w:noBreakHyphen/><w:t>e</w:t></w:r></w:p>"},
        {"leading space preserved",
         {paragraph(1, {text_run(" a")})},
         "<w:p><w:r><w:t xml:space=\"preserve\"> a</w:t></w:r></w:p>"},
        {"trailing no-break space preserved",
         {paragraph(1, {text_run("a\xC2\xA0")})},
         "<w:p><w:r><w:t xml:space=\"preserve\">a\xC2\xA0</w:t></w:r></w:p>"},
        {"two inner spaces preserved",
         {paragraph(1, {text_run("a  b")})},
         "<w:p><w:r><w:t xml:space=\"preserve\">a  b</w:t></w:r></w:p>"},
        {"single inner spaces not preserved",
         {paragraph(1, {text_run("a b c")})},
         "<w:p><w:r><w:t>a b c</w:t></w:r></w:p>"},
        {"markup characters escaped",
         {paragraph(1, {text_run("<a & b>")})},
         "<w:p><w:r><w:t>&lt;a &amp; b&gt;</w:t></w:r></w:p>"},
        {"empty run with properties writes nothing",
         {paragraph(1, {model::Run{.props = {.bold = true}, .text = "", .style = {}, .link = {}}})},
         "<w:p></w:p>"},
        {"breaks",
         {paragraph(1, {model::BreakKind::line, model::BreakKind::page, model::BreakKind::column})},
         "<w:p><w:r><w:br/></w:r><w:r><w:br w:type=\"page\"/></w:r>"
         "<w:r><w:br w:type=\"column\"/></w:r></w:p>"},
        {"bookmark marks",
         {paragraph(1, {model::BookmarkStart{.id = 4, .name = "here"}, text_run("x"),
                        model::BookmarkEnd{.id = 4}})},
         "<w:p><w:bookmarkStart w:id=\"4\" w:name=\"here\"/><w:r><w:t>x</w:t></w:r>"
         "<w:bookmarkEnd w:id=\"4\"/></w:p>"},
        {"body ending with a table gets a closing paragraph",
         {one_cell_table(1, {paragraph(4)})},
         "<w:tbl><w:tblPr></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/></w:tblGrid><w:tr><w:tc>"
         "<w:tcPr><w:tcW w:w=\"1000\" "
         "w:type=\"dxa\"/></w:tcPr><w:p></w:p></w:tc></w:tr></w:tbl><w:p/>"},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(body_xml(c.blocks), c.xml) << c.name;
}

// Four runs take four paths. Strong is a character style and is written as it is. Quote is a
// linked style, so its character partner QuoteChar is written instead. Body is a paragraph style
// and None is not defined at all; both runs keep their text and lose the style reference.
TEST(BodyWriterWritesParagraphsRunsAndText, RunStylesResolveToCharacterStyles) {
    model::Document doc = fixtures::document();
    doc.styles.styles = {
        model::new_style("Strong", "Strong", model::StyleKind::character),
        model::new_style("Quote", "Quote", model::StyleKind::linked),
        model::new_style("QuoteChar", "Quote Char", model::StyleKind::character),
        model::new_style("Body", "Body", model::StyleKind::paragraph),
    };
    // Index 1 is Quote in the list above; reordering that list would attach the link to another
    // style.
    doc.styles.styles[1].link = "QuoteChar";
    const auto styled = [](std::string style) {
        return model::Run{.props = {}, .text = "x", .style = std::move(style), .link = {}};
    };
    doc.body = {paragraph(1, {styled("Strong"), styled("Quote"), styled("Body"), styled("None")})};
    // One above the highest block id in use. The paragraph has id 1, and the runs take none.
    doc.nextBlockId = 2;
    EXPECT_EQ(fixtures::save(doc).body(),
              "<w:p><w:r><w:rPr><w:rStyle w:val=\"Strong\"/></w:rPr><w:t>x</w:t></w:r>"
              "<w:r><w:rPr><w:rStyle w:val=\"QuoteChar\"/></w:rPr><w:t>x</w:t></w:r>"
              "<w:r><w:t>x</w:t></w:r><w:r><w:t>x</w:t></w:r></w:p>");
}

// Section breaks: every section but the last ends at its paragraph; the
// last one's properties close the body.
TEST(BodyWriterWritesParagraphsRunsAndText, SectionPropertiesGoToTheirParagraphsAndTheBody) {
    model::Document doc = fixtures::document();
    doc.sections = {model::new_section(1, doc.page), model::new_section(2, doc.page),
                    model::new_section(3, doc.page)};
    // A different kind for the middle section lets the comparison tell its properties from those
    // of its neighbours.
    doc.sections[1].kind = model::SectionKind::continuous;
    // Builds an empty paragraph that closes the section with the given id. The third paragraph
    // names the last section too, yet must come out without a pPr, because those properties are
    // written at the end of the body.
    auto ends = [](std::uint64_t id, std::uint32_t section) {
        model::Paragraph p = paragraph(id);
        p.props.sectionEnd = section;
        return p;
    };
    doc.body = {ends(1, 1), ends(2, 2), ends(3, 3)};
    doc.nextBlockId = 4;
    const std::string xml = fixtures::save(doc).part("/word/document.xml");
    // The expected pieces come from the writer's own function, so this test is about where the
    // properties go, not about what they contain.
    const std::string first = write_section_properties(doc.sections[0], {});
    const std::string second = write_section_properties(doc.sections[1], {});
    const std::string last = write_section_properties(doc.sections[2], {});
    // One unbroken string from the start of the body to the end of the document: it fixes the
    // order and leaves no room for an extra paragraph or a second copy of the last section.
    EXPECT_NE(xml.find("<w:body><w:p><w:pPr>" + first + "</w:pPr></w:p><w:p><w:pPr>" + second +
                       "</w:pPr></w:p><w:p></w:p>" + last + "</w:body></w:document>"),
              std::string::npos)
        << xml;
}

} // namespace
} // namespace fennory::docx
