/*
 * Checks that normalize_sections brings a document's section list in line with its body, and that
 * header and footer text converts to blocks and back. Paragraphs name the section they end, and
 * that order decides which listed sections stay and where. The document's page mirrors the last
 * section's page, so edits on either side have to be carried over. Most tests normalize a second
 * time and expect false, which shows that the first pass left nothing to do.
 */
#include "builders.hpp"
#include "fennory/model/upkeep/section_upkeep.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::paragraph;
using testing::text_paragraph;

// sectionEnd holds a section's id, not its index in the list.
Paragraph ending(std::uint64_t id, std::uint32_t section) {
    Paragraph result = text_paragraph(id, "x");
    result.props.sectionEnd = section;
    return result;
}

Section section_with(std::uint32_t id, std::optional<std::string> header = std::nullopt) {
    Section section = new_section(id, PageSetup{});
    // The header paragraph's id is 900 plus the section's id, so a lookup can be traced: block 907
    // belongs to section 7. Without a header argument the story stays unset, which is different
    // from an empty one.
    if (header) section.headers.default_ = BlockList{text_paragraph(900 + id, *header)};
    return section;
}

std::vector<std::uint32_t> ids_of(const Document& document) {
    std::vector<std::uint32_t> ids;
    for (const Section& s : document.sections)
        ids.push_back(s.id);
    return ids;
}

TEST(SectionUpkeep, CreatesTheFirstSectionFromThePage) {
    Document document;
    // The header paragraph made during normalization takes this id.
    document.nextBlockId = 10;
    document.styles.styles.push_back(new_style("Header", "header", StyleKind::paragraph));
    document.page.width = 11906;
    document.page.headerText = "Page {PAGE}";
    EXPECT_TRUE(normalize_sections(document));
    ASSERT_EQ(document.sections.size(), 1u);
    const Section& section = document.sections[0];
    EXPECT_EQ(section.id, 1u);
    ASSERT_TRUE(section.headers.default_.has_value());
    ASSERT_EQ(section.headers.default_->size(), 1u);
    const auto& header = std::get<Paragraph>(section.headers.default_->at(0));
    EXPECT_EQ(header.id, 10u);
    EXPECT_EQ(header.props.style, "Header");
    // "{PAGE}" becomes a field of its own, and the text before it stays a run with its trailing
    // space.
    ASSERT_EQ(header.inlines.size(), 2u);
    EXPECT_EQ(std::get<model::Run>(header.inlines[0]).text, "Page ");
    const auto& field = std::get<Field>(header.inlines[1]);
    EXPECT_TRUE(std::holds_alternative<field::Page>(field.kind));
    EXPECT_EQ(field.cached, "1");
    EXPECT_EQ(section.page.headerText, "Page {PAGE}");
    EXPECT_EQ(document.page.headerText, "Page {PAGE}");
    EXPECT_EQ(section.page.width, 11906);
    // The new section is now in step with the page, so a second pass reports no change.
    EXPECT_FALSE(normalize_sections(document));
}

TEST(SectionUpkeep, HeaderTextRoundTrips) {
    struct Case {
        std::string text;
        std::size_t paragraphs;
        std::optional<std::string> plain;
    };
    // A final line break makes a second, empty paragraph that is not read back. Empty text still
    // makes one paragraph but reads back as no text at all.
    const Case cases[] = {
        {"a\n", 2, "a"},
        {"{PAGE}{PAGE}", 1, "{PAGE}{PAGE}"},
        {"", 1, std::nullopt},
        {"one\r\ntwo", 2, "one\r\ntwo"},
    };
    for (const Case& c : cases) {
        Document document;
        auto blocks = header_footer_blocks(document, c.text, HeaderFooterKind::footer);
        EXPECT_EQ(blocks.size(), c.paragraphs) << c.text;
        Section section = new_section(1, PageSetup{});
        section.footers.default_ = blocks;
        const std::vector<Section> list{section};
        EXPECT_EQ(section_header_footer_text(list, 0, HeaderFooterKind::footer), c.plain) << c.text;
    }
    Document document;
    const auto pages = header_footer_blocks(document, "{PAGE}{PAGE}", HeaderFooterKind::header);
    EXPECT_EQ(std::get<Paragraph>(pages[0]).inlines.size(), 2u);
}

TEST(SectionUpkeep, PlainTextInheritsFromEarlierSections) {
    // Section 2 has no header and takes "first" from section 1. Section 3 has one that is empty,
    // which stops the inheritance and reads as no text. Index 3 is past the end of the list.
    std::vector<Section> list{section_with(1, "first"), section_with(2), section_with(3, "")};
    EXPECT_EQ(section_header_footer_text(list, 1, HeaderFooterKind::header), "first");
    EXPECT_EQ(section_header_footer_text(list, 2, HeaderFooterKind::header), std::nullopt);
    EXPECT_EQ(section_header_footer_text(list, 3, HeaderFooterKind::header), std::nullopt);
    EXPECT_EQ(section_header_footer_text(list, 0, HeaderFooterKind::footer), std::nullopt);
}

TEST(SectionUpkeep, OrdersSectionsByTheBody) {
    Document document;
    document.body = {ending(1, 1), ending(2, 2), text_paragraph(3, "end")};
    // The body ends sections 1 and 2, so these come first in that order. Section 3 is last in the
    // list and stays as the final section, although no paragraph names it, while the unnamed
    // section 5 is dropped.
    document.sections = {section_with(2), section_with(1), section_with(5), section_with(3)};
    EXPECT_TRUE(normalize_sections(document));
    EXPECT_EQ(ids_of(document), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(normalize_sections(document));

    // An edit to the document's page goes into the last section.
    document.page.width = 5000;
    EXPECT_TRUE(normalize_sections(document));
    EXPECT_EQ(document.sections.back().page.width, 5000);
    EXPECT_FALSE(normalize_sections(document));
}

TEST(SectionUpkeep, ReportsEveryChange) {
    // Three sections ended by paragraphs 1 and 2; the first has a header.
    const auto settled = [] {
        Document document;
        document.body = {ending(1, 1), ending(2, 2), text_paragraph(3, "end")};
        document.sections = {section_with(1, "h"), section_with(2), section_with(3)};
        // Settling the document first means that any change reported later comes from the case's
        // own edit.
        normalize_sections(document);
        return document;
    };
    struct Case {
        const char* name;
        void (*edit)(Document&);
        bool changed;
        std::vector<std::uint32_t> ids;
        std::optional<std::string> last_header;
    };
    // The last section has no header of its own, so the expected text is inherited from the
    // nearest earlier section that has one. With the repeated id, the copy of section 2 put in
    // front wins, and its "other" hides the "h" of section 1.
    const Case cases[] = {
        {"nothing", [](Document&) {}, false, {1, 2, 3}, "h"},
        {"paragraph naming the last section",
         [](Document& d) { std::get<Paragraph>(d.body[2]).props.sectionEnd = 3; },
         false,
         {1, 2, 3},
         "h"},
        {"earlier header edited",
         [](Document& d) { d.sections[0].headers.default_ = BlockList{text_paragraph(50, "new")}; },
         true,
         {1, 2, 3},
         "new"},
        {"section no paragraph names",
         [](Document& d) { std::get<Paragraph>(d.body[1]).props.sectionEnd.reset(); },
         true,
         {1, 3},
         "h"},
        {"repeated id: the first listed is taken",
         [](Document& d) { d.sections.insert(d.sections.begin(), section_with(2, "other")); },
         true,
         {1, 2, 3},
         "other"},
        {"last page changed", [](Document& d) { d.page.height = 777; }, true, {1, 2, 3}, "h"},
    };
    for (const Case& c : cases) {
        Document document = settled();
        c.edit(document);
        EXPECT_EQ(normalize_sections(document), c.changed) << c.name;
        EXPECT_EQ(ids_of(document), c.ids) << c.name;
        EXPECT_EQ(document.page.headerText, c.last_header) << c.name;
        EXPECT_EQ(document.page, document.sections.back().page) << c.name;
        EXPECT_FALSE(normalize_sections(document)) << c.name;
    }
}

TEST(SectionUpkeep, ClearingAHeader) {
    Document single;
    single.sections = {section_with(1, "h")};
    // With no earlier section to inherit from, clearing can simply remove the header.
    EXPECT_TRUE(set_header_footer_text(single, HeaderFooterKind::header, std::nullopt));
    EXPECT_FALSE(single.sections[0].headers.default_.has_value());

    Document two;
    two.nextBlockId = 40;
    two.body = {ending(1, 1), text_paragraph(2, "b")};
    two.sections = {section_with(1, "h"), section_with(2, "mine")};
    // Removing the last section's header would let "h" from section 1 show through. An empty
    // paragraph with the next id, 40, is stored instead.
    EXPECT_TRUE(set_header_footer_text(two, HeaderFooterKind::header, ""));
    const auto& story = two.sections[1].headers.default_;
    ASSERT_TRUE(story.has_value());
    EXPECT_EQ(*story, (BlockList{paragraph(40)}));
    EXPECT_EQ(two.page.headerText, std::nullopt);

    EXPECT_TRUE(set_header_footer_text(two, HeaderFooterKind::footer, "f {PAGE}"));
    EXPECT_EQ(two.page.footerText, "f {PAGE}");
}

TEST(SectionUpkeep, FindsSectionsOfBlocks) {
    Document document;
    // Paragraphs 1 and 2 belong to the sections they end, at indexes 0 and 1. What follows is in
    // the last section, including paragraph 8 inside the table cell.
    document.body = {ending(1, 3), ending(2, 7), text_paragraph(3, "a"),
                     testing::table(4, {testing::row(5, {testing::cell(6, {paragraph(8)})})})};
    document.sections = {section_with(3), section_with(7, "h"), section_with(9)};
    EXPECT_EQ(section_index_of_block(document, 3), 2u);
    EXPECT_EQ(section_index_of_block(document, 8), 2u);
    EXPECT_EQ(section_index_of_block(document, 1), 0u);
    EXPECT_EQ(section_index_of_block(document, 2), 1u);
    EXPECT_EQ(section_index_of_block(document, 99), std::nullopt);
    EXPECT_EQ(section_of_header_footer_block(document, 907), 1u);
    EXPECT_EQ(section_of_header_footer_block(document, 3), std::nullopt);
    // The next id is one above the highest in use, 9 + 1 = 10, and starts at 1 when there are no
    // sections.
    EXPECT_EQ(next_section_id(document), 10u);
    EXPECT_EQ(next_section_id(Document{}), 1u);

    Document one;
    one.body = {ending(1, 3), text_paragraph(2, "a")};
    // Paragraph 1 names section 3, which is not in the list. Block 2 after it still resolves to
    // index 0, the only section there is.
    one.sections = {section_with(1)};
    EXPECT_EQ(section_index_of_block(one, 2), 0u);
}

} // namespace
} // namespace fennory::model
