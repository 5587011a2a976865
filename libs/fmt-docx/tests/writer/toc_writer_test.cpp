// Tables of contents as a content control with their field and entries.

#include "writer/story_writer.hpp"
#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;

// Checks the XML of a table of contents: the content control around it, the field instruction
// built from its switches, and the entries that form the field's result. toc builds the block,
// toc_xml saves it beside two paragraphs that entries can target, and the small string helpers
// assemble the expected runs. The TOC field opens in the first entry's paragraph and closes in the
// last one's, with PAGEREF fields nested between, so the begin and end pieces must be paired
// across paragraphs.
constexpr std::string_view sdt_open = "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery "
                                      "w:val=\"Table of Contents\"/><w:docPartUnique/>"
                                      "</w:docPartObj></w:sdtPr><w:sdtContent>";
constexpr std::string_view sdt_close = "</w:sdtContent></w:sdt>";

// Stops after the separate mark, so whatever is appended next is the field's result until end_run
// closes it. Serves both the outer TOC field and the inner PAGEREF ones.
std::string begin_runs(std::string_view instruction) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
           "xml:space=\"preserve\">" +
           std::string(instruction) +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
}

constexpr std::string_view end_run = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";

// Leaves w:p open for the caller to add runs and close. The right tab at 9026 twips sits at the
// full text width of the default page.
std::string entry_open(std::string_view style) {
    return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) +
           "\"/><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9026\"/></w:tabs></w:pPr>";
}

model::Toc toc(std::vector<model::TocEntry> entries) {
    return model::Toc{.id = 1,
                      .fromLevel = 1,
                      .toLevel = 3,
                      .title = {},
                      .entries = std::move(entries),
                      .caption = {},
                      .switches = {}};
}

// The TOC's XML in a body that holds it and the headings it points to.
std::string toc_xml(const model::Toc& block) {
    model::Document doc = fixtures::document({block, paragraph(2), paragraph(3)});
    // Ids 1 to 3 are taken by the block and its two paragraphs, so 4 is the next free one.
    doc.nextBlockId = 4;
    const std::string body = fixtures::save(doc).body();
    return body.substr(0, body.find(sdt_close) + sdt_close.size());
}

// Without entries the field gets a paragraph of its own and an empty result, its end directly
// after the separate mark; the title stays outside the field.
TEST(TocWriterWritesTheContentControl, EmptyToc) {
    model::Toc block = toc({});
    block.title = "Contents";
    EXPECT_EQ(toc_xml(block),
              std::string(sdt_open) +
                  "<w:p><w:pPr><w:pStyle w:val=\"TOCHeading\"/></w:pPr><w:r><w:t>Contents</w:t>"
                  "</w:r></w:p><w:p>" +
                  begin_runs(" TOC \\o \"1-3\" \\h \\z \\u ") + std::string(end_run) + "</w:p>" +
                  std::string(sdt_close));
}

TEST(TocWriterWritesTheContentControl, EntriesLinkToTheirHeadings) {
    // Level 12 is held to the style TOC9. A missing page still gives a PAGEREF field, only with no
    // result. Target 77 matches no block, so that entry has neither link nor PAGEREF and shows its
    // page 5 as plain text.
    model::Toc block = toc({{.text = "One", .level = 1, .page = 4, .target = 2},
                            {.text = "Two", .level = 12, .page = {}, .target = 3},
                            {.text = "Gone", .level = 2, .page = 5, .target = 77}});
    // Anchors are numbered from 1, not by block id: target 2 becomes _Toc000000001 and target 3
    // becomes _Toc000000002.
    const std::string link_one = "<w:hyperlink w:anchor=\"_Toc000000001\" w:history=\"1\">";
    const std::string link_two = "<w:hyperlink w:anchor=\"_Toc000000002\" w:history=\"1\">";
    EXPECT_EQ(toc_xml(block),
              std::string(sdt_open) + entry_open("TOC1") +
                  begin_runs(" TOC \\o \"1-3\" \\h \\z \\u ") + link_one +
                  "<w:r><w:t>One</w:t><w:tab/></w:r>" + begin_runs(" PAGEREF _Toc000000001 \\h ") +
                  "<w:r><w:t>4</w:t></w:r>" + std::string(end_run) + "</w:hyperlink></w:p>" +
                  entry_open("TOC9") + link_two + "<w:r><w:t>Two</w:t><w:tab/></w:r>" +
                  begin_runs(" PAGEREF _Toc000000002 \\h ") + std::string(end_run) +
                  "</w:hyperlink></w:p>" + entry_open("TOC2") +
                  "<w:r><w:t>Gone</w:t><w:tab/></w:r><w:r><w:t>5</w:t></w:r>" +
                  std::string(end_run) + "</w:p>" + std::string(sdt_close));
}

TEST(TocWriterWritesTheContentControl, Instructions) {
    const auto instruction = [](model::Toc block) {
        const std::string xml = toc_xml(block);
        // The 10 skips the searched text itself. These blocks have no entries, so the first
        // instruction found is the TOC field's own, and its outer spaces are part of the
        // comparison.
        const std::size_t start = xml.find("preserve\">") + 10;
        return xml.substr(start, xml.find("</w:instrText>") - start);
    };
    model::Toc omitted = toc({});
    omitted.switches.omitPages = std::pair<std::uint8_t, std::uint8_t>{2, 3};
    // Styles and levels are joined into one comma-separated list after \t.
    omitted.switches.styles = {{.style = "Heading 1", .level = 1}, {.style = "Title", .level = 2}};
    EXPECT_EQ(instruction(omitted),
              " TOC \\o \"1-3\" \\t \"Heading 1,1,Title,2\" \\h \\z \\u \\n \"2-3\" ");
    model::Toc all = toc({});
    all.switches = {.noHeadings = true,
                    .noLinks = true,
                    .noHideWeb = false,
                    .noOutlineLevels = true,
                    .omitPages = std::pair<std::uint8_t, std::uint8_t>{1, 9},
                    .styles = {}};
    EXPECT_EQ(instruction(all), " TOC \\z \\n ");
    model::Toc figures = toc({});
    figures.caption = "Figure";
    EXPECT_EQ(instruction(figures), " TOC \\h \\z \\c \"Figure\" ");
    figures.switches.noLinks = true;
    EXPECT_EQ(instruction(figures), " TOC \\z \\c \"Figure\" ");
}

TEST(TocWriterWritesTheContentControl, TablesOfFiguresShowEveryPage) {
    model::Toc figures = toc({{.text = "Fig", .level = 2, .page = 1, .target = 2}});
    figures.caption = "Figure";
    // The range covers the entry's level 2, yet its PAGEREF field is still expected. The style is
    // TableofFigures rather than one numbered by level.
    figures.switches.omitPages = std::pair<std::uint8_t, std::uint8_t>{1, 9};
    figures.switches.noLinks = true;
    const std::string xml = toc_xml(figures);
    EXPECT_NE(xml.find(entry_open("TableofFigures")), std::string::npos);
    EXPECT_NE(
        xml.find("<w:r><w:t>Fig</w:t><w:tab/></w:r>" + begin_runs(" PAGEREF _Toc000000001 \\h ")),
        std::string::npos)
        << xml;
    // Without links the w:hyperlink wrapper is gone, though the PAGEREF above still names the
    // target's bookmark.
    EXPECT_EQ(xml.find("<w:hyperlink"), std::string::npos);
}

} // namespace
} // namespace fennory::docx
