/*
 * Checks the operations on formatting records: whether a record is empty, how a patch is merged
 * into paragraph properties, how run properties are overlaid, and how preset dash names are
 * mapped. The merge tests share one pattern: fill a base and a patch, merge the patch into the
 * base in place, then compare the base with the expected record. A member that is unset in the
 * patch leaves the base alone, and indents, tab stops and run defaults have merge rules of their
 * own. The full-record helpers set each member to a value that depends on their arguments, so a
 * member the merge skipped would show as a difference.
 */
#include "fennory/model/records/graphics.hpp"
#include "fennory/model/records/properties.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

// Arguments follow the order left, firstLine, hanging, and nullopt leaves a member unset. The
// right indent cannot be given here; a test that needs it sets it afterwards.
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
    // A value of false still counts as set. It says "not bold", which is different from saying
    // nothing about bold.
    not_bold.bold = false;
    EXPECT_FALSE(run_properties_is_empty(not_bold));

    EXPECT_TRUE(paragraph_properties_is_empty(ParagraphProperties{}));
    ParagraphProperties with_tab;
    with_tab.tabs.push_back(tab(720, TabKind::left));
    EXPECT_FALSE(paragraph_properties_is_empty(with_tab));
    ParagraphProperties with_empty_indent;
    // An indent with nothing in it makes the paragraph record non-empty, although indent_is_empty
    // is true for the indent itself. The outer check looks only at whether the member is present.
    with_empty_indent.indent = Indent{};
    EXPECT_FALSE(paragraph_properties_is_empty(with_empty_indent));

    EXPECT_TRUE(indent_is_empty(Indent{}));
    EXPECT_FALSE(indent_is_empty(indent(std::nullopt, std::nullopt, 360)));
    EXPECT_TRUE(spacing_is_empty(Spacing{}));
    Spacing line_only;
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
    // The case name is printed on failure, since the loop would otherwise not show which row was
    // wrong.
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
    base.spacing->line.emplace(LineMultiple{1.15});
    base.borders.emplace();
    base.borders->bottom = side(BorderStyle::single, 4);
    ParagraphProperties patch;
    patch.spacing.emplace();
    // The line spacing is a single member that holds one of several kinds, so the exact 300
    // replaces the multiple 1.15 whole. The spacing before, which the patch does not mention,
    // keeps its 120.
    patch.spacing->line.emplace(LineExact{300});
    patch.borders.emplace();
    // The patch sets only the top border and the base only the bottom one. Both must be there
    // afterwards, which fails if the border record is replaced as a whole.
    patch.borders->top = side(BorderStyle::double_, 8);

    merge_paragraph_properties(base, patch);
    EXPECT_EQ(base.spacing->before, 120);
    EXPECT_EQ(base.spacing->line, LineSpacing{LineExact{300}});
    EXPECT_EQ(base.borders->top, side(BorderStyle::double_, 8));
    EXPECT_EQ(base.borders->bottom, side(BorderStyle::single, 4));
}

// The position is the key: a patch stop at 720 replaces the base stop at 720 with its kind and
// leader, and other stops are added. The list is sorted by position afterwards, even with an empty
// patch. A clear stop is stored in place of the old one rather than removing it, so whoever reads
// the list has to interpret it.
TEST(MergeParagraphProperties, TabStopsReplaceByPositionAndLeaveSorted) {
    struct Case {
        const char* name;
        std::vector<TabStop> base;
        std::vector<TabStop> patch;
        std::vector<TabStop> expected;
    };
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
    // A new base and patch for each row, because the merge changes the base in place.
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
    // A false in the patch overrides a true in the base, while the members it leaves unset
    // (numbering, style, shading) keep their values. A merge can therefore change or add a setting
    // but cannot remove one.
    patch.keepNext = false;
    patch.alignment = ParagraphAlignment::center;
    patch.sectionEnd = 4;

    merge_paragraph_properties(base, patch);
    EXPECT_EQ(base.numbering, (NumberingRef{3, 1}));
    EXPECT_EQ(base.style, "Heading1");
    EXPECT_EQ(base.keepNext, false);
    EXPECT_EQ(base.alignment, ParagraphAlignment::center);
    EXPECT_EQ(base.shading, (Color{Rgb{1, 2, 3}}));
    EXPECT_EQ(base.sectionEnd, 4u);
}

TEST(MergeParagraphProperties, RunDefaultsAreCopiedOrOverlaid) {
    ParagraphProperties patch;
    patch.runDefaults.emplace();
    patch.runDefaults->size = 2000;

    // Without run defaults in the base, the patch's are copied over whole.
    ParagraphProperties bare;
    merge_paragraph_properties(bare, patch);
    EXPECT_EQ(bare.runDefaults, patch.runDefaults);

    // When both sides have run defaults they are overlaid member by member: bold stays from the
    // base, and size goes from 2400 to 2000.
    ParagraphProperties base;
    base.runDefaults.emplace();
    base.runDefaults->bold = true;
    base.runDefaults->size = 2400;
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
    // The colour is replaced as a unit. Nothing of the theme colour, such as its tint of 0.25, is
    // carried over into the automatic colour.
    patch.color = AutoColor{};
    patch.position = -4;

    // This form returns a new record and leaves its first argument alone, while
    // overlay_run_properties further down changes its target in place.
    const RunProperties result = overlaid_run_properties(base, patch);
    EXPECT_EQ(result.font, FontFace{NamedFont{"Arial"}});
    EXPECT_EQ(result.bold, false);
    EXPECT_EQ(result.color, Color{AutoColor{}});
    EXPECT_EQ(result.position, -4);
    EXPECT_EQ(result.rtl, true);
    EXPECT_EQ(base.bold, true) << "the base is not changed";

    RunProperties target = base;
    // An overlay with nothing set must change nothing, so an empty patch is a neutral element.
    overlay_run_properties(target, RunProperties{});
    EXPECT_EQ(target, base);
}

// Every member set; records made with other arguments differ in every member.
RunProperties full_run_properties(bool flags, std::uint32_t number) {
    // A new member of RunProperties must be set here to a value that depends on an argument. If it
    // stayed unset, both test records would agree on it and an overlay that skipped it would still
    // pass.
    RunProperties props;
    props.font = NamedFont{"Font " + std::to_string(number)};
    props.size = number;
    // Each assignment passes its result on to the left, so these members all receive the same
    // flag.
    props.bold = props.italic = props.strike = props.smallCaps = props.allCaps = flags;
    props.doubleStrike = props.outline = props.shadow = props.emboss = props.imprint = flags;
    props.hidden = props.rtl = flags;
    props.underline = flags ? UnderlineStyle::wavy : UnderlineStyle::none;
    // The cast keeps the low eight bits, so numbers that are 256 apart would give the same colour.
    // The values in use, 1, 2, 10 and 20, stay distinct.
    props.color = Rgb{1, 2, static_cast<std::uint8_t>(number)};
    props.highlight = ThemeColor{ThemeColorSlot::accent3, number / 1000.0};
    props.verticalAlign = flags ? RunVerticalAlign::superscript : RunVerticalAlign::baseline;
    // The cast comes before the minus sign: negating the unsigned 10 would wrap to a huge positive
    // number instead of giving -10.
    props.charSpacing = -static_cast<std::int32_t>(number);
    props.scale = static_cast<std::uint16_t>(number);
    props.kerning = number;
    props.position = static_cast<std::int32_t>(number);
    return props;
}

TEST(OverlayRunProperties, AFullPatchReplacesEveryMember) {
    // The flags and the number both differ between the two records, so a member left out of the
    // overlay would keep its base value and break the equality.
    const RunProperties base = full_run_properties(false, 10);
    const RunProperties patch = full_run_properties(true, 20);
    EXPECT_EQ(overlaid_run_properties(base, patch), patch);
    // The two opposite edges: an empty patch keeps the full record, and an empty base takes over
    // the full patch.
    EXPECT_EQ(overlaid_run_properties(patch, RunProperties{}), patch);
    EXPECT_EQ(overlaid_run_properties(RunProperties{}, patch), patch);
}

TEST(MergeParagraphProperties, AFullPatchReachesEveryMember) {
    // The same idea as full_run_properties, for paragraphs. Each new paragraph member has to be
    // added here too, or the test will not notice that the merge leaves it out.
    const auto full = [](bool flags, std::uint32_t number) {
        const auto length = static_cast<std::int32_t>(number);
        ParagraphProperties props;
        props.style = "Style" + std::to_string(number);
        props.alignment = flags ? ParagraphAlignment::justify : ParagraphAlignment::left;
        // The remainder keeps the level between 0 and 8; the numbers 1 and 2 pass through
        // unchanged.
        props.numbering = NumberingRef{number, static_cast<std::uint8_t>(number % 9)};
        props.keepNext = props.keepLines = props.widowControl = flags;
        props.suppressLineNumbers = props.suppressAutoHyphens = flags;
        props.pageBreakBefore = props.contextualSpacing = flags;
        props.outlineLevel = static_cast<std::uint8_t>(number % 9);
        props.shading = Rgb{3, 2, static_cast<std::uint8_t>(number)};
        props.sectionEnd = number;
        // Hanging stays unset because the merge treats it and the first line indent as a pair, and
        // a record with both would not show plain member replacement.
        props.indent = indent(length, length, std::nullopt);
        props.indent->right = length;
        props.spacing.emplace();
        props.spacing->before = props.spacing->after = length;
        props.spacing->line = LineAtLeast{length};
        // The call to emplace creates the border record and returns a reference to it, so the loop
        // can fill its five sides through pointers.
        ParagraphBorders& borders = props.borders.emplace();
        for (auto* side_of :
             {&borders.top, &borders.bottom, &borders.left, &borders.right, &borders.between})
            *side_of = side(BorderStyle::dotted, length);
        props.tabs = {tab(length, TabKind::bar)};
        props.runDefaults = full_run_properties(flags, number);
        return props;
    };
    ParagraphProperties base = full(false, 1);
    // Tab stops are merged by position and not replaced as a list. The base's stop at 1 would
    // survive beside the patch's stop at 2, and the result could not equal the patch.
    base.tabs.clear();
    const ParagraphProperties patch = full(true, 2);
    merge_paragraph_properties(base, patch);
    EXPECT_EQ(base, patch);
}

} // namespace
} // namespace fennory::model

namespace fennory::model {
namespace {

TEST(ValueOperations, EmptinessTabMergeAndPresetDashes) {
    EXPECT_TRUE(paragraph_borders_is_empty({}));
    // A border side with only default values still counts, because it is present.
    EXPECT_FALSE(paragraph_borders_is_empty(ParagraphBorders{.between = BorderSide{}}));
    EXPECT_FALSE(row_properties_is_empty(RowProperties{.cantSplit = true}));
    EXPECT_FALSE(table_properties_is_empty(TableProperties{.colWidths = {1}}));
    EXPECT_FALSE(cell_properties_is_empty(CellProperties{.verticalAlign = CellVerticalAlign::top}));

    std::vector<TabStop> stops = {TabStop{.pos = 720, .kind = TabKind::left},
                                  TabStop{.pos = 1440, .kind = TabKind::right}};
    // The merge of tab stops is called directly here. The stop at 720 changes its kind and stays
    // in its place, and the one at 1440 is not touched.
    merge_tab_stops(stops, {TabStop{.pos = 720, .kind = TabKind::bar}});
    EXPECT_EQ(stops, (std::vector<TabStop>{TabStop{.pos = 720, .kind = TabKind::bar},
                                           TabStop{.pos = 1440, .kind = TabKind::right}}));
    std::vector<TabStop> fresh;
    // The stops arrive as 1440, 360 and end as 360, 1440, so the result is sorted even when the
    // target starts empty.
    merge_tab_stops(fresh, {TabStop{.pos = 1440}, TabStop{.pos = 360}});
    EXPECT_EQ(fresh, (std::vector<TabStop>{TabStop{.pos = 360}, TabStop{.pos = 1440}}));

    // Names must match exactly: a capital letter or a trailing space makes a name unknown, and
    // unknown names give the dash style. The name "squareDot" is an enumerator here but not a
    // known preset name, so it gives dash as well; the preset that leads to that enumerator is
    // "sysDash".
    const std::pair<std::string_view, DashStyle> dashes[] = {
        {"solid", DashStyle::solid},
        {"sysDot", DashStyle::dot},
        {"sysDash", DashStyle::squareDot},
        {"sysDashDotDot", DashStyle::dashDot},
        {"lgDashDotDot", DashStyle::longDashDot},
        {"squareDot", DashStyle::dash},
        {"Solid", DashStyle::dash},
        {"dot ", DashStyle::dash},
        {"", DashStyle::dash},
    };
    for (const auto& [name, style] : dashes)
        EXPECT_EQ(dash_style_from_preset_name(name), style) << name;
}

} // namespace
} // namespace fennory::model
