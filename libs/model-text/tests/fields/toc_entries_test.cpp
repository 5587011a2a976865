/*
 * Builds small documents in memory, collects their contents entries, and compares text, level and
 * target paragraph id. The entries come from heading styles, outline levels, a style list or
 * caption fields, depending on the switches. The page is checked apart, in the helper that reduces
 * each collected entry to the compared members.
 */
#include "fennory/model/fields/toc_entries.hpp"
#include "field_fixture.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using namespace testing;

struct Entry {
    std::string text;
    std::uint8_t level;
    std::uint64_t target;
    bool operator==(const Entry&) const = default;
};

// Collecting leaves the page unset; the check runs for each entry before the page is dropped.
std::vector<Entry> entries_of(const Document& document, const Toc& toc) {
    std::vector<Entry> out;
    for (const TocEntry& e : collect_toc_entries(document, toc)) {
        EXPECT_FALSE(e.page.has_value());
        out.push_back({e.text, e.level, e.target});
    }
    return out;
}

Toc levels(std::uint8_t from, std::uint8_t to) {
    Toc toc = testing::toc(99);
    toc.fromLevel = from;
    toc.toLevel = to;
    return toc;
}

TEST(TocEntries, ByHeadingLevels) {
    Paragraph tabbed = styled(3, "Heading2", "\tResults\t");
    // The empty heading 4 and the body paragraph 5 give no entry.
    Document document = numbered_document({numbered(styled(1, "Heading1", "Introduction"), 0),
                                           numbered(styled(2, "Heading1", "Scope"), 0), tabbed,
                                           styled(4, "Heading1", ""), text_paragraph(5, "body")});
    // A list label leads the text with one space after it, and the tabs around "Results" are
    // trimmed.
    EXPECT_EQ(
        entries_of(document, levels(1, 3)),
        (std::vector<Entry>{{"1. Introduction", 1, 1}, {"2. Scope", 1, 2}, {"Results", 2, 3}}));
    EXPECT_EQ(entries_of(document, levels(2, 2)), (std::vector<Entry>{{"Results", 2, 3}}));

    // A bullet label is not put before the text, unlike a number.
    document.numbering.defs[0].levels[0].kind = NumberFormat::bullet;
    document.numbering.defs[0].levels[0].text = "\xE2\x80\xA2";
    EXPECT_EQ(entries_of(document, levels(1, 1)),
              (std::vector<Entry>{{"Introduction", 1, 1}, {"Scope", 1, 2}}));
}

TEST(TocEntries, OwnOutlineLevelsAndStyleLists) {
    Paragraph outlined = styled(1, "Heading1", "Deep");
    // The paragraph's own level is zero-based and beats its style: 3 gives entry level 4, inside
    // 1-9 but outside 1-3.
    outlined.props.outlineLevel = 3;
    Document document =
        numbered_document({outlined, styled(2, "Quote", "Quoted"), text_paragraph(3, "plain")});
    EXPECT_EQ(entries_of(document, levels(1, 9)), (std::vector<Entry>{{"Deep", 4, 1}}));
    EXPECT_TRUE(entries_of(document, levels(1, 3)).empty());
    Toc no_outline = levels(1, 3);
    // With outline levels off, the Heading1 style decides again, giving level 1.
    no_outline.switches.noOutlineLevels = true;
    EXPECT_EQ(entries_of(document, no_outline), (std::vector<Entry>{{"Deep", 1, 1}}));

    Toc styles = levels(1, 1);
    // Style names match without regard to case, and the listed level 7 holds although the range is
    // 1-1.
    styles.switches.styles = {TocStyleLevel{"QUOTE", 7}};
    styles.switches.noHeadings = true;
    EXPECT_EQ(entries_of(document, styles), (std::vector<Entry>{{"Quoted", 7, 2}}));
}

TEST(TocEntries, TablesOfFigures) {
    field::Seq figure;
    figure.identifier = "figure";
    field::Seq table_seq;
    table_seq.identifier = "Table";
    Paragraph first =
        numbered(paragraph(1, {text_run("Figure "), field_of(figure, "1"), text_run(" A")}), 0);
    Paragraph other = paragraph(2, {text_run("Table "), field_of(table_seq, "1")});
    Paragraph in_cell = paragraph(4, {text_run("Figure "), field_of(figure, "2")});
    Document document = numbered_document(
        {first, other, testing::table(3, {testing::row(5, {testing::cell(6, {in_cell})})})});
    // The caption in the note is not collected, while the one in the table cell is, with its
    // paragraph's id 4 as target.
    document.notes = {Note{2, NoteKind::foot, {paragraph(7, {field_of(figure, "3")})}}};
    Toc figures = levels(1, 3);
    // The caption matches the identifier "figure" despite the capital. The numbered first caption
    // gets no list label, unlike a heading.
    figures.caption = "Figure";
    EXPECT_EQ(entries_of(document, figures),
              (std::vector<Entry>{{"Figure 1 A", 1, 1}, {"Figure 2", 1, 4}}));
    EXPECT_EQ(toc_entry_from_paragraph(paragraph(8)), std::nullopt);
}

} // namespace
} // namespace fennory::model
