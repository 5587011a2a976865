/*
 * Parses the switches of a contents field from its instruction text and checks the resulting
 * flags, page-number ranges and style lists. Style lists are also written out and parsed again,
 * which ties the writer's separators, level limits and quoting to what the parser accepts. A last
 * case checks how a paragraph's inlines become entry text.
 */
#include "builders.hpp"
#include "fennory/model/fields/toc_switches.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using Levels = std::optional<std::pair<std::uint8_t, std::uint8_t>>;

TocStyleLevel style_level(std::string style, std::uint8_t level) {
    TocStyleLevel entry;
    entry.style = std::move(style);
    entry.level = level;
    return entry;
}

TEST(TocSwitches, ReadsFlags) {
    const TocSwitches usual = parse_toc_switches("TOC \\o \"1-3\" \\h \\z \\u");
    EXPECT_TRUE(toc_switches_is_default(usual));
    const TocSwitches empty = parse_toc_switches("");
    // Three flags record an absent switch, so empty text sets them; noHeadings stays false here.
    EXPECT_FALSE(empty.noHeadings);
    EXPECT_TRUE(empty.noLinks && empty.noHideWeb && empty.noOutlineLevels);
    // Switch letters are read in either case.
    EXPECT_FALSE(parse_toc_switches("TOC \\H \\Z \\U \\O").noLinks);
    EXPECT_TRUE(parse_toc_switches("TOC \\t \"Caption,2\"").noHeadings);
    EXPECT_TRUE(parse_toc_switches("TOC \\u").noHeadings);
}

TEST(TocSwitches, ReadsOmittedPageLevels) {
    struct Case {
        std::string_view text;
        Levels levels;
    };
    // A bare \n or an unreadable range means levels 1 to 9. Limits are clamped, so 0-12 also
    // becomes 1 to 9; a reversed 7-2 becomes 7 to 7; of two \n switches the first counts.
    const Case cases[] = {
        {"TOC \\n", Levels{{1, 9}}},       {"TOC \\n 2-3", Levels{{2, 3}}},
        {"TOC \\n \"4\"", Levels{{4, 4}}}, {"TOC \\n 7-2", Levels{{7, 7}}},
        {"TOC \\n x-3", Levels{{1, 9}}},   {"TOC \\n 0-12", Levels{{1, 9}}},
        {"TOC \\h", std::nullopt},         {"TOC \\n 2-3 \\n 5", Levels{{2, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_toc_switches(c.text).omitPages, c.levels) << c.text;
    TocSwitches switches;
    // Both ends of the range are included: 2 and 3 lose their page numbers, 1 and 4 keep them.
    switches.omitPages = {{2, 3}};
    EXPECT_TRUE(toc_shows_page_number(switches, 1));
    EXPECT_FALSE(toc_shows_page_number(switches, 2));
    EXPECT_FALSE(toc_shows_page_number(switches, 3));
    EXPECT_TRUE(toc_shows_page_number(switches, 4));
}

TEST(TocSwitches, StyleListsRoundTrip) {
    // Semicolons and commas both separate items. Level 0 is raised to 1, and Quote, which has no
    // level, also gets 1.
    EXPECT_EQ(parse_toc_switches("TOC \\t \"Heading 1,1;Title,0,Quote\"").styles,
              (std::vector<TocStyleLevel>{style_level("Heading 1", 1), style_level("Title", 1),
                                          style_level("Quote", 1)}));
    const std::vector<TocStyleLevel> styles{style_level("Heading 1", 1), style_level("Title", 2)};
    EXPECT_EQ(toc_styles_switch(styles), " \\t \"Heading 1,1,Title,2\"");
    EXPECT_EQ(parse_toc_switches("TOC" + toc_styles_switch(styles)).styles, styles);
    // An empty list writes no switch at all.
    EXPECT_EQ(toc_styles_switch({}), "");

    // Levels are written as the reader holds them, so they read back as written.
    const std::vector<TocStyleLevel> out_of_range{style_level("A", 0), style_level("B", 12)};
    EXPECT_EQ(toc_style_level_texts(out_of_range), (std::vector<std::string>{"A,1", "B,9"}));
    const auto back = parse_toc_switches("TOC" + toc_styles_switch(out_of_range)).styles;
    EXPECT_EQ(toc_style_level_texts(back), toc_style_level_texts(out_of_range));

    // Quotes and a trailing backslash must survive inside the quoted argument, where they could
    // otherwise end it early.
    const std::vector<TocStyleLevel> quoted{style_level("Say \"x\" \\", 3)};
    EXPECT_EQ(parse_toc_switches("TOC" + toc_styles_switch(quoted)).styles, quoted);
}

TEST(TocSwitches, EntryText) {
    Field field;
    field.cached = "7";
    // The line break becomes a space, the field gives its cached "7", and the bookmark adds
    // nothing.
    const Paragraph p = testing::paragraph(
        1, {testing::text_run("Intro"), BreakKind::line, field, BookmarkStart{1, "x"}});
    EXPECT_EQ(paragraph_entry_text(p), "Intro 7");
}

} // namespace
} // namespace fennory::model
