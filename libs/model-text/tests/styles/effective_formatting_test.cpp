/*
 * Checks how document defaults, the paragraph's style chain, list levels, character styles and
 * direct formatting combine into effective values. Most tests start from document_with_normal,
 * change one layer and resolve again, so a difference in the result can be traced to that layer.
 * Several of them reach into the style list by position: First is 0, Normal is 1 and Body is 2.
 * The heading tests also cover the search through parent styles and its limit.
 */
#include "fennory/model/styles/effective_formatting.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

// An empty name means that the id serves as the name too. This matters for the heading tests,
// where id and name are separate ways to be recognised as a heading.
Style paragraph_style(std::string id, std::optional<std::string> parent = std::nullopt,
                      std::string name = "") {
    Style style = new_style(id, name.empty() ? id : name, StyleKind::paragraph);
    style.basedOn = std::move(parent);
    return style;
}

// The arguments are left, first line and hanging. Passing nullopt keeps a field unset, which
// differs from zero when layers are merged.
Indent indent(std::optional<std::int32_t> left, std::optional<std::int32_t> first_line,
              std::optional<std::int32_t> hanging) {
    Indent result;
    result.left = left;
    result.firstLine = first_line;
    result.hanging = hanging;
    return result;
}

ParagraphProperties styled(std::optional<std::string> style) {
    ParagraphProperties props;
    props.style = std::move(style);
    return props;
}

NumberingRef list_ref(std::uint32_t num_id, std::uint8_t level) {
    NumberingRef ref;
    ref.numId = num_id;
    ref.level = level;
    return ref;
}

// "Normal" (default, size 1100 via defaults, spacing after 200) and "Body".
Document document_with_normal() {
    Document document;
    Style normal = paragraph_style("Normal");
    normal.isDefault = true;
    normal.paragraph.alignment = ParagraphAlignment::justify;
    normal.run.bold = true;
    // First stands ahead of Normal without being a default, so code that took the first paragraph
    // style instead of the one marked default would fail. Keep this order, as tests use the
    // indexes 1 and 2.
    document.styles.styles = {paragraph_style("First"), normal, paragraph_style("Body", "Normal")};
    document.styles.defaults.run.size = 1100;
    return document;
}

TEST(ParagraphBaseStyle, OwnStyleElseDefaultElseNone) {
    Document document = document_with_normal();
    EXPECT_EQ(paragraph_base_style(document.styles, styled("Body"))->id, "Body");
    EXPECT_EQ(paragraph_base_style(document.styles, styled(std::nullopt))->id, "Normal");
    // An unknown id is treated like no id at all and falls back to the default style.
    EXPECT_EQ(paragraph_base_style(document.styles, styled("Missing"))->id, "Normal");
    document.styles.styles[1].isDefault = false;
    EXPECT_EQ(paragraph_base_style(document.styles, styled("Missing")), nullptr);
}

TEST(ResolveParagraphProperties, MissingStyleResolvesAsTheDefault) {
    Document document = document_with_normal();
    const ParagraphProperties none = resolve_paragraph_properties(document, styled(std::nullopt));
    // The resolved properties name the style that was really used. That is why the result for
    // "Missing" can equal the result for no style, including this field.
    EXPECT_EQ(none.style, "Normal");
    EXPECT_EQ(none.alignment, ParagraphAlignment::justify);
    EXPECT_EQ(resolve_paragraph_properties(document, styled("Missing")), none);

    // Without a default style, just the document defaults are left: keepLines comes through, the
    // alignment of Normal is gone, and the unknown id is not copied into the result.
    document.styles.styles[1].isDefault = false;
    document.styles.defaults.paragraph.keepLines = true;
    const ParagraphProperties bare = resolve_paragraph_properties(document, styled("Missing"));
    EXPECT_FALSE(bare.style.has_value());
    EXPECT_EQ(bare.keepLines, true);
    EXPECT_FALSE(bare.alignment.has_value());
}

TEST(ResolveParagraphProperties, ListLevelIndentMovesFirstLineAndHangingAsAPair) {
    Document document = document_with_normal();
    Style list_style = paragraph_style("Listed", "Normal");
    list_style.paragraph.indent = indent(720, 360, std::nullopt);
    document.styles.styles.push_back(list_style);
    NumberingDef def;
    def.id = 4;
    // Levels 0 to 2 exist and only level 1 gets an indent. The cases further down use level 0 as
    // one without an indent and level 5 as one past the end.
    def.levels.resize(3);
    def.levels[1].indent = indent(1440, std::nullopt, 360);
    document.numbering.defs.push_back(def);

    ParagraphProperties props = styled("Listed");
    props.numbering = list_ref(4, 1);
    EXPECT_EQ(resolve_paragraph_properties(document, props).indent,
              indent(1440, std::nullopt, 360));

    // Direct formatting comes after the list level. Its left 0 is a real value and replaces 1440,
    // while the hanging 360 of the level stays because neither half of that pair is set here.
    props.indent = indent(0, std::nullopt, std::nullopt);
    EXPECT_EQ(resolve_paragraph_properties(document, props).indent, indent(0, std::nullopt, 360));

    // Beyond the list, a level without indent, numId 0 and an unknown list
    // leave the style's indent alone.
    for (const NumberingRef ref :
         {list_ref(4, 5), list_ref(4, 0), list_ref(0, 1), list_ref(9, 1)}) {
        ParagraphProperties other = styled("Listed");
        other.numbering = ref;
        EXPECT_EQ(resolve_paragraph_properties(document, other).indent,
                  indent(720, 360, std::nullopt));
    }

    // A list reference that comes from the style works the same way.
    document.styles.styles.back().paragraph.numbering = list_ref(4, 1);
    EXPECT_EQ(resolve_paragraph_properties(document, styled("Listed")).indent,
              indent(1440, std::nullopt, 360));
}

TEST(ResolveParagraphProperties, NoClearTabStopSurvives) {
    Document document = document_with_normal();
    ParagraphProperties props;
    TabStop clear;
    clear.pos = 100;
    clear.kind = TabKind::clear;
    TabStop left;
    left.pos = 200;
    props.tabs = {clear, left};
    const ParagraphProperties resolved = resolve_paragraph_properties(document, props);
    // The clear entry at 100 has no stop to remove, yet it must not reach the result, so the stop
    // at 200 moves to index 0.
    ASSERT_EQ(resolved.tabs.size(), 1u);
    EXPECT_EQ(resolved.tabs[0].pos, 200);
}

TEST(ResolveRunProperties, CharacterStyleTogglesAndOwnFormattingWins) {
    Document document = document_with_normal();
    Style strong = new_style("Strong", "Strong", StyleKind::character);
    strong.run.bold = true;
    strong.run.size = 1400;
    document.styles.styles.push_back(strong);

    model::Run run;
    run.style = "Strong";
    const RunProperties toggled = resolve_run_properties(document, styled("Body"), run);
    // Bold in a character style toggles: Normal has it on through Body, Strong sets it again, and
    // the result is off. Size does not toggle, so 1400 simply replaces the default 1100.
    EXPECT_EQ(toggled.bold, false);
    EXPECT_EQ(toggled.size, 1400u);

    // Bold on the run itself is applied after the character style and turns the toggled-off value
    // on again.
    run.props.bold = true;
    EXPECT_EQ(resolve_run_properties(document, styled("Body"), run).bold, true);

    model::Run unknown;
    unknown.style = "Nope";
    // An unknown character style adds nothing, so the bold inherited from Normal stays on.
    EXPECT_EQ(resolve_run_properties(document, styled("Body"), unknown).bold, true);

    // The paragraph's mark formatting plays no part.
    ParagraphProperties with_mark = styled("Body");
    with_mark.runDefaults = RunProperties{};
    with_mark.runDefaults->italic = true;
    EXPECT_FALSE(resolve_run_properties(document, with_mark, model::Run{}).italic.has_value());
}

TEST(EffectiveNumberingRef, OwnReferenceFirstThenTheStyles) {
    Document document = document_with_normal();
    document.styles.styles[2].paragraph.numbering = list_ref(3, 2);
    EXPECT_EQ(effective_numbering_ref(document, styled("Body")), list_ref(3, 2));

    ParagraphProperties out_of_list = styled("Body");
    // A numId of 0 is an explicit "not in a list". It hides the style's reference to list 3
    // instead of falling through to it.
    out_of_list.numbering = list_ref(0, 0);
    EXPECT_FALSE(effective_numbering_ref(document, out_of_list).has_value());

    ParagraphProperties own = styled("First");
    // List 77 is not defined in this document. The reference is returned all the same, so callers
    // must not take a result as proof that the list exists.
    own.numbering = list_ref(77, 1);
    EXPECT_EQ(effective_numbering_ref(document, own), list_ref(77, 1));
    EXPECT_FALSE(effective_numbering_ref(document, styled("First")).has_value());

    document.styles.styles.clear();
    EXPECT_FALSE(effective_numbering_ref(document, styled("Body")).has_value());
}

TEST(ParagraphHeadingLevel, OutlineLevelsFirstThenHeadingIdsAndNames) {
    Document document = document_with_normal();
    Style heading1 = paragraph_style("Heading1", "Normal", "heading 1");
    heading1.paragraph.outlineLevel = 0;
    // A reference into the document, so the styles pushed here are seen by the calls below.
    std::vector<Style>& styles = document.styles.styles;
    styles.push_back(heading1);
    styles.push_back(paragraph_style("Heading2", "Normal", "Second"));
    styles.push_back(paragraph_style("Custom", "Heading2"));
    styles.push_back(paragraph_style("Shouting", "Normal", "HEADING 3"));
    styles.push_back(paragraph_style("Heading10", "Normal", "heading 10"));
    styles.push_back(paragraph_style("Heading0", "Normal"));
    Style body_level = paragraph_style("BodyLevel", "Heading1");
    body_level.paragraph.outlineLevel = 9;
    styles.push_back(body_level);

    struct Case {
        std::optional<std::string> style;
        std::optional<std::uint8_t> own_outline;
        std::optional<std::uint8_t> expected;
    };
    // Outline levels count from 0 and heading levels from 1, so outline 3 gives 4. Outline 9 gives
    // no heading and also ends the search, which is why BodyLevel does not get level 1 from its
    // parent Heading1. Custom gets 2 from the id of its parent Heading2, whose name "Second" says
    // nothing. Shouting gets 3 from its name, whatever the case. The numbers 0 and 10 lie outside
    // the heading range.
    const Case cases[] = {
        {"Heading1", std::nullopt, 1},
        {std::nullopt, 0, 1},
        {"Heading1", 9, std::nullopt},
        {"Heading1", 3, 4},
        {"Custom", std::nullopt, 2},
        {"Shouting", std::nullopt, 3},
        {"Heading10", std::nullopt, std::nullopt},
        {"Heading0", std::nullopt, std::nullopt},
        {"BodyLevel", std::nullopt, std::nullopt},
        {"Body", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ParagraphProperties props = styled(c.style);
        props.outlineLevel = c.own_outline;
        EXPECT_EQ(paragraph_heading_level(document, props), c.expected)
            << c.style.value_or("(none)");
    }
}

TEST(ParagraphHeadingLevel, LooksAtSixteenStylesAtMost) {
    Document document;
    std::vector<Style>& styles = document.styles.styles;
    // S1 based on S2 ... based on S<n>, the last named "heading 1".
    const auto chain_of = [&](int n) {
        styles.clear();
        for (int i = 1; i <= n; ++i) {
            Style style =
                paragraph_style("S" + std::to_string(i),
                                i < n ? std::optional("S" + std::to_string(i + 1)) : std::nullopt,
                                i < n ? "" : "heading 1");
            styles.push_back(style);
        }
    };
    // S16 is the sixteenth style looked at and still counts. With 17 styles the name "heading 1"
    // sits one step too far, so the answer is none.
    chain_of(16);
    EXPECT_EQ(paragraph_heading_level(document, styled("S1")), 1);
    chain_of(17);
    EXPECT_FALSE(paragraph_heading_level(document, styled("S1")).has_value());

    // Two styles based on each other must not keep the search running. Neither is a heading, so it
    // ends without a level.
    styles = {paragraph_style("A", "B"), paragraph_style("B", "A")};
    EXPECT_FALSE(paragraph_heading_level(document, styled("A")).has_value());
}

} // namespace
} // namespace fennory::model
