/*
 * Checks how formatting records are tested for emptiness and how one is laid over another. In a
 * merge the patch wins wherever it has a value, and members it leaves unset keep the base's.
 * Nested records differ in depth: spacing, borders and run defaults merge member by member, a
 * color or a line spacing is replaced whole, and indents and tab stops follow rules of their own.
 * merge_paragraph_properties and overlay_run_properties change their first argument, while
 * overlaid_run_properties returns a new record.
 */
#include "fennory/model/properties.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

// Passing nullopt leaves a member unset, which a merge treats differently from zero.
Indent indent(std::optional<std::int32_t> left, std::optional<std::int32_t> firstLine,
              std::optional<std::int32_t> hanging) {
    Indent result;
    result.left = left;
    result.firstLine = firstLine;
    result.hanging = hanging;
    return result;
}

TabStop tab(std::int32_t pos, TabKind kind, TabLeader leader = TabLeader::none) {
    TabStop stop;
    stop.pos = pos;
    stop.kind = kind;
    stop.leader = leader;
    return stop;
}

BorderSide side(BorderStyle style, std::int32_t width) {
    BorderSide result;
    result.style = style;
    result.width = width;
    return result;
}

TEST(PropertiesEmpty, OnlyRecordsWithNothingSetAreEmpty) {
    EXPECT_TRUE(run_properties_is_empty(RunProperties{}));
    RunProperties not_bold;
    // Explicitly not bold is a setting, because it can switch off bold from an underlying record.
    // Only an unset member counts as nothing.
    not_bold.bold = false;
    EXPECT_FALSE(run_properties_is_empty(not_bold));

    EXPECT_TRUE(paragraph_properties_is_empty(ParagraphProperties{}));
    ParagraphProperties with_tab;
    with_tab.tabs.push_back(tab(720, TabKind::left));
    EXPECT_FALSE(paragraph_properties_is_empty(with_tab));
    ParagraphProperties with_empty_indent;
    // The check looks at whether an indent is present, not at what is in it. An indent with no
    // members set still makes the paragraph record non-empty.
    with_empty_indent.indent = Indent{};
    EXPECT_FALSE(paragraph_properties_is_empty(with_empty_indent));

    EXPECT_TRUE(indent_is_empty(Indent{}));
    EXPECT_FALSE(indent_is_empty(indent(std::nullopt, std::nullopt, 360)));
    EXPECT_TRUE(spacing_is_empty(Spacing{}));
    Spacing line_only;
    // A line rule on its own is enough, even with no space before or after.
    line_only.line.emplace(LineExact{240});
    EXPECT_FALSE(spacing_is_empty(line_only));

    EXPECT_TRUE(table_properties_is_empty(TableProperties{}));
    TableProperties with_grid;
    with_grid.colWidths = {1000};
    EXPECT_FALSE(table_properties_is_empty(with_grid));
    EXPECT_TRUE(cell_properties_is_empty(CellProperties{}));
}

TEST(MergeParagraphProperties, IndentsMoveFirstLineAndHangingAsAPair) {
    struct Case {
        const char* name;
        std::optional<Indent> base;
        Indent patch;
        Indent expected;
    };
    const Case cases[] = {
        {"left only keeps the hanging", indent(720, std::nullopt, 360),
         indent(360, std::nullopt, std::nullopt), indent(360, std::nullopt, 360)},
        {"hanging drops the first line", indent(720, 720, std::nullopt),
         indent(std::nullopt, std::nullopt, 360), indent(720, std::nullopt, 360)},
        {"no base indent takes the patch", std::nullopt, indent(std::nullopt, 200, std::nullopt),
         indent(std::nullopt, 200, std::nullopt)},
    };
    for (const Case& c : cases) {
        ParagraphProperties base;
        base.indent = c.base;
        ParagraphProperties patch;
        patch.indent = c.patch;
        merge_paragraph_properties(base, patch);
        EXPECT_EQ(base.indent, c.expected) << c.name;
    }
}

TEST(MergeParagraphProperties, SpacingAndBordersMergeMemberByMember) {
    ParagraphProperties base;
    base.spacing.emplace();
    base.spacing->before = 120;
    // The base holds a multiple and the patch an exact height. The line rule changes kind as a
    // whole, while the space before, which the patch does not mention, stays at 120.
    base.spacing->line.emplace(LineMultiple{1.15});
    base.borders.emplace();
    base.borders->bottom = side(BorderStyle::single, 4);
    ParagraphProperties patch;
    patch.spacing.emplace();
    patch.spacing->line.emplace(LineExact{300});
    patch.borders.emplace();
    patch.borders->top = side(BorderStyle::double_, 8);

    merge_paragraph_properties(base, patch);
    EXPECT_EQ(base.spacing->before, 120);
    EXPECT_EQ(base.spacing->line, LineSpacing{LineExact{300}});
    // The patch sets only the top border, so the bottom one must survive with its own style and
    // width.
    EXPECT_EQ(base.borders->top, side(BorderStyle::double_, 8));
    EXPECT_EQ(base.borders->bottom, side(BorderStyle::single, 4));
}

TEST(MergeParagraphProperties, TabStopsReplaceByPositionAndLeaveSorted) {
    struct Case {
        const char* name;
        std::vector<TabStop> base;
        std::vector<TabStop> patch;
        std::vector<TabStop> expected;
    };
    // Position is the key: the patch's right tab at 720 takes the place of the left tab there,
    // 1440 is kept, and 2880 goes to the end although the patch lists it first. Within one patch a
    // later stop replaces an earlier one at the same position, together with its leader. A clear
    // stop is stored and does not delete its neighbour at merge time.
    const Case cases[] = {
        {"replaced and sorted",
         {tab(720, TabKind::left), tab(1440, TabKind::center)},
         {tab(2880, TabKind::left), tab(720, TabKind::right)},
         {tab(720, TabKind::right), tab(1440, TabKind::center), tab(2880, TabKind::left)}},
        {"the later of two patch stops wins",
         {},
         {tab(500, TabKind::left), tab(500, TabKind::decimal, TabLeader::dot)},
         {tab(500, TabKind::decimal, TabLeader::dot)}},
        {"an empty patch still sorts",
         {tab(900, TabKind::left), tab(100, TabKind::bar)},
         {},
         {tab(100, TabKind::bar), tab(900, TabKind::left)}},
        {"a clear stop goes in like any other",
         {tab(300, TabKind::left)},
         {tab(300, TabKind::clear)},
         {tab(300, TabKind::clear)}},
    };
    for (const Case& c : cases) {
        ParagraphProperties base;
        base.tabs = c.base;
        ParagraphProperties patch;
        patch.tabs = c.patch;
        merge_paragraph_properties(base, patch);
        EXPECT_EQ(base.tabs, c.expected) << c.name;
    }
}

TEST(MergeParagraphProperties, NeverClearsAndReplacesSetMembers) {
    ParagraphProperties base;
    base.numbering = NumberingRef{3, 1};
    base.style = "Heading1";
    base.keepNext = true;
    base.shading = Rgb{1, 2, 3};
    ParagraphProperties patch;
    // A set false has to replace the base's true. If the merge tested the value rather than its
    // presence, this would be lost.
    patch.keepNext = false;
    patch.alignment = ParagraphAlignment::center;
    patch.sectionEnd = 4;

    merge_paragraph_properties(base, patch);
    // List, style and shading are unset in the patch and must come through unchanged.
    EXPECT_EQ(base.numbering, (NumberingRef{3, 1}));
    EXPECT_EQ(base.style, "Heading1");
    EXPECT_EQ(base.keepNext, false);
    EXPECT_EQ(base.alignment, ParagraphAlignment::center);
    EXPECT_EQ(base.shading, (Color{Rgb{1, 2, 3}}));
    // Even the section end is carried over from the patch, like the other members.
    EXPECT_EQ(base.sectionEnd, 4u);
}

TEST(MergeParagraphProperties, RunDefaultsAreCopiedOrOverlaid) {
    ParagraphProperties patch;
    patch.runDefaults.emplace();
    patch.runDefaults->size = 2000;

    ParagraphProperties bare;
    merge_paragraph_properties(bare, patch);
    // With no run defaults in the base, the patch's are taken over whole.
    EXPECT_EQ(bare.runDefaults, patch.runDefaults);

    ParagraphProperties base;
    base.runDefaults.emplace();
    base.runDefaults->bold = true;
    base.runDefaults->size = 2400;
    // When both sides have run defaults they are overlaid: size goes from 2400 to 2000 and bold,
    // unset in the patch, remains.
    merge_paragraph_properties(base, patch);
    RunProperties expected;
    expected.bold = true;
    expected.size = 2000;
    EXPECT_EQ(base.runDefaults, expected);
}

TEST(OverlayRunProperties, SetMembersReplaceWholeAndUnsetOnesStay) {
    RunProperties base;
    base.font = NamedFont{"Arial"};
    base.bold = true;
    base.color = ThemeColor{ThemeColorSlot::accent1, 0.25};
    base.rtl = true;
    RunProperties patch;
    patch.bold = false;
    // The color is replaced as a unit, so neither the theme slot nor its 0.25 carries over into
    // the automatic color.
    patch.color = AutoColor{};
    patch.position = -4;

    const RunProperties result = overlaid_run_properties(base, patch);
    EXPECT_EQ(result.font, FontFace{NamedFont{"Arial"}});
    EXPECT_EQ(result.bold, false);
    EXPECT_EQ(result.color, Color{AutoColor{}});
    EXPECT_EQ(result.position, -4);
    EXPECT_EQ(result.rtl, true);
    EXPECT_EQ(base.bold, true) << "the base is not changed";

    RunProperties target = base;
    // An empty patch must leave the target exactly as it was.
    overlay_run_properties(target, RunProperties{});
    EXPECT_EQ(target, base);
}

} // namespace
} // namespace fennory::model
