/*
 * Exercises adding, patching, defaulting and removing styles in a StyleSheet, covering both what
 * gets through and what is turned down. Most cases start from the same seven-style sheet and look
 * styles up by id after each operation. Refusals run through one helper that snapshots the sheet
 * first, so a failing operation must leave it untouched. They are mostly matched on message text,
 * which makes the wording and the order of the checks part of what is tested. Two themes recur:
 * the default flag moves within a kind family, and linked pairs are kept in step or taken apart.
 */
#include "fennory/model/styles/style_catalogue.hpp"
#include "fennory/model/styles/style_operations.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

// An empty name falls back to the id, so a test that wants a style without a name has to blank it
// after this call.
Style make(std::string id, StyleKind kind, std::optional<std::string> parent = std::nullopt,
           std::string name = "") {
    Style style = new_style(id, name.empty() ? id : name, kind);
    style.basedOn = std::move(parent);
    return style;
}

// Normal (default), A <- B (paragraphs), Char (character), Grid (table),
// linked Head with its partner HeadChar.
StyleSheet small_sheet() {
    StyleSheet sheet;
    Style normal = make("Normal", StyleKind::paragraph);
    normal.isDefault = true;
    Style head = make("Head", StyleKind::linked, "Normal", "Head Line");
    // The two halves name each other. Run formatting is carried across only while both links
    // match, so a test can split the pair by changing one of them.
    head.link = "HeadChar";
    Style head_char = make("HeadChar", StyleKind::character, std::nullopt, "Head Line Char");
    head_char.link = "Head";
    sheet.styles = {normal,
                    make("A", StyleKind::paragraph),
                    make("B", StyleKind::paragraph, "A"),
                    make("Char", StyleKind::character),
                    make("Grid", StyleKind::table),
                    head,
                    head_char};
    return sheet;
}

// Runs an operation that must fail and checks the sheet is unchanged.
template <class Operation>
StyleError refused(StyleSheet& sheet, Operation operation) {
    // The copy is taken before the call, so a change made ahead of a late failure shows up as a
    // difference.
    const StyleSheet before = sheet;
    auto result = operation(sheet);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(sheet, before);
    // A result that holds a value has no error to read. The expectation above has already failed
    // by then, and this arbitrary error only lets the test carry on.
    if (result) return style_error::EmptyIdOrName{};
    return result.error();
}

std::string refused_text(StyleSheet& sheet, auto operation) {
    return style_error_text(refused(sheet, operation));
}

TEST(AddStyle, RefusalsInCheckOrder) {
    StyleSheet sheet = small_sheet();
    // The closure holds its own copy of the style, so editing the local variable afterwards does
    // not alter an operation already built.
    const auto adding = [](Style style) {
        return [style](StyleSheet& s) { return add_style(s, style); };
    };
    // This style repeats an existing id and also fails the name check. The message speaks of the
    // id, so the id clash is tested first; with the id changed to Fresh, the name error comes
    // through.
    Style nameless = make("Normal", StyleKind::paragraph);
    nameless.name = "";
    EXPECT_EQ(refused_text(sheet, adding(nameless)), "a style with id Normal already exists");
    nameless.id = "Fresh";
    EXPECT_EQ(refused_text(sheet, adding(nameless)), "a style needs a non-empty id and name");
    // Two spaces are not empty for the helper, so they reach add_style as the name and are judged
    // blank there.
    Style blank = make("Fresh", StyleKind::paragraph, std::nullopt, "  ");
    EXPECT_EQ(refused_text(sheet, adding(blank)), "a style needs a non-empty id and name");
    Style no_id = make("", StyleKind::paragraph, std::nullopt, "Name");
    EXPECT_EQ(refused_text(sheet, adding(no_id)), "a style needs a non-empty id and name");
    // Names are compared without regard to case or outer spaces, so " normal " clashes with
    // Normal. The message still quotes the name as given, hence the doubled spaces in the expected
    // text.
    EXPECT_EQ(
        refused_text(sheet, adding(make("Fresh", StyleKind::paragraph, std::nullopt, " normal "))),
        "a style named  normal  already exists");
    // A parent must exist and belong to the same family as the new style. A character style cannot
    // build on paragraph style A, nor a paragraph style on table style Grid.
    EXPECT_EQ(refused_text(sheet, adding(make("Fresh", StyleKind::character, "A"))),
              "style A is not a character style");
    EXPECT_EQ(refused_text(sheet, adding(make("Fresh", StyleKind::paragraph, "Grid"))),
              "style Grid is not a paragraph style");
    EXPECT_EQ(refused_text(sheet, adding(make("Fresh", StyleKind::paragraph, "Nope"))),
              "unknown style Nope");
    // The following style is checked like the parent: it has to exist and be usable as a paragraph
    // style.
    Style bad_next = make("Fresh", StyleKind::paragraph);
    bad_next.next = "Char";
    EXPECT_EQ(refused_text(sheet, adding(bad_next)), "style Char is not a paragraph style");
    bad_next.next = "Missing";
    EXPECT_EQ(refused_text(sheet, adding(bad_next)), "unknown style Missing");
}

TEST(AddStyle, AppendsAndKeepsOneDefault) {
    StyleSheet sheet = small_sheet();
    // A linked style counts as a paragraph style here, so Head is accepted as the parent.
    ASSERT_TRUE(add_style(sheet, make("OnHead", StyleKind::paragraph, "Head")));
    Style self_next = make("Spaces", StyleKind::paragraph, std::nullopt, " Spaced ");
    // A style may name itself as its successor even though it is not in the sheet yet when the
    // check runs. The link to an unknown id does not cause a refusal either.
    self_next.next = "Spaces";
    self_next.link = "Whatever";
    self_next.isDefault = true;
    ASSERT_TRUE(add_style(sheet, self_next));
    // Adding keeps the outer spaces of the name, whereas updating and renaming trim them.
    EXPECT_EQ(sheet.styles.back().name, " Spaced ");
    EXPECT_EQ(sheet.styles.back().id, "Spaces");
    EXPECT_TRUE(sheet.styles.back().isDefault);
    // The new default takes the flag away from the old one, so the paragraph family does not end
    // up with two.
    EXPECT_FALSE(find_style(sheet, "Normal")->isDefault);
    EXPECT_EQ(default_style_of_kind(sheet, StyleKind::paragraph)->id, "Spaces");
    // An id made of spaces passes: only the name is judged after trimming.
    ASSERT_TRUE(add_style(sheet, make("   ", StyleKind::paragraph, std::nullopt, "Blank id")));
}

TEST(UpdateStyle, LoopsAreRefusedWithTheWholePatchUnapplied) {
    StyleSheet sheet = small_sheet();
    StylePatch patch;
    patch.name = "Renamed";
    // B is already based on A, so this would close the circle A, B, A. The new name is fine by
    // itself, but it must not be applied when the parent is refused.
    patch.basedOn = "B";
    EXPECT_EQ(refused(sheet, [&](StyleSheet& s) { return update_style(s, "A", patch); }),
              StyleError(style_error::BasedOnLoop{"A", "B"}));
    patch.basedOn = "A";
    EXPECT_EQ(refused_text(sheet, [&](StyleSheet& s) { return update_style(s, "A", patch); }),
              "style A cannot be based on A: that would be a loop");
    EXPECT_EQ(refused_text(sheet, [](StyleSheet& s) { return update_style(s, "Z", {}); }),
              "unknown style Z");
    StylePatch duplicate;
    // Clashes with the name "Head Line" once spaces and case are ignored.
    duplicate.name = " head line ";
    EXPECT_EQ(refused_text(sheet, [&](StyleSheet& s) { return update_style(s, "A", duplicate); }),
              "a style named  head line  already exists");
    StylePatch next_char;
    next_char.next = "Char";
    EXPECT_EQ(refused_text(sheet, [&](StyleSheet& s) { return update_style(s, "A", next_char); }),
              "style Char is not a paragraph style");
}

TEST(UpdateStyle, AppliesMembersInOrder) {
    StyleSheet sheet = small_sheet();
    StylePatch patch;
    patch.name = "  B  ";
    patch.basedOn = "";
    patch.next = "B";
    patch.paragraph = ParagraphProperties{};
    // A paragraph's own style reference and section end do not belong in a style definition. They
    // are dropped from the patch, while keepNext is taken over.
    patch.paragraph->style = "Other";
    patch.paragraph->sectionEnd = 4;
    patch.paragraph->keepNext = true;
    patch.priority = 5;
    patch.hidden = true;
    ASSERT_TRUE(update_style(sheet, "B", patch));
    const Style& b = *find_style(sheet, "B");
    EXPECT_EQ(b.name, "B");
    EXPECT_FALSE(b.basedOn.has_value());
    EXPECT_EQ(b.next, "B");
    EXPECT_EQ(b.paragraph.keepNext, true);
    EXPECT_FALSE(b.paragraph.style || b.paragraph.sectionEnd);
    EXPECT_EQ(b.priority, 5u);
    EXPECT_TRUE(b.hidden);

    // With replaceFormatting the patch becomes the whole paragraph formatting, so keepNext from
    // the first patch disappears instead of being merged.
    StylePatch replace;
    replace.paragraph = ParagraphProperties{};
    replace.paragraph->keepLines = true;
    replace.replaceFormatting = true;
    ASSERT_TRUE(update_style(sheet, "B", replace));
    EXPECT_FALSE(find_style(sheet, "B")->paragraph.keepNext.has_value());
    EXPECT_EQ(find_style(sheet, "B")->paragraph.keepLines, true);

    // Changing only the letter case of its own name passes.
    ASSERT_TRUE(rename_style(sheet, "Head", " HEAD line "));
    EXPECT_EQ(find_style(sheet, "Head")->name, "HEAD line");
}

TEST(UpdateStyle, RunFormattingOfALinkedPairMovesTogether) {
    StyleSheet sheet = small_sheet();
    // The halves start out different on purpose. Patching bold into Head gives bold plus size
    // 2000, and that complete result is then copied to HeadChar, whose italic is lost.
    find_style(sheet, "Head")->run.size = 2000;
    find_style(sheet, "HeadChar")->run.italic = true;
    StylePatch patch;
    patch.run = RunProperties{};
    patch.run->bold = true;
    ASSERT_TRUE(update_style(sheet, "Head", patch));
    EXPECT_EQ(find_style(sheet, "Head")->run.bold, true);
    EXPECT_EQ(find_style(sheet, "Head")->run.size, 2000u);
    EXPECT_EQ(find_style(sheet, "HeadChar")->run, find_style(sheet, "Head")->run);

    // The pair can also be changed from the character side. Replacing leaves both with bold false
    // alone, so Head no longer has its size.
    patch.replaceFormatting = true;
    patch.run->bold = false;
    ASSERT_TRUE(update_style(sheet, "HeadChar", patch));
    EXPECT_EQ(find_style(sheet, "Head")->run, *patch.run);

    // A partner that does not link back is left alone.
    find_style(sheet, "HeadChar")->link = "Elsewhere";
    // Head still points at HeadChar, but the link is one-sided now. HeadChar lost its italic in
    // the earlier steps, so an unset value here shows that this patch did not reach it.
    patch.run->italic = true;
    ASSERT_TRUE(update_style(sheet, "Head", patch));
    EXPECT_FALSE(find_style(sheet, "HeadChar")->run.italic.has_value());
}

TEST(SetDefaultStyle, KindFamilies) {
    StyleSheet sheet = small_sheet();
    // Head is linked, yet it can be the paragraph default and takes the flag from Normal.
    ASSERT_TRUE(set_default_style(sheet, StyleKind::paragraph, "Head"));
    EXPECT_TRUE(find_style(sheet, "Head")->isDefault);
    EXPECT_FALSE(find_style(sheet, "Normal")->isDefault);
    // Asking for the linked kind below works on the paragraph family, so the default among
    // character styles must survive.
    find_style(sheet, "Char")->isDefault = true;
    ASSERT_TRUE(set_default_style(sheet, StyleKind::linked, "A"));
    EXPECT_TRUE(find_style(sheet, "Char")->isDefault);
    EXPECT_EQ(refused_text(
                  sheet,
                  [](StyleSheet& s) { return set_default_style(s, StyleKind::character, "Head"); }),
              "style Head is not a character style");
    EXPECT_EQ(
        refused_text(sheet,
                     [](StyleSheet& s) { return set_default_style(s, StyleKind::table, "Nope"); }),
        "unknown style Nope");
}

TEST(RemoveStyle, BuiltinAndDefaultStylesStay) {
    StyleSheet sheet = builtin_style_sheet();
    EXPECT_EQ(refused_text(sheet, [](StyleSheet& s) { return remove_style(s, "Heading1"); }),
              "the built-in style heading 1 cannot be deleted");
    // The custom flag does not free Normal, though the same flag is enough for Heading1 further
    // down.
    find_style(sheet, "Normal")->custom = true;
    EXPECT_EQ(refused_text(sheet, [](StyleSheet& s) { return remove_style(s, "Normal"); }),
              "the built-in style Normal cannot be deleted");
    // Ids are matched with their letter case, unlike names.
    EXPECT_EQ(refused_text(sheet, [](StyleSheet& s) { return remove_style(s, "heading1"); }),
              "unknown style heading1");

    find_style(sheet, "Heading1")->custom = true;
    const auto removed = remove_style(sheet, "Heading1");
    ASSERT_TRUE(removed);
    // The linked partner is removed along with the requested style, which comes first in the
    // result. The 55 styles left below mean that the sheet started with 57.
    ASSERT_EQ(removed->size(), 2u);
    EXPECT_EQ((*removed)[0].id, "Heading1");
    EXPECT_EQ((*removed)[1].id, "Heading1Char");
    EXPECT_EQ(find_style(sheet, "Heading1"), nullptr);
    EXPECT_EQ(find_style(sheet, "Heading1Char"), nullptr);
    EXPECT_EQ(sheet.styles.size(), 55u);
}

TEST(RemoveStyle, RepairsParentsNextAndLinks) {
    StyleSheet sheet = small_sheet();
    // C is based on B, which is based on A. When B goes, C moves up to A, but its following style
    // is cleared, not redirected.
    Style c = make("C", StyleKind::paragraph, "B");
    c.next = "B";
    sheet.styles.push_back(c);
    const auto removed = remove_style(sheet, "B");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), 1u);
    EXPECT_EQ(find_style(sheet, "C")->basedOn, "A");
    EXPECT_FALSE(find_style(sheet, "C")->next.has_value());

    // The character partner alone: the paragraph style loses its link.
    ASSERT_TRUE(remove_style(sheet, "HeadChar"));
    // Without its character half, Head is turned from linked into an ordinary paragraph style.
    EXPECT_EQ(find_style(sheet, "Head")->kind, StyleKind::paragraph);
    EXPECT_FALSE(find_style(sheet, "Head")->link.has_value());
}

TEST(RemoveStyle, PartnerThatCannotGoStays) {
    StyleSheet sheet = small_sheet();
    // Only the partner's name changes. That is enough to keep it in the sheet when Head is
    // removed, with its link cleared so it does not point at a missing style.
    find_style(sheet, "HeadChar")->name = "Strong";
    const auto removed = remove_style(sheet, "Head");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->size(), 1u);
    ASSERT_NE(find_style(sheet, "HeadChar"), nullptr);
    EXPECT_FALSE(find_style(sheet, "HeadChar")->link.has_value());
}

TEST(IsBuiltinStyleName, Cases) {
    // Case is ignored but spaces count, so "LIST NUMBER" matches and " normal" does not. Headings
    // are limited by number: 9 is in, 0 and 10 are out, and "toc" without a number is not a match.
    const std::pair<std::string_view, bool> cases[] = {
        {"Normal", true},
        {"LIST NUMBER", true},
        {"FollowedHyperlink", true},
        {"heading 9", true},
        {"TOC 1", true},
        {"heading 10", false},
        {"heading 0", false},
        {" normal", false},
        {"toc", false},
        {"Heading 1 Char", false},
        {"Grid Table 4 Accent 1", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(is_builtin_style_name(name), expected) << name;
}

} // namespace
} // namespace fennory::model
