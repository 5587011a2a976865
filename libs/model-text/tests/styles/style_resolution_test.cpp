/*
 * Checks how a style's effective formatting is worked out from the sheet. The ancestors of a style
 * are gathered into a chain with the root first, and their properties are laid over the document
 * defaults in that order, so the nearest style wins. Character styles are resolved separately,
 * without the defaults, and are then applied to a run with toggling rules of their own. Broken
 * sheets with loops or missing parents must still give a result.
 */
#include "fennory/model/styles/style_resolution.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

Style based(std::string id, std::optional<std::string> parent,
            StyleKind kind = StyleKind::paragraph) {
    Style style = new_style(id, id, kind);
    style.basedOn = std::move(parent);
    return style;
}

StyleSheet sheet_of(std::vector<Style> styles) {
    StyleSheet sheet;
    sheet.styles = std::move(styles);
    return sheet;
}

// The chain holds pointers to styles, so the ids are copied out for comparison.
std::vector<std::string> chain_ids(const StyleSheet& sheet, std::string_view id) {
    std::vector<std::string> ids;
    for (const Style* style : style_chain(sheet, id))
        ids.push_back(style->id);
    return ids;
}

TabStop tab(std::int32_t pos, TabKind kind) {
    TabStop stop;
    stop.pos = pos;
    stop.kind = kind;
    return stop;
}

using Ids = std::vector<std::string>;

TEST(StyleChain, StopsAtLoopsDanglingParentsAndUnknownIds) {
    // A walk ends at a repeated id, a missing parent or a style without one. From A it visits A,
    // then B, and stops because A comes up again; listed root first, that gives B, A.
    const StyleSheet sheet = sheet_of({based("A", "B"), based("B", "A"), based("Self", "Self"),
                                       based("Orphan", "Missing"), based("C", "D"), based("D", "E"),
                                       based("E", std::nullopt)});
    EXPECT_EQ(chain_ids(sheet, "A"), (Ids{"B", "A"}));
    EXPECT_EQ(chain_ids(sheet, "B"), (Ids{"A", "B"}));
    EXPECT_EQ(chain_ids(sheet, "Self"), (Ids{"Self"}));
    EXPECT_EQ(chain_ids(sheet, "Orphan"), (Ids{"Orphan"}));
    EXPECT_EQ(chain_ids(sheet, "C"), (Ids{"E", "D", "C"}));
    // Lookup respects letter case, so "c" finds nothing and the chain is empty.
    EXPECT_TRUE(chain_ids(sheet, "c").empty());
    // The lineage holds the same styles the other way round, starting with the one asked for.
    EXPECT_EQ(style_lineage_ids(sheet, "C"), (Ids{"C", "D", "E"}));
    EXPECT_TRUE(style_lineage_ids(sheet, "Nothing").empty());
}

TEST(ResolveParagraphStyle, LayersDefaultsAndTheChainRootFirst) {
    Style parent = based("Parent", std::nullopt);
    parent.paragraph.alignment = ParagraphAlignment::center;
    parent.paragraph.spacing = Spacing{};
    parent.paragraph.spacing->before = 100;
    parent.paragraph.tabs = {tab(720, TabKind::left), tab(1440, TabKind::right)};
    Style child = based("Child", "Parent");
    child.paragraph.alignment = ParagraphAlignment::right;
    // Clear entries act on inherited stops and are not kept themselves. The one at 720 deletes the
    // parent's stop, the one at 2000 matches nothing, and only 1440 is left.
    child.paragraph.tabs = {tab(720, TabKind::clear), tab(2000, TabKind::clear)};
    StyleSheet sheet = sheet_of({parent, child, based("Empty", std::nullopt)});
    sheet.defaults.paragraph.spacing = Spacing{};
    sheet.defaults.paragraph.spacing->after = 160;
    // A style id in the defaults must not leak through: the result carries the id that was asked
    // for.
    sheet.defaults.paragraph.style = "Leftover";

    const ParagraphProperties resolved = resolve_paragraph_style(sheet, "Child");
    EXPECT_EQ(resolved.style, "Child");
    EXPECT_EQ(resolved.alignment, ParagraphAlignment::right);
    // Spacing is merged member by member. The parent gives 100 before and says nothing about
    // after, so the 160 from the defaults stays.
    EXPECT_EQ(resolved.spacing->before, 100);
    EXPECT_EQ(resolved.spacing->after, 160);
    ASSERT_EQ(resolved.tabs.size(), 1u);
    EXPECT_EQ(resolved.tabs[0].pos, 1440);

    EXPECT_EQ(resolve_paragraph_style(sheet, "Empty").style, "Empty");
    // An unknown style yields the plain defaults with no style id, not the unknown id.
    ParagraphProperties expected_unknown = sheet.defaults.paragraph;
    expected_unknown.style.reset();
    EXPECT_EQ(resolve_paragraph_style(sheet, "Unknown"), expected_unknown);
}

TEST(ResolveStyleRunProperties, OverlaysChainOnDefaultsIgnoringLinks) {
    Style parent = based("Parent", std::nullopt);
    parent.run.size = 2000;
    parent.run.italic = true;
    Style child = based("Child", "Parent");
    // An explicit false is a value and overrides the parent's true, whereas an unset flag would
    // let it through.
    child.run.italic = false;
    // The link names a style that is not in the sheet and has no influence on the result.
    child.link = "Other";
    StyleSheet sheet = sheet_of({parent, child});
    sheet.defaults.run.bold = true;
    sheet.defaults.run.size = 1100;

    const RunProperties run = resolve_style_run_properties(sheet, "Child");
    EXPECT_EQ(run.bold, true);
    EXPECT_EQ(run.size, 2000u);
    EXPECT_EQ(run.italic, false);
    EXPECT_EQ(resolve_style_run_properties(sheet, "Unknown"), sheet.defaults.run);
}

TEST(CharacterStyleRunProperties, LinkedStyleStandsForItsPartnerWithoutDefaults) {
    // Used as a character style, Heading is represented by its partner, so its own size of 3200
    // must not show up.
    Style linked = based("Heading", std::nullopt, StyleKind::linked);
    linked.link = "HeadingChar";
    linked.run.size = 3200;
    // The partner brings its own chain: bold comes from itself and underline from Base.
    Style partner = based("HeadingChar", "Base", StyleKind::character);
    partner.run.bold = true;
    Style base = based("Base", std::nullopt, StyleKind::character);
    base.run.underline = UnderlineStyle::single;
    // With no link at all, a linked style falls back on its own run formatting.
    Style unlinked = based("Unlinked", std::nullopt, StyleKind::linked);
    unlinked.run.italic = true;
    Style dangling = based("Dangling", std::nullopt, StyleKind::linked);
    // A link to a missing style gives empty formatting and does not fall back on the style's own
    // italic.
    dangling.link = "Nowhere";
    dangling.run.italic = true;
    StyleSheet sheet = sheet_of({linked, partner, base, unlinked, dangling});
    // Set so that a leak of the document defaults would make the comparison below fail.
    sheet.defaults.run.size = 1100;

    RunProperties expected;
    expected.bold = true;
    expected.underline = UnderlineStyle::single;
    EXPECT_EQ(character_style_run_properties(sheet, "Heading"), expected);
    EXPECT_EQ(character_style_run_properties(sheet, "HeadingChar"), expected);
    EXPECT_EQ(character_style_run_properties(sheet, "Unlinked").italic, true);
    EXPECT_TRUE(run_properties_is_empty(character_style_run_properties(sheet, "Dangling")));
    EXPECT_TRUE(run_properties_is_empty(character_style_run_properties(sheet, "Unknown")));
}

TEST(ApplyCharacterStyle, TrueTogglesOnOffMembersAndOthersReplace) {
    struct Case {
        Flag target;
        Flag style;
        Flag expected;
    };
    // Each row is target, style, expected. A true in the style flips the target, with unset
    // counting as off, so true on true gives false. A false or unset style leaves the target as it
    // was, even when that is unset.
    const Case cases[] = {
        {std::nullopt, true, true}, {false, true, true},        {true, true, false},
        {true, false, true},        {true, std::nullopt, true}, {std::nullopt, false, std::nullopt},
    };
    for (Flag RunProperties::*member : {&RunProperties::bold, &RunProperties::italic,
                                        &RunProperties::hidden, &RunProperties::imprint}) {
        // Both objects are rebuilt for each row, because the call changes the target in place.
        for (const Case& c : cases) {
            RunProperties target;
            target.*member = c.target;
            RunProperties style;
            style.*member = c.style;
            apply_character_style_run_properties(target, style);
            EXPECT_EQ(target.*member, c.expected);
        }
    }
    // rtl is not an on/off toggle: it replaces.
    RunProperties target;
    // Both sides are true, which tells the two rules apart: a toggle would turn it off, while
    // replacing keeps it on. Size is unset in the style, so the target keeps 1100.
    target.rtl = true;
    target.size = 1100;
    RunProperties style;
    style.rtl = true;
    style.color = Color(AutoColor{});
    apply_character_style_run_properties(target, style);
    EXPECT_EQ(target.rtl, true);
    EXPECT_EQ(target.size, 1100u);
    EXPECT_EQ(target.color, Color(AutoColor{}));
}

} // namespace
} // namespace fennory::model
