/*
 * Checks the section codec by reading w:sectPr fragments into sections, header and footer
 * references and warnings, by comparing written XML byte for byte, and by reading written sections
 * back. Expected sections come from section_with, which starts from the default page setup and
 * applies one change, so a case states just its difference from a plain section. References travel
 * beside the section in both directions and are tested with their own inputs.
 */
#include "codec_fixtures.hpp"
#include "codecs/sections.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::warning_texts;
using model::Section;

// The result is compared whole with what the reader returns, so the 1 given here has to match the
// 1 the tests pass to read_section_properties.
Section section_with(auto&& change) {
    Section section = model::new_section(1, default_page_setup());
    change(section);
    return section;
}

// Absent or unreadable values fall back to the default section rather than failing the read. A
// w:num of 0 leaves the columns at their default and 60 is capped at 45. Where w:num is 2 but
// three w:col children follow, the count wins and the widths are discarded, giving two equal
// columns.
TEST(SectionPropertiesRead, ChildrenToSection) {
    const struct {
        const char* name;
        const char* xml;
        Section section;
        std::vector<std::string> warnings;
    } cases[] = {
        {"empty is A4 portrait", "<w:sectPr/>", section_with([](Section&) {}), {}},
        {"page size and margins",
         R"(<w:sectPr><w:pgSz w:w="12240" w:h="15840" w:orient="landscape"/>)"
         R"(<w:pgMar w:top="1in" w:right="x" w:bottom="720" w:left="720" w:header="1" w:footer="2" w:gutter="720"/></w:sectPr>)",
         section_with([](Section& s) {
             s.page.width = 12240;
             s.page.height = 15840;
             s.page.orientation = model::Orientation::landscape;
             // Lengths are twentieths of a point, so 1in becomes 1440. The right margin's x cannot
             // be read and keeps the default, also 1440. It is spelled out because this assignment
             // replaces the whole margins value.
             s.page.margins = {
                 .top = 1440, .right = 1440, .bottom = 720, .left = 720, .header = 1, .footer = 2};
         }),
         {"section: gutter margin dropped"}},
        {"orient is exact",
         R"(<w:sectPr><w:pgSz w:orient="Landscape"/></w:sectPr>)",
         section_with([](Section&) {}),
         {}},
        {"kinds",
         R"(<w:sectPr><w:type w:val="evenPage"/><w:titlePg/></w:sectPr>)",
         section_with([](Section& s) {
             s.kind = model::SectionKind::evenPage;
             // A w:titlePg without a value counts as on.
             s.titlePage = true;
         }),
         {}},
        {"column break",
         R"(<w:sectPr><w:type w:val="nextColumn"/></w:sectPr>)",
         section_with([](Section& s) { s.kind = model::SectionKind::continuous; }),
         {"section: column break section read as continuous"}},
        {"three equal columns",
         R"(<w:sectPr><w:cols w:num="3" w:space="720" w:sep="1"/></w:sectPr>)",
         section_with([](Section& s) {
             s.columns = model::columns_from_count(3);
             s.columns.spacing = 720;
             s.columns.separator = true;
         }),
         {}},
        {"unequal columns",
         R"(<w:sectPr><w:cols><w:col w:w="100" w:space="10"/><w:col w:w="200"/><w:col w:w="1cm"/></w:cols></w:sectPr>)",
         section_with([](Section& s) {
             // The XML has no w:num, so the count comes from the three w:col children, whose
             // presence also makes the columns unequal. 1cm is 1440 / 2.54 = 566.9, rounded to
             // 567, and a missing w:space reads as 0.
             s.columns.count = 3;
             s.columns.equal = false;
             s.columns.widths = {{100, 10}, {200, 0}, {567, 0}};
         }),
         {}},
        {"count differs from children",
         R"(<w:sectPr><w:cols w:num="2"><w:col w:w="100"/><w:col w:w="200"/><w:col w:w="1"/></w:cols></w:sectPr>)",
         section_with([](Section& s) { s.columns = model::columns_from_count(2); }),
         {}},
        {"num 0 and 60",
         R"(<w:sectPr><w:cols w:num="0"/></w:sectPr>)",
         section_with([](Section&) {}),
         {}},
        {"num 60",
         R"(<w:sectPr><w:cols w:num="60"/></w:sectPr>)",
         section_with([](Section& s) { s.columns = model::columns_from_count(45); }),
         {}},
        {"page numbers",
         R"(<w:sectPr><w:pgNumType w:start="3" w:fmt="upperRoman" w:chapStyle="1"/></w:sectPr>)",
         section_with([](Section& s) {
             s.pageNumberStart = 3;
             s.pageNumberFormat = model::NumberFormat::upperRoman;
         }),
         {"section: chapter numbers in page numbers dropped"}},
        {"unknown page number format",
         R"(<w:sectPr><w:pgNumType w:fmt="chicago"/></w:sectPr>)",
         section_with([](Section&) {}),
         {"section: page number format chicago read as decimal"}},
        {"note numbering",
         R"(<w:sectPr><w:footnotePr><w:pos w:val="pageBottom"/></w:footnotePr>)"
         R"(<w:endnotePr><w:pos w:val="beneathText"/><w:numFmt w:val="chicago"/><w:numFmt w:val="lowerRoman"/>)"
         R"(<w:numStart w:val="2"/><w:numRestart w:val="eachSect"/></w:endnotePr></w:sectPr>)",
         section_with([](Section& s) {
             // The unknown chicago format is dropped with a warning and the later lowerRoman still
             // applies. The footnote position pageBottom leaves footnoteNumbering unset without a
             // word, while the endnote position beneathText is reported.
             s.endnoteNumbering = model::NoteNumbering{.format = model::NumberFormat::lowerRoman,
                                                       .start = 2,
                                                       .restart = model::NoteRestart::eachSection};
         }),
         {"section: w:endnotePr/w:pos dropped", "section: w:endnotePr/w:numFmt chicago dropped"}},
        {"dropped and ignored",
         R"(<w:sectPr><w:lnNumType/><w:bidi w:val="0"/><w:rtlGutter/><w:textDirection w:val="lrTb"/>)"
         R"(<w:textDirection w:val="btLr"/><w:docGrid w:linePitch="360"/></w:sectPr>)",
         section_with([](Section&) {}),
         {"section: w:lnNumType dropped", "section: w:rtlGutter dropped",
          "section: w:textDirection dropped"}},
    };
    for (const auto& c : cases) {
        // Created inside the loop so that the list compared below holds this case's messages
        // alone.
        ImportWarnings warnings;
        const SectionRead read = read_section_properties(parse_fragment(c.xml), 1, warnings);
        EXPECT_EQ(read.section, c.section) << c.name;
        EXPECT_EQ(warning_texts(warnings), c.warnings) << c.name;
    }
}

// A reference without w:type takes the default slot. One with an unknown type, here odd, is
// dropped with a warning; the even one has no r:id and is dropped silently. The rest keep document
// order, footer before header.
TEST(SectionPropertiesRead, HeaderAndFooterReferencesInOrder) {
    ImportWarnings warnings;
    const auto read = read_section_properties(
        parse_fragment(
            R"(<w:sectPr><w:footerReference w:type="odd" r:id="rId1"/>)"
            R"(<w:footerReference r:id="rId2"/><w:headerReference w:type="first" r:id="rId3"/>)"
            R"(<w:headerReference w:type="even"/></w:sectPr>)"),
        2, warnings);
    EXPECT_EQ(read.references,
              (std::vector<HeaderFooterRef>{
                  {.footer = true, .slot = HeaderFooterSlot::default_, .relationshipId = "rId2"},
                  {.footer = false, .slot = HeaderFooterSlot::first, .relationshipId = "rId3"}}));
    EXPECT_EQ(warning_texts(warnings),
              std::vector<std::string>{"section: header/footer of unknown type dropped"});
}

TEST(SectionPropertiesWrite, ExactBytes) {
    // A plain section still writes its page size and margins, but no w:type, w:cols or w:titlePg,
    // and portrait is left implicit.
    EXPECT_EQ(
        write_section_properties(section_with([](Section&) {}), {}),
        R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
        R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>)");
    const Section full = section_with([](Section& s) {
        s.kind = model::SectionKind::oddPage;
        s.page.orientation = model::Orientation::landscape;
        s.pageNumberStart = 5;
        s.pageNumberFormat = model::NumberFormat::lowerLetter;
        s.columns.count = 2;
        s.columns.equal = false;
        // The second spacing, 20, is absent from the expected XML: no gap follows the last column,
        // so its w:space is not written.
        s.columns.widths = {{100, 10}, {200, 20}};
        s.columns.spacing = 30;
        s.columns.separator = true;
        s.titlePage = true;
        s.footnoteNumbering = model::NoteNumbering{.restart = model::NoteRestart::eachPage};
        // A numbering record with no members set writes no w:endnotePr at all.
        s.endnoteNumbering = model::NoteNumbering{};
    });
    // The footer is listed first on purpose of the comparison: the writer puts header references
    // before footer references, so the ids come out as rId7, rId8, rId9.
    const std::vector<HeaderFooterRef> references{
        {.footer = true, .slot = HeaderFooterSlot::default_, .relationshipId = "rId9"},
        {.footer = false, .slot = HeaderFooterSlot::default_, .relationshipId = "rId7"},
        {.footer = false, .slot = HeaderFooterSlot::first, .relationshipId = "rId8"},
    };
    EXPECT_EQ(
        write_section_properties(full, references),
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rId7"/>)"
        R"(<w:headerReference w:type="first" r:id="rId8"/><w:footerReference w:type="default" r:id="rId9"/>)"
        R"(<w:footnotePr><w:numRestart w:val="eachPage"/></w:footnotePr><w:type w:val="oddPage"/>)"
        R"(<w:pgSz w:w="11906" w:h="16838" w:orient="landscape"/>)"
        R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>)"
        R"(<w:pgNumType w:fmt="lowerLetter" w:start="5"/>)"
        R"(<w:cols w:space="30" w:num="2" w:sep="1" w:equalWidth="0"><w:col w:w="100" w:space="10"/><w:col w:w="200"/></w:cols>)"
        R"(<w:titlePg/></w:sectPr>)");
    // The match includes the closing of the element, so it also shows that equal columns at the
    // default spacing write neither w:space nor w:equalWidth.
    EXPECT_NE(write_section_properties(
                  section_with([](Section& s) { s.columns = model::columns_from_count(3); }), {})
                  .find(R"(<w:cols w:num="3"/>)"),
              std::string::npos);
}

TEST(SectionPropertiesRoundTrip, ReadOfWrittenEqualsOriginal) {
    const Section cases[] = {
        section_with([](Section&) {}),
        section_with([](Section& s) {
            s.kind = model::SectionKind::continuous;
            s.columns = model::columns_from_count(2);
            s.columns.spacing = 100;
            s.endnoteNumbering =
                model::NoteNumbering{.format = model::NumberFormat::upperLetter, .start = 1};
        }),
        section_with([](Section& s) {
            // A negative width passes through both directions unchanged; neither the writer nor
            // the reader clamps it.
            s.page.width = -1;
            s.columns.count = 3;
            s.columns.equal = false;
            // The last spacing must be 0 for this comparison to hold, because the writer omits it
            // and the reader fills in 0. A value such as {5, 6} would come back as {5, 0}.
            s.columns.widths = {{1, 2}, {3, 4}, {5, 0}};
            s.titlePage = true;
        }),
    };
    for (const Section& section : cases) {
        const std::string xml = write_section_properties(section, {});
        ImportWarnings warnings;
        EXPECT_EQ(read_section_properties(parse_fragment(xml), 1, warnings).section, section)
            << xml;
        // Shows that the reader has no complaint about the writer's own output, which equality of
        // the sections alone would not reveal.
        EXPECT_EQ(warnings.size(), 0u) << xml;
    }
}

} // namespace
} // namespace fennory::docx
