/*
 * Tests how a table of contents is recognised in a list of paragraphs. Small helpers build the
 * pieces of a field (begin, instruction, separator, end) and the runs between them, and the local
 * read function parses the paragraphs and passes them on. The result holds the optional title, the
 * level range, the caption, the entries with their pages, and the number of paragraphs used up.
 */
#include "codec_fixtures.hpp"
#include "codecs/toc.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;

std::string begin() {
    return R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)";
}
// The text goes in unescaped, so a caller must escape & and < itself. The xml:space attribute
// marks the blanks around the instruction as significant.
std::string instr(std::string_view text) {
    return "<w:r><w:instrText xml:space=\"preserve\">" + std::string(text) + "</w:instrText></w:r>";
}
std::string separate() {
    return R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)";
}
std::string end() {
    return R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
}
std::string run(std::string_view text) {
    return "<w:r><w:t>" + std::string(text) + "</w:t></w:r>";
}
std::string tab() {
    return "<w:r><w:tab/></w:r>";
}
std::string paragraph(const std::string& content) {
    return "<w:p>" + content + "</w:p>";
}

std::optional<TocRead> read(const std::vector<std::string>& xml, bool collect_title) {
    std::vector<ooxml::XmlElement> elements;
    for (const std::string& text : xml)
        elements.push_back(parse_fragment(text));
    // The pointers are collected in a second pass because push_back may move the elements while
    // the first vector still grows, which would leave earlier addresses dangling.
    std::vector<const ooxml::XmlElement*> pointers;
    for (const auto& element : elements)
        pointers.push_back(&element);
    return read_toc(pointers, collect_title);
}

// The fourth paragraph holds a nested PAGEREF field: its end mark must not close the outer field,
// and its result 7 is the page. The paragraph with the outer end mark is used up as well, but its
// text "after" becomes no entry, so five paragraphs are consumed and three entries remain.
TEST(TocRead, TitleEntriesAndPages) {
    const auto toc = read(
        {paragraph(run("Contents")),
         paragraph(begin() + instr(R"( TOC \o "1-3" \h \z \u )") + separate() + run("Heading one") +
                   tab() + run("12")),
         paragraph(run("Heading two") + tab() + run("xii")),
         paragraph("<w:hyperlink>" + run("Nested") + tab() + begin() +
                   instr(" PAGEREF _Toc1 \\h ") + separate() + run("7") + end() + "</w:hyperlink>"),
         paragraph(end() + run("after")), paragraph(run("not consumed"))},
        true);
    ASSERT_TRUE(toc);
    EXPECT_EQ(toc->title, "Contents");
    EXPECT_EQ(toc->fromLevel, 1);
    EXPECT_EQ(toc->toLevel, 3);
    EXPECT_EQ(toc->switches, model::TocSwitches{});
    EXPECT_EQ(toc->consumed, 5u);
    ASSERT_EQ(toc->entries.size(), 3u);
    EXPECT_EQ(toc->entries[0].text, "Heading one");
    EXPECT_EQ(toc->entries[0].page, 12u);
    EXPECT_EQ(toc->entries[1].text, "Heading two") << "a roman page is no part of the text";
    EXPECT_EQ(toc->entries[1].page, std::nullopt);
    EXPECT_EQ(toc->entries[2].text, "Nested");
    EXPECT_EQ(toc->entries[2].page, 7u);
}

TEST(TocRead, WithoutTitleTheFirstParagraphMustStartIt) {
    EXPECT_EQ(
        read({paragraph(run("x")), paragraph(begin() + instr("TOC") + separate() + end())}, false),
        std::nullopt);
    // The field name is matched without regard to case, and a field that ends without a separator
    // is still a table of contents, just one with no entries.
    const auto no_result =
        read({paragraph(begin() + instr("toc \\o") + end() + run("tail"))}, false);
    ASSERT_TRUE(no_result);
    EXPECT_TRUE(no_result->entries.empty());
    EXPECT_EQ(no_result->consumed, 1u);
    // Never ended: only a content control may run to its end.
    EXPECT_EQ(read({paragraph(begin() + instr("TOC") + separate())}, false), std::nullopt);
    const auto open =
        read({paragraph(begin() + instr("TOC") + separate()), paragraph(run("A"))}, true);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->consumed, 2u);
    // Another kind of field is refused even where a title may come first.
    EXPECT_EQ(read({paragraph(begin() + instr("PAGE") + separate() + end())}, true), std::nullopt);
}

// The upper level is raised to the lower one ("2-1" gives 2 to 2) and capped at 9, and a lower
// level of 0 becomes 1. A range that starts above 9 or has no quotes falls back to 1 to 3. A
// caption may go without quotes, but a following switch or an unclosed quote gives none.
TEST(TocRead, LevelRangesAndCaptions) {
    const struct {
        std::string instruction;
        std::uint8_t from, to;
        std::optional<std::string> caption;
    } cases[] = {
        {R"(TOC \o "2-1")", 2, 2, std::nullopt},   {R"(TOC \o "1-12")", 1, 9, std::nullopt},
        {R"(TOC \o "0-3")", 1, 3, std::nullopt},   {R"(TOC \o "10-12")", 1, 3, std::nullopt},
        {R"(TOC \o 1-5)", 1, 3, std::nullopt},     {R"(TOC \o " 2 - 4 ")", 2, 4, std::nullopt},
        {R"(TOC \h \c "Figure")", 1, 3, "Figure"}, {R"(TOC \c Table \h)", 1, 3, "Table"},
        {R"(TOC \c \h)", 1, 3, std::nullopt},      {R"(TOC \c "open)", 1, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        // Quotes are written as entities, so the reader has to work on the decoded instruction.
        const std::string escaped = [&] {
            std::string out;
            for (const char ch : c.instruction)
                out += ch == '"' ? std::string("&quot;") : std::string(1, ch);
            return out;
        }();
        const auto toc = read({paragraph(begin() + instr(escaped) + separate() + end())}, false);
        ASSERT_TRUE(toc) << c.instruction;
        EXPECT_EQ(toc->fromLevel, c.from) << c.instruction;
        EXPECT_EQ(toc->toLevel, c.to) << c.instruction;
        EXPECT_EQ(toc->caption, c.caption) << c.instruction;
    }
}

// A line break adds nothing to the text, not even a blank. Clamping lifts 0 to the second argument
// and cuts 200 to 9.
TEST(TocRead, RunsTextJoinsRunsOnly) {
    const std::vector<model::Inline> inlines{model::Run{.text = "a"}, model::BreakKind::line,
                                             model::Run{.text = "b"}};
    EXPECT_EQ(runs_text(inlines), "ab");
    EXPECT_EQ(clamp_toc_level(0, 2), 2);
    EXPECT_EQ(clamp_toc_level(200, 1), 9);
}

} // namespace
} // namespace fennory::docx
