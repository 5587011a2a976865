/*
 * Checks the built-in style sets and the two ways they meet a StyleSheet: capturing a set from a
 * sheet and applying a set to one. A set holds document defaults plus entries for a few key
 * styles. Applying it overwrites the formatting of styles that exist, along with their linked
 * partners, and creates missing ones as linked pairs. The later tests damage the sheet first, to
 * show that created styles get free ids and names and do not take over another style's partner.
 */
#include "fennory/model/styles/style_catalogue.hpp"
#include "fennory/model/styles/style_sets.hpp"

#include <gtest/gtest.h>
#include <set>

namespace fennory::model {
namespace {

Color theme(ThemeColorSlot slot, double tint) {
    return ThemeColor{slot, tint};
}

// The result refers into the set passed in, so the set must outlive it; the tests keep each set in
// a local variable for that reason. A missing entry throws and ends the test at once.
const StyleSetEntry& entry(const StyleSet& set, std::string_view id) {
    for (const StyleSetEntry& e : set.styles)
        if (e.id == id) return e;
    throw std::runtime_error("no entry " + std::string(id));
}

TEST(BuiltinStyleSets, TenSetsOfSixEntries) {
    const std::vector<StyleSet> sets = builtin_style_sets();
    // The order of the sets is checked too, so adding or moving one means updating this list.
    const std::vector<std::string> ids = {"word",    "basic", "blackWhite", "casual", "centered",
                                          "elegant", "lines", "minimalist", "modern", "shaded"};
    ASSERT_EQ(sets.size(), ids.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const StyleSet& set = sets[i];
        SCOPED_TRACE(set.id);
        EXPECT_EQ(set.id, ids[i]);
        // Looking a set up by id must give the same content as the full list.
        EXPECT_EQ(builtin_style_set(ids[i]), set);
        ASSERT_EQ(set.styles.size(), 6u);
        const std::pair<const char*, const char*> expected[] = {
            {"Normal", "Normal"},      {"Title", "Title"},        {"Subtitle", "Subtitle"},
            {"Heading1", "heading 1"}, {"Heading2", "heading 2"}, {"Heading3", "heading 3"}};
        for (std::size_t e = 0; e < 6; ++e) {
            EXPECT_EQ(set.styles[e].id, expected[e].first);
            EXPECT_EQ(set.styles[e].name, expected[e].second);
        }
        // Normal carries no formatting of its own in a set; the body text look comes from the
        // set's defaults.
        EXPECT_TRUE(paragraph_properties_is_empty(set.styles[0].paragraph));
        EXPECT_TRUE(run_properties_is_empty(set.styles[0].run));
        EXPECT_EQ(set.defaults.run.font, FontFace(ThemeFont{ThemeFontSlot::minorLatin}));
        for (int level = 1; level <= 3; ++level) {
            // Headings follow Normal, Title and Subtitle, so level 1 is at index 3. Its outline
            // level is 0, as those count from zero.
            const StyleSetEntry& h = set.styles[static_cast<std::size_t>(2 + level)];
            EXPECT_EQ(h.paragraph.keepNext, true);
            EXPECT_EQ(h.paragraph.outlineLevel, level - 1);
            // Headings state their spacing but leave the line height unset, so it can come from
            // the defaults. Title does set one, a factor of 1.0.
            EXPECT_FALSE(h.paragraph.spacing->line.has_value());
        }
        EXPECT_EQ(std::get<LineMultiple>(*entry(set, "Title").paragraph.spacing->line).factor, 1.0);
        EXPECT_FALSE(entry(set, "Subtitle").run.size.has_value());
        EXPECT_FALSE(entry(set, "Subtitle").paragraph.spacing.has_value());
    }
    // Set ids are matched exactly, including case. "current" is not a built-in id, although a set
    // captured from a document can carry it.
    EXPECT_FALSE(builtin_style_set("Word").has_value());
    EXPECT_FALSE(builtin_style_set("current").has_value());
}

TEST(BuiltinStyleSets, WordMatchesTheCatalogue) {
    const StyleSet word = *builtin_style_set("word");
    const StyleSheet sheet = builtin_style_sheet();
    // The word set repeats values that the built-in sheet also holds, so a change to either has to
    // be made in both.
    EXPECT_EQ(word.defaults, sheet.defaults);
    for (const char* id : {"Title", "Heading1", "Heading2", "Heading3"}) {
        EXPECT_EQ(entry(word, id).run, find_style(sheet, id)->run) << id;
        EXPECT_EQ(entry(word, id).paragraph, find_style(sheet, id)->paragraph) << id;
    }
    const StyleSetEntry& title = entry(word, "Title");
    RunProperties title_run;
    title_run.font = ThemeFont{ThemeFontSlot::majorLatin};
    title_run.size = 2800;
    // Comparing the whole object also proves that no run property besides font and size is set.
    EXPECT_EQ(title.run, title_run);
}

TEST(BuiltinStyleSets, SpotValues) {
    const StyleSet lines = *builtin_style_set("lines");
    const ParagraphBorders& border = *entry(lines, "Heading1").paragraph.borders;
    ASSERT_TRUE(border.bottom.has_value());
    EXPECT_EQ(border.bottom->style, BorderStyle::single);
    EXPECT_EQ(border.bottom->width, 20);
    EXPECT_EQ(border.bottom->space, 1);
    EXPECT_EQ(border.bottom->color, theme(ThemeColorSlot::accent1, 0.0));
    // The heading has a rule below it and no other border.
    EXPECT_FALSE(border.top || border.left || border.right || border.between);
    EXPECT_EQ(entry(lines, "Title").paragraph.spacing->after, 240);

    const StyleSet minimalist = *builtin_style_set("minimalist");
    EXPECT_EQ(minimalist.defaults.run.size, 1050u);
    EXPECT_EQ(std::get<LineMultiple>(*minimalist.defaults.paragraph.spacing->line).factor, 1.1);
    EXPECT_EQ(entry(minimalist, "Title").run.charSpacing, -10);
    EXPECT_EQ(entry(minimalist, "Heading3").run.font,
              FontFace(ThemeFont{ThemeFontSlot::minorLatin}));

    const StyleSet shaded = *builtin_style_set("shaded");
    EXPECT_EQ(entry(shaded, "Heading1").paragraph.shading, theme(ThemeColorSlot::accent1, 0.0));
    EXPECT_EQ(entry(shaded, "Heading1").run.color, theme(ThemeColorSlot::light1, 0.0));
    EXPECT_EQ(entry(shaded, "Heading1").run.allCaps, true);
    // Unset is not the same as false: the set says nothing about bold here.
    EXPECT_FALSE(entry(shaded, "Heading1").run.bold.has_value());

    const StyleSet centered = *builtin_style_set("centered");
    EXPECT_EQ(entry(centered, "Title").paragraph.alignment, ParagraphAlignment::center);
    EXPECT_EQ(entry(centered, "Title").run.charSpacing, 40);
}

TEST(StyleSetFromDocument, CopiesTheKeyStylesAsStated) {
    StyleSheet sheet = builtin_style_sheet();
    // With one key style gone, the captured set has five entries instead of six. Nothing is put in
    // its place, so Heading1 moves up to index 2.
    std::erase_if(sheet.styles, [](const Style& s) { return s.id == "Subtitle"; });
    const StyleSet current = style_set_from_document(sheet, "current");
    EXPECT_EQ(current.id, "current");
    EXPECT_EQ(current.defaults, sheet.defaults);
    ASSERT_EQ(current.styles.size(), 5u);
    EXPECT_EQ(current.styles[1].id, "Title");
    EXPECT_EQ(current.styles[2].id, "Heading1");
    EXPECT_EQ(current.styles[2].name, "heading 1");
    EXPECT_EQ(current.styles[2].run, find_style(sheet, "Heading1")->run);
}

TEST(ApplyStyleSet, ReplacesFormattingOfExistingStylesAndTheirPartners) {
    StyleSheet sheet = builtin_style_sheet();
    const std::size_t count = sheet.styles.size();
    const StyleSet casual = *builtin_style_set("casual");
    apply_style_set(sheet, casual);
    // The key styles are already there, so none may be added.
    EXPECT_EQ(sheet.styles.size(), count);
    EXPECT_EQ(sheet.defaults, casual.defaults);
    EXPECT_EQ(find_style(sheet, "Heading2")->run, entry(casual, "Heading2").run);
    // The character half receives the same run formatting as the style it is linked to.
    EXPECT_EQ(find_style(sheet, "Heading2Char")->run, entry(casual, "Heading2").run);
    // Only formatting is replaced; other members such as the priority stay as they were.
    EXPECT_EQ(find_style(sheet, "Heading2")->priority, 9u);
    // Capturing the sheet again must return the set unchanged, so no old formatting may remain
    // under the new.
    EXPECT_EQ(style_set_from_document(sheet, "casual"), casual);
}

TEST(ApplyStyleSet, CreatesMissingStylesAsLinkedPairs) {
    StyleSheet sheet;
    // Title exists as an unlinked paragraph style with a parent of its own. Applying the set must
    // keep its kind and parent and must not create a partner for it.
    Style title = new_style("Title", "Title", StyleKind::paragraph);
    title.basedOn = "Other";
    sheet.styles.push_back(title);
    apply_style_set(sheet, *builtin_style_set("modern"));

    // Normal is the root: it gets neither a parent nor a following style, while created headings
    // use Normal for both.
    const Style& normal = *find_style(sheet, "Normal");
    EXPECT_EQ(normal.kind, StyleKind::linked);
    EXPECT_FALSE(normal.basedOn || normal.next);
    EXPECT_EQ(normal.priority, 10u);
    EXPECT_EQ(normal.link, "NormalChar");

    const Style& kept = *find_style(sheet, "Title");
    EXPECT_EQ(kept.kind, StyleKind::paragraph);
    EXPECT_EQ(kept.basedOn, "Other");
    EXPECT_EQ(find_style(sheet, "TitleChar"), nullptr);

    const Style& heading = *find_style(sheet, "Heading2");
    EXPECT_EQ(heading.kind, StyleKind::linked);
    EXPECT_EQ(heading.basedOn, "Normal");
    EXPECT_EQ(heading.next, "Normal");
    EXPECT_TRUE(heading.quickFormat);
    EXPECT_EQ(heading.priority, 9u);
    EXPECT_EQ(heading.link, "Heading2Char");
    const Style& partner = *find_style(sheet, "Heading2Char");
    // The partner's name is the entry's name plus " Char", whereas its id is built from the id.
    EXPECT_EQ(partner.name, "heading 2 Char");
    EXPECT_EQ(partner.kind, StyleKind::character);
    EXPECT_TRUE(partner.custom);
    EXPECT_EQ(partner.link, "Heading2");
    EXPECT_EQ(partner.run, heading.run);
    // Each created pair sits right after the styles before it.
    const std::vector<std::string> order = [&] {
        std::vector<std::string> ids;
        for (const Style& s : sheet.styles)
            ids.push_back(s.id);
        return ids;
    }();
    // Title was there before, and the five missing styles add two each, which makes eleven. Each
    // paragraph half comes directly before its partner.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "Title", "Normal", "NormalChar", "Subtitle", "SubtitleChar", "Heading1",
                         "Heading1Char", "Heading2", "Heading2Char", "Heading3", "Heading3Char"}));
}

TEST(ApplyStyleSet, NeverDuplicatesAnIdOrName) {
    StyleSheet sheet = builtin_style_sheet();
    // Heading1 is missing but its partner id is there; Heading2 is missing
    // and "Heading2Char" is a paragraph style; a style already has the
    // name "heading 3"; and another one "heading 3 Char".
    std::erase_if(sheet.styles, [](const Style& s) {
        return s.id == "Heading1" || s.id == "Heading2" || s.id == "Heading3";
    });
    find_style(sheet, "Heading2Char")->kind = StyleKind::paragraph;
    find_style(sheet, "Heading2Char")->name = "Second Char";
    // This frees the id "Heading3Char" but keeps the name occupied, so the new partner can have
    // its usual id and still needs another name.
    find_style(sheet, "Heading3Char")->id = "Elsewhere";
    find_style(sheet, "Elsewhere")->name = "heading 3 Char";
    // The name differs from "heading 3" only in case, which already counts as a clash.
    Style squatter = new_style("Squatter", "Heading 3", StyleKind::paragraph);
    sheet.styles.push_back(squatter);

    const StyleSet word = *builtin_style_set("word");
    apply_style_set(sheet, word);

    std::set<std::string> ids;
    std::set<std::string> names;
    for (const Style& s : sheet.styles) {
        // insert reports false in second when the value is already there, so a duplicate fails at
        // the style that repeats it.
        EXPECT_TRUE(ids.insert(s.id).second) << s.id;
        std::string lower = s.name;
        // Names are lowered first because they must be unique regardless of case. The cast matters
        // because tolower is undefined for negative char values.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << s.name;
    }
    // The existing character style is reused as the partner.
    EXPECT_EQ(find_style(sheet, "Heading1")->link, "Heading1Char");
    EXPECT_EQ(find_style(sheet, "Heading1Char")->link, "Heading1");
    EXPECT_EQ(find_style(sheet, "Heading1Char")->run, entry(word, "Heading1").run);
    // A clash with a style of another kind gets a free id.
    EXPECT_EQ(find_style(sheet, "Heading2")->link, "Heading2Char2");
    // A free id is made by appending a number directly, starting at 2, and the new pair is linked
    // through that id.
    EXPECT_EQ(find_style(sheet, "Heading2Char2")->link, "Heading2");
    EXPECT_EQ(find_style(sheet, "Heading2Char")->kind, StyleKind::paragraph);
    // Name clashes get a free name.
    EXPECT_EQ(find_style(sheet, "Heading3")->name, "heading 3 2");
    // Names get the number after a space. The partner's name is built from the entry's "heading
    // 3", not from the adjusted "heading 3 2", and is then made free separately.
    EXPECT_EQ(find_style(sheet, "Heading3Char")->name, "heading 3 Char 2");
}

TEST(ApplyStyleSet, LeavesAnotherStylesPartnerAlone) {
    // "Heading1Char" is there, but as the partner of "Mine".
    StyleSheet sheet = builtin_style_sheet();
    std::erase_if(sheet.styles, [](const Style& s) { return s.id == "Heading1"; });
    Style mine = new_style("Mine", "Mine", StyleKind::linked);
    mine.link = "Heading1Char";
    sheet.styles.push_back(mine);
    // The partner is looked up again after the push_back, since growing the vector can move its
    // elements.
    find_style(sheet, "Heading1Char")->link = "Mine";
    // A copy is needed here; a reference would be compared with itself after the set is applied.
    const RunProperties before = find_style(sheet, "Heading1Char")->run;

    const StyleSet word = *builtin_style_set("word");
    apply_style_set(sheet, word);
    EXPECT_EQ(find_style(sheet, "Mine")->link, "Heading1Char");
    // Being a character style with the expected id is not enough for reuse. This one links to
    // Mine, so its link and formatting stay, and Heading1 gets a new partner under a free id.
    EXPECT_EQ(find_style(sheet, "Heading1Char")->link, "Mine");
    EXPECT_EQ(find_style(sheet, "Heading1Char")->run, before);
    EXPECT_EQ(find_style(sheet, "Heading1")->link, "Heading1Char2");
    ASSERT_NE(find_style(sheet, "Heading1Char2"), nullptr);
    EXPECT_EQ(find_style(sheet, "Heading1Char2")->link, "Heading1");
    EXPECT_EQ(find_style(sheet, "Heading1Char2")->run, entry(word, "Heading1").run);
}

} // namespace
} // namespace fennory::model
