/*
 * Checks the built-in list presets, which come in two exclusive groups: preset_level answers for
 * the single-level ones and preset_outline_levels for those with nine levels. Loops over all
 * preset values check which group each belongs to, and spot checks pin texts, fonts and indents of
 * chosen levels. One test passes a preset through format_list_label to see the labels it really
 * produces. The ready-made bullet and number instances are checked at the end.
 */
#include "fennory/model/numbering/list_labels.hpp"
#include "fennory/model/numbering/list_presets.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

// The loops below visit the values 0 to 20, so a preset added after them is not covered until this
// number grows.
constexpr int preset_count = 21;

ListPreset preset(int value) {
    // The range checks depend on the order of the enumerators: 0 to 6 are numbers, 7 to 13
    // bullets, 14 to 20 outlines. Reordering them breaks the tests.
    return static_cast<ListPreset>(value);
}

// Wrapped as an optional font so that it compares directly with a level's font member.
std::optional<FontFace> named(std::string name) {
    return FontFace(NamedFont{std::move(name)});
}

TEST(PresetLevel, SingleLevelPresets) {
    // The placeholder is the level index plus one, so index 8 gives "%9.". An index past the last
    // level is clamped, which is why 12 gives the same text.
    EXPECT_EQ(preset_level(ListPreset::decimal, 0)->text, "%1.");
    EXPECT_EQ(preset_level(ListPreset::decimal, 8)->text, "%9.");
    EXPECT_EQ(preset_level(ListPreset::decimal, 12)->text, "%9.");
    EXPECT_EQ(preset_level(ListPreset::decimalParen, 2)->text, "%3)");
    EXPECT_EQ(preset_level(ListPreset::lowerLetterParen, 0)->kind, NumberFormat::lowerLetter);

    for (const ListPreset roman : {ListPreset::upperRoman, ListPreset::lowerRoman})
        EXPECT_EQ(preset_level(roman, 0)->alignment, LevelAlignment::right);
    for (const ListPreset left :
         {ListPreset::decimal, ListPreset::upperLetter, ListPreset::lowerLetter})
        EXPECT_EQ(preset_level(left, 0)->alignment, LevelAlignment::left);

    EXPECT_EQ(preset_level(ListPreset::bulletDisc, 3)->text, "\xE2\x80\xA2");
    EXPECT_EQ(preset_level(ListPreset::bulletDisc, 3)->font, named("Symbol"));
    EXPECT_EQ(preset_level(ListPreset::bulletArrow, 0)->font, named("Wingdings"));
    for (const ListPreset bare : {ListPreset::bulletCircle, ListPreset::bulletCheck,
                                  ListPreset::bulletDiamond, ListPreset::bulletDash})
        EXPECT_FALSE(preset_level(bare, 0)->font.has_value());
    EXPECT_EQ(preset_level(ListPreset::bulletDash, 0)->text, "\xE2\x80\x93");

    for (int value = 0; value < preset_count; ++value) {
        const std::optional<Level> level = preset_level(preset(value), 0);
        EXPECT_EQ(level.has_value(), value <= 13) << value;
        // Outline presets have no single level to look at.
        if (!level) continue;
        EXPECT_EQ(level->start, 1u);
        // Single-level presets fix only the look of the label. Indent, restart, style and run
        // formatting stay unset.
        EXPECT_FALSE(level->indent || level->restart || level->style || level->run);
        EXPECT_EQ(level->kind == NumberFormat::bullet, value >= 7) << value;
    }
}

TEST(PresetOutlineLevels, NineLevelsForOutlinePresetsOnly) {
    for (int value = 0; value < preset_count; ++value) {
        const auto levels = preset_outline_levels(preset(value));
        // The exact complement of the check on preset_level, so each preset is served by one of
        // the two functions and not by both.
        EXPECT_EQ(levels.has_value(), value >= 14) << value;
        if (levels) {
            EXPECT_EQ(levels->size(), 9u) << value;
        }
    }
}

TEST(PresetOutlineLevels, SpotValues) {
    // Dereferencing without a check relies on the preset being an outline one, which the test
    // above establishes.
    const auto paren = *preset_outline_levels(ListPreset::outlineParen);
    EXPECT_EQ(paren[2].text, "%3)");
    // The bracket form changes with depth: "%3)" on the third level, "(%4)" on the fourth and
    // "%7." on the seventh.
    EXPECT_EQ(paren[3].text, "(%4)");
    EXPECT_EQ(paren[6].text, "%7.");
    EXPECT_EQ(paren[5].kind, NumberFormat::lowerRoman);
    EXPECT_EQ(paren[8].indent->left, 3240);

    const auto decimal = *preset_outline_levels(ListPreset::outlineDecimal);
    EXPECT_EQ(decimal[2].text, "%1.%2.%3.");
    EXPECT_EQ(decimal[8].indent->left, 3816);
    EXPECT_EQ(decimal[8].indent->hanging, 936);

    const auto bullets = *preset_outline_levels(ListPreset::outlineBullets);
    EXPECT_EQ(bullets[2].font, named("Symbol"));
    EXPECT_EQ(bullets[4].font, named("Wingdings"));

    const auto article = *preset_outline_levels(ListPreset::articleSection);
    EXPECT_TRUE(article[1].legal);
    // A first-line indent of zero is stored as a set value, while the hanging indent is truly
    // absent.
    EXPECT_EQ(article[0].indent->firstLine, 0);
    EXPECT_FALSE(article[0].indent->hanging.has_value());
    EXPECT_EQ(article[3].alignment, LevelAlignment::right);
    EXPECT_EQ(article[8].style, "Heading9");

    const auto heading = *preset_outline_levels(ListPreset::headingDecimal);
    EXPECT_EQ(heading[0].text, "%1");
    // Unlike outlineDecimal, this preset puts no dot after the last number.
    EXPECT_EQ(heading[2].text, "%1.%2.%3");
    EXPECT_EQ(heading[8].indent->hanging, 1584);

    const auto outline = *preset_outline_levels(ListPreset::headingOutline);
    EXPECT_EQ(outline[1].kind, NumberFormat::upperLetter);
    EXPECT_EQ(outline[4].text, "(%5)");
    EXPECT_EQ(outline[2].indent->left, 1152);

    const auto chapter = *preset_outline_levels(ListPreset::headingChapter);
    EXPECT_EQ(chapter[0].text, "Chapter %1");
    EXPECT_EQ(chapter[0].suffix, LevelSuffix::tab);
    // The second chapter level shows no number and nothing after it, yet deeper levels are still
    // tied to heading styles, such as Heading6 at index 5.
    EXPECT_EQ(chapter[1].kind, NumberFormat::none);
    EXPECT_EQ(chapter[1].suffix, LevelSuffix::nothing);
    EXPECT_EQ(chapter[5].style, "Heading6");
}

TEST(PresetOutlineLevels, ArticleSectionLabelsSectionsInDecimal) {
    Numbering numbering;
    NumberingDef def;
    def.id = 1;
    def.levels = *preset_outline_levels(ListPreset::articleSection);
    numbering.defs.push_back(def);
    ListCounters counters;
    // The order matters because one set of counters runs through the loop. The second article
    // sends sections back to 01. The section level is legal, so the article's "II" appears as 2 in
    // "Section 2.01", while the padded section number keeps its zero.
    const std::pair<std::uint8_t, const char*> paragraphs[] = {
        {0, "Article I."},   {1, "Section 1.01"}, {0, "Article II."},
        {1, "Section 2.01"}, {1, "Section 2.02"}, {2, "(a)"}};
    for (const auto& [lvl, expected] : paragraphs)
        EXPECT_EQ(format_list_label(counters, numbering, 1, lvl), expected);
}

TEST(DefaultListInstances, BulletsAndNumbers) {
    const NumberingDef bullets = bullet_list_instance(7);
    EXPECT_EQ(bullets.id, 7u);
    // With no abstract id the new instance shares its counters with no other list.
    EXPECT_FALSE(bullets.abstractId.has_value());
    EXPECT_TRUE(bullets.overrides.empty());
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(bullets.levels.size(), 9u);
    EXPECT_EQ(bullets.levels[1].text, "o");
    EXPECT_EQ(bullets.levels[1].font, named("Courier New"));
    EXPECT_EQ(bullets.levels[5].text, "\xE2\x96\xAA");
    EXPECT_EQ(bullets.levels[8].indent->left, 6480);
    EXPECT_EQ(bullets.levels[8].indent->hanging, 360);

    const NumberingDef numbers = numbered_list_instance(3);
    ASSERT_EQ(numbers.levels.size(), 9u);
    EXPECT_EQ(numbers.levels[4].kind, NumberFormat::lowerLetter);
    EXPECT_EQ(numbers.levels[4].text, "%5.");
    // The hanging indent is not uniform: the third level has half the width of the fourth.
    EXPECT_EQ(numbers.levels[2].indent->hanging, 180);
    EXPECT_EQ(numbers.levels[3].indent->hanging, 360);
    EXPECT_EQ(numbers.levels[0].indent->left, 720);
}

} // namespace
} // namespace fennory::model
