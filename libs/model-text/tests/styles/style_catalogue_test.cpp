/*
 * Pins the content of the built-in style sheet and of its table styles. A golden file fixes ids,
 * names, kinds and order, other tests check rules that hold across the sheet, such as references
 * that resolve and one default per kind, and the rest compare chosen values. Much of this goes by
 * position, both in the list of table styles and in their conditional formats, so a reordering
 * breaks tests even when the formatting is unchanged. The helpers throw on a missing style or an
 * unexpected colour type, which GoogleTest reports as a failure of the running test.
 */
#include "fennory/model/styles/style_catalogue.hpp"
#include "styles/style_names.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace fennory::model {
namespace {

// The result refers into the sheet passed in, so that sheet must outlive it. The tests therefore
// keep the sheet in a local variable rather than pass a temporary.
const Style& style(const StyleSheet& sheet, std::string_view id) {
    const Style* found = find_style(sheet, id);
    if (found == nullptr) throw std::runtime_error("missing style " + std::string(id));
    return *found;
}

// An unset colour or one that is not a theme colour throws here, so a wrong colour type cannot
// pass as some default slot or tint.
ThemeColor theme_of(const std::optional<Color>& color) {
    return std::get<ThemeColor>(color.value());
}

// These words are the third column of the golden file, so changing one means changing that file
// too.
std::string kind_name(StyleKind kind) {
    switch (kind) {
    case StyleKind::paragraph:
        return "paragraph";
    case StyleKind::character:
        return "character";
    case StyleKind::linked:
        return "linked";
    case StyleKind::table:
        return "table";
    case StyleKind::numbering:
        return "numbering";
    }
    // The switch has no default branch, so compilers that warn about unhandled enum values can
    // point out a new kind. This line still gives such a value some text.
    return "?";
}

TEST(BuiltinStyleSheet, MatchesTheGoldenListOfIdsAndNames) {
    std::ostringstream actual;
    for (const Style& s : builtin_style_sheet().styles)
        actual << s.id << " | " << s.name << " | " << kind_name(s.kind) << '\n';
    // The golden file is found relative to this source file, so the source tree must be readable
    // when the test runs, at the path that was compiled in.
    const auto path =
        std::filesystem::path(__FILE__).parent_path() / "golden" / "builtin_styles.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << "cannot read " << path;
    std::stringstream expected;
    // Reads the file in one go and compares it as a single string, so the order of styles and the
    // final line break count as well.
    expected << file.rdbuf();
    EXPECT_EQ(actual.str(), expected.str());
}

TEST(BuiltinStyleSheet, DefaultsAndShape) {
    const StyleSheet sheet = builtin_style_sheet();
    EXPECT_EQ(sheet.styles.size(), 57u);
    EXPECT_FALSE(sheet.latent.has_value());
    EXPECT_EQ(sheet.defaults.run.font, FontFace(ThemeFont{ThemeFontSlot::minorLatin}));
    EXPECT_EQ(sheet.defaults.run.size, 1100u);
    // Clears the two fields checked above in a copy and expects nothing to be left, which catches
    // a run default that was added without a check here.
    RunProperties run_rest = sheet.defaults.run;
    run_rest.font.reset();
    run_rest.size.reset();
    EXPECT_TRUE(run_properties_is_empty(run_rest));
    const Spacing& spacing = sheet.defaults.paragraph.spacing.value();
    EXPECT_FALSE(spacing.before.has_value());
    EXPECT_EQ(spacing.after, 160);
    // This is about 1.079 and is compared exactly. The decimal points matter, as 259 / 240 in
    // integers would be 1.
    EXPECT_EQ(std::get<LineMultiple>(spacing.line.value()).factor, 259.0 / 240.0);

    StyleSheet other = builtin_style_sheet();
    EXPECT_EQ(sheet, other);
    // Changing one returned sheet must not show up in later calls. A fresh sheet still equals the
    // first one after this edit.
    other.styles.front().name = "Changed";
    EXPECT_EQ(builtin_style_sheet(), sheet);
}

TEST(BuiltinStyleSheet, EveryReferenceResolvesAndLinkedPairsPointToEachOther) {
    const StyleSheet sheet = builtin_style_sheet();
    std::set<std::string> ids;
    // insert reports false in second when the id is already there, so a duplicate is named in the
    // failure.
    for (const Style& s : sheet.styles)
        EXPECT_TRUE(ids.insert(s.id).second) << s.id;
    std::set<std::string> names;
    // Names are compared in lower case because lookup by name ignores ASCII case: two names that
    // differ only in case could not be told apart.
    for (const Style& s : sheet.styles) {
        std::string lower = s.name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << s.name;
    }
    for (const Style& s : sheet.styles) {
        if (s.basedOn) {
            // The call to style is a check in itself, as it throws when the parent id is not in
            // the sheet. Kinds are compared in their comparable form, so paragraph and linked
            // styles may build on each other.
            const Style& parent = style(sheet, *s.basedOn);
            EXPECT_EQ(comparable_style_kind(parent.kind), comparable_style_kind(s.kind)) << s.id;
        }
        if (s.next) {
            EXPECT_EQ(comparable_style_kind(style(sheet, *s.next).kind), StyleKind::paragraph);
        }
        if (s.link) {
            const Style& partner = style(sheet, *s.link);
            // A link has to lead back to where it came from, and both halves must carry the same
            // run formatting. Changing the run of one half alone fails here.
            EXPECT_EQ(partner.link, s.id) << s.id;
            EXPECT_EQ(partner.run, s.run) << s.id;
        }
        // Ties the linked kind to having a link. A linked style with a link gives true on both
        // sides, and its character half gives false on both because the kind is excluded. A plain
        // paragraph style with a link would give false and true and fail, as would a linked style
        // without one.
        EXPECT_EQ(s.kind == StyleKind::linked, s.link.has_value() && s.kind != StyleKind::character)
            << s.id;
        EXPECT_EQ(s.table.has_value(), s.kind == StyleKind::table) << s.id;
        // A style names its parent in basedOn, so the paragraph properties inside it must not name
        // a style as well.
        EXPECT_FALSE(s.paragraph.style.has_value()) << s.id;
    }
}

TEST(BuiltinStyleSheet, OneDefaultPerKind) {
    const StyleSheet sheet = builtin_style_sheet();
    const std::pair<StyleKind, std::string_view> defaults[] = {
        {StyleKind::paragraph, "Normal"},
        {StyleKind::character, "DefaultParagraphFont"},
        {StyleKind::table, "TableNormal"},
        {StyleKind::numbering, "NoList"},
    };
    for (const auto& [kind, id] : defaults) {
        ASSERT_NE(default_style_of_kind(sheet, kind), nullptr);
        EXPECT_EQ(default_style_of_kind(sheet, kind)->id, id);
        // The lookup above returns a single style and would not reveal a second default, so the
        // defaults are counted too.
        int count = 0;
        for (const Style& s : sheet.styles)
            count += s.isDefault && comparable_style_kind(s.kind) == kind ? 1 : 0;
        EXPECT_EQ(count, 1) << id;
    }
}

TEST(BuiltinStyleSheet, HeadingFamily) {
    const StyleSheet sheet = builtin_style_sheet();
    struct Expected {
        std::optional<std::uint32_t> size;
        ThemeColorSlot slot;
        double tint;
        bool italic;
    };
    // One row per heading level, with level 1 at index 0. A size of nullopt means that the heading
    // itself must leave the size unset, not that the size goes unchecked.
    const Expected rows[] = {
        {1600, ThemeColorSlot::accent1, -0.25, false},
        {1300, ThemeColorSlot::accent1, -0.25, false},
        {1200, ThemeColorSlot::accent1, -0.5, false},
        {std::nullopt, ThemeColorSlot::accent1, -0.25, true},
        {std::nullopt, ThemeColorSlot::accent1, -0.25, false},
        {std::nullopt, ThemeColorSlot::accent1, -0.5, false},
        {std::nullopt, ThemeColorSlot::accent1, -0.5, true},
        {1050, ThemeColorSlot::dark1, 0.15, false},
        {1050, ThemeColorSlot::dark1, 0.15, true},
    };
    for (int level = 1; level <= 9; ++level) {
        const Expected& row = rows[level - 1];
        const Style& heading = style(sheet, "Heading" + std::to_string(level));
        // Adds the heading's id to failures in this round of the loop, since the expectations
        // below do not say which level they belong to.
        SCOPED_TRACE(heading.id);
        EXPECT_EQ(heading.name, "heading " + std::to_string(level));
        EXPECT_EQ(heading.kind, StyleKind::linked);
        EXPECT_EQ(heading.unhideWhenUsed, level > 1);
        EXPECT_EQ(heading.priority, 9u);
        // Outline levels start at 0, so Heading1 has 0 and Heading9 has 8.
        EXPECT_EQ(heading.paragraph.outlineLevel, level - 1);
        EXPECT_EQ(heading.paragraph.keepNext, true);
        EXPECT_EQ(heading.paragraph.spacing->before, level == 1 ? 240 : 40);
        EXPECT_EQ(heading.paragraph.spacing->after, 0);
        // Headings set the space before and after but leave the line spacing unset, although the
        // sheet's defaults do have one.
        EXPECT_FALSE(heading.paragraph.spacing->line.has_value());
        EXPECT_EQ(heading.run.size, row.size);
        EXPECT_EQ(theme_of(heading.run.color).slot, row.slot);
        EXPECT_EQ(theme_of(heading.run.color).tint, row.tint);
        // An upright heading leaves italic unset. An explicit false would be a different value and
        // fail.
        EXPECT_EQ(heading.run.italic, row.italic ? Flag(true) : std::nullopt);
        EXPECT_EQ(heading.run.font, FontFace(ThemeFont{ThemeFontSlot::majorLatin}));

        // The character half adds "Char" to the id and " Char" to the name, and its name is
        // capitalised: "heading 1" goes with "Heading 1 Char". Its run formatting is not repeated
        // here because the test of linked pairs compares it.
        const Style& partner = style(sheet, heading.id + "Char");
        EXPECT_EQ(partner.name, "Heading " + std::to_string(level) + " Char");
        EXPECT_EQ(partner.kind, StyleKind::character);
        EXPECT_EQ(partner.basedOn, "DefaultParagraphFont");
        EXPECT_TRUE(partner.custom);
        EXPECT_FALSE(partner.quickFormat);
        EXPECT_FALSE(partner.unhideWhenUsed);
        EXPECT_EQ(partner.priority, 9u);
    }
    // Whether a character half is semi-hidden differs from style to style, so one example of each
    // is pinned.
    EXPECT_TRUE(style(sheet, "FootnoteTextChar").semiHidden);
    EXPECT_FALSE(style(sheet, "TitleChar").semiHidden);
}

TEST(BuiltinStyleSheet, SpotValuesOfOtherStyles) {
    const StyleSheet sheet = builtin_style_sheet();
    const Style& caption = style(sheet, "Caption");
    EXPECT_EQ(caption.kind, StyleKind::paragraph);
    EXPECT_FALSE(caption.link.has_value());
    EXPECT_EQ(caption.next, "Normal");
    EXPECT_EQ(caption.run.size, 900u);
    EXPECT_EQ(theme_of(caption.run.color).slot, ThemeColorSlot::dark2);

    const Style& list = style(sheet, "ListParagraph");
    EXPECT_EQ(list.basedOn, "Normal");
    EXPECT_FALSE(list.next.has_value());
    EXPECT_EQ(list.paragraph.indent->left, 720);
    EXPECT_EQ(list.paragraph.contextualSpacing, true);

    // The indent grows by 220 per level: none for TOC1, 220 for TOC2 and 440 for TOC3. TOC1 leaves
    // it unset instead of storing 0.
    EXPECT_FALSE(style(sheet, "TOC1").paragraph.indent.has_value());
    EXPECT_EQ(style(sheet, "TOC2").paragraph.indent->left, 220);
    EXPECT_EQ(style(sheet, "TOC3").paragraph.indent->left, 440);
    EXPECT_TRUE(style(sheet, "TOC3").autoRedefine);

    const Style& no_spacing = style(sheet, "NoSpacing");
    EXPECT_FALSE(no_spacing.basedOn.has_value());
    EXPECT_FALSE(no_spacing.next.has_value());

    const Style& header = style(sheet, "Header");
    EXPECT_FALSE(header.next.has_value());
    // Stops the test before the indexing below if a tab stop is missing. The center stop at 4680
    // is half of the right stop at 9360.
    ASSERT_EQ(header.paragraph.tabs.size(), 2u);
    EXPECT_EQ(header.paragraph.tabs[0].kind, TabKind::center);
    EXPECT_EQ(header.paragraph.tabs[0].pos, 4680);
    EXPECT_EQ(header.paragraph.tabs[1].kind, TabKind::right);
    EXPECT_EQ(header.paragraph.tabs[1].pos, 9360);

    const ParagraphBorders& borders = style(sheet, "IntenseQuote").paragraph.borders.value();
    EXPECT_TRUE(borders.top && borders.bottom);
    EXPECT_FALSE(borders.left || borders.right || borders.between);
    EXPECT_EQ(borders.top->space, 10);

    EXPECT_EQ(style(sheet, "IntenseReference").run.charSpacing, 5);
    EXPECT_EQ(style(sheet, "Hyperlink").run.underline, UnderlineStyle::single);
    EXPECT_FALSE(style(sheet, "Hyperlink").quickFormat);
    EXPECT_EQ(style(sheet, "FootnoteReference").run.verticalAlign, RunVerticalAlign::superscript);
    // These styles exist without formatting of their own. Since linked pairs share their run
    // formatting, the empty runs of HeaderChar and FooterChar mean that their partners set none
    // either.
    for (const char* id : {"Normal", "DefaultParagraphFont", "HeaderChar", "FooterChar"}) {
        EXPECT_TRUE(paragraph_properties_is_empty(style(sheet, id).paragraph)) << id;
        EXPECT_TRUE(run_properties_is_empty(style(sheet, id).run)) << id;
    }
}

TEST(TitleCasedName, KeepsSpacesAndLeavesNonLettersAlone) {
    EXPECT_EQ(detail::title_cased("heading 1"), "Heading 1");
    EXPECT_EQ(detail::title_cased("footnote text"), "Footnote Text");
    EXPECT_EQ(detail::title_cased("two  spaces "), "Two  Spaces ");
    // Only the first character after a space or at the start can be raised. Here those are 9 and
    // the opening bracket, so the letters behind them stay small.
    EXPECT_EQ(detail::title_cased(" 9lives (x)"), " 9lives (x)");
    EXPECT_EQ(detail::title_cased(""), "");
}

// Every theme slot `from` in the style swapped for `to`.
void swap_slot(Style& s, ThemeColorSlot from, ThemeColorSlot to) {
    // Replaces the slot alone and keeps the tint. Unset colours, colours of other types and other
    // slots are left as they are.
    const auto swap = [&](std::optional<Color>& color) {
        if (color && std::holds_alternative<ThemeColor>(*color) &&
            std::get<ThemeColor>(*color).slot == from)
            std::get<ThemeColor>(*color).slot = to;
    };
    const auto swap_borders = [&](OptionalBox<TableBorders>& borders) {
        if (!borders) return;
        // Pointers to the six sides make the loop change the borders of the style itself and not
        // copies of them.
        for (auto* side : {&borders->top, &borders->left, &borders->bottom, &borders->right,
                           &borders->insideH, &borders->insideV}) {
            if (!*side) continue;
            // A border's colour is not optional, so it is copied into an optional to fit swap and
            // written back afterwards. swap does not reset its argument, so there is a value to
            // write back.
            std::optional<Color> color = (*side)->color;
            swap(color);
            (*side)->color = *color;
        }
    };
    // The style must have a table part, as it is dereferenced without a check. Together with the
    // loop below this covers the places where the accent colour is expected; if it is used
    // somewhere else in those styles, that place has to be added here or the comparison of the
    // accent variants fails.
    swap_borders(s.table->table.borders);
    for (ConditionalFormat& format : s.table->conditional) {
        swap(format.run.color);
        swap(format.cell.shading);
        swap_borders(format.cell.borders);
    }
}

TEST(BuiltinTableStyles, Invariants) {
    const std::vector<Style> styles = builtin_table_styles();
    ASSERT_EQ(styles.size(), 7u);
    const StyleSheet sheet = builtin_style_sheet();
    // The table styles sit together in the sheet, in the same order, at positions 49 to 55 of 57.
    // Adding a style ahead of them shifts this offset.
    for (std::size_t i = 0; i < styles.size(); ++i)
        EXPECT_EQ(sheet.styles[49 + i], styles[i]);

    // The first entry is the root of the others and the default for tables, so its checks stand
    // apart and the loop below starts at 1.
    EXPECT_FALSE(styles[0].basedOn.has_value());
    EXPECT_TRUE(styles[0].isDefault);
    EXPECT_TRUE(paragraph_properties_is_empty(styles[0].paragraph));
    EXPECT_EQ(styles[0].table->table.cellMargins->left, 108);
    EXPECT_EQ(styles[0].table->table.indent, 0);
    for (std::size_t i = 1; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i].id);
        EXPECT_EQ(styles[i].basedOn, "TableNormal");
        EXPECT_FALSE(styles[i].isDefault);
        // Space after 0 and a line factor of 1.0 differ from the sheet's defaults of 160 and
        // 259/240, so the derived table styles have to set them explicitly.
        EXPECT_EQ(styles[i].paragraph.spacing->after, 0);
        EXPECT_EQ(std::get<LineMultiple>(*styles[i].paragraph.spacing->line).factor, 1.0);
        EXPECT_TRUE(cell_properties_is_empty(styles[i].table->cell));
    }
    // Counts the conditional formats with paragraph formatting over all table styles. The single
    // one expected is identified below as the last row of styles[2].
    int with_paragraph = 0;
    for (const Style& s : styles)
        for (const ConditionalFormat& format : s.table->conditional)
            with_paragraph += paragraph_properties_is_empty(format.paragraph) ? 0 : 1;
    EXPECT_EQ(with_paragraph, 1);
    EXPECT_EQ(styles[2].table->conditional[1].kind, TableRegion::lastRow);
    EXPECT_EQ(styles[2].table->conditional[1].paragraph.spacing->before, 0);
}

TEST(BuiltinTableStyles, SpotValues) {
    const std::vector<Style> styles = builtin_table_styles();
    const TableStyle& grid = *styles[1].table;
    EXPECT_FALSE(grid.rowBandSize || grid.colBandSize);
    EXPECT_TRUE(grid.conditional.empty());
    EXPECT_EQ(grid.table.borders->insideV->color, Color(AutoColor{}));
    EXPECT_EQ(grid.table.borders->insideV->width, 10);

    const TableStyle& list = *styles[3].table;
    EXPECT_FALSE(list.table.borders->insideH || list.table.borders->insideV);
    ASSERT_EQ(list.conditional.size(), 8u);
    EXPECT_EQ(list.conditional[3].kind, TableRegion::lastCol);
    // A side set to none is not the same as an unset side. The nwCell format has both: its right
    // side is set to none and its left side is unset.
    EXPECT_EQ(list.conditional[3].cell.borders->left->style, BorderStyle::none);
    EXPECT_EQ(list.conditional[6].kind, TableRegion::neCell);
    EXPECT_EQ(list.conditional[6].cell.borders->left->style, BorderStyle::none);
    EXPECT_EQ(list.conditional[7].kind, TableRegion::nwCell);
    EXPECT_EQ(list.conditional[7].cell.borders->right->style, BorderStyle::none);
    EXPECT_FALSE(list.conditional[7].cell.borders->left.has_value());

    const TableStyle& plain = *styles[2].table;
    EXPECT_EQ(plain.conditional[1].cell.borders->top->style, BorderStyle::double_);
    EXPECT_EQ(theme_of(plain.conditional[5].cell.shading).tint, -0.05);

    Style accent1 = styles[4];
    EXPECT_EQ(accent1.id, "GridTable4-Accent1");
    EXPECT_EQ(theme_of(accent1.table->conditional[0].run.color).slot, ThemeColorSlot::light1);
    EXPECT_EQ(theme_of(accent1.table->conditional[4].cell.shading).tint, 0.8);
    // Entries 4, 5 and 6 are the same design in accent 1, 2 and 3. Swapping the slot in a copy of
    // the first and then setting id and name must give the other two exactly, so a change to one
    // variant has to be made in all three.
    for (const auto& [index, slot] :
         {std::pair{5, ThemeColorSlot::accent2}, std::pair{6, ThemeColorSlot::accent3}}) {
        Style swapped = accent1;
        swap_slot(swapped, ThemeColorSlot::accent1, slot);
        const std::string k = index == 5 ? "2" : "3";
        swapped.id = "GridTable4-Accent" + k;
        swapped.name = "Grid Table 4 Accent " + k;
        EXPECT_EQ(swapped, styles[static_cast<std::size_t>(index)]);
    }
}

} // namespace
} // namespace fennory::model
