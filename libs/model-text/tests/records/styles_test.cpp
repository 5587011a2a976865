/*
 * Pins the helpers that create, find, replace and describe styles in a style sheet, along with the
 * texts of their errors and the names of table regions. The tests share no state: those that need
 * a sheet build it by hand through sheet_of. The order of styles in that vector matters, because
 * lookup by id takes the first match and replacement keeps the old position. Edge inputs such as
 * empty ids, duplicate ids and blank names are part of the expected behaviour.
 */
#include "fennory/model/records/styles.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

StyleSheet sheet_of(std::vector<Style> styles) {
    StyleSheet sheet;
    sheet.styles = std::move(styles);
    return sheet;
}

Style default_style(std::string id, StyleKind kind) {
    Style style = new_style(id, id, kind);
    style.isDefault = true;
    return style;
}

TEST(StyleError, EveryKindShowsItsText) {
    struct Case {
        StyleError error;
        std::string text;
    };
    // Linked and paragraph share one text, since both count as paragraph styles here. The last row
    // uses {} as the id to prove that an id is inserted as it stands and is not read as a format
    // placeholder.
    const Case cases[] = {
        {style_error::UnknownStyle{"Foo"}, "unknown style Foo"},
        {style_error::DuplicateId{"Foo"}, "a style with id Foo already exists"},
        {style_error::DuplicateName{"My Style"}, "a style named My Style already exists"},
        {style_error::EmptyIdOrName{}, "a style needs a non-empty id and name"},
        {style_error::BuiltinNotDeletable{"heading 1"},
         "the built-in style heading 1 cannot be deleted"},
        {style_error::BasedOnLoop{"A", "B"}, "style A cannot be based on B: that would be a loop"},
        {style_error::WrongKind{"A", StyleKind::paragraph}, "style A is not a paragraph style"},
        {style_error::WrongKind{"A", StyleKind::linked}, "style A is not a paragraph style"},
        {style_error::WrongKind{"A", StyleKind::character}, "style A is not a character style"},
        {style_error::WrongKind{"A", StyleKind::table}, "style A is not a table style"},
        {style_error::WrongKind{"A", StyleKind::numbering}, "style A is not a numbering style"},
        {style_error::UnknownStyle{"{}"}, "unknown style {}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(style_error_text(c.error), c.text);
}

TEST(NewStyle, HasNothingSetAndATablePartOnlyForTables) {
    const Style character = new_style("Strong", "Strong", StyleKind::character);
    EXPECT_EQ(character.id, "Strong");
    EXPECT_FALSE(character.table);
    EXPECT_FALSE(character.isDefault);
    EXPECT_TRUE(paragraph_properties_is_empty(character.paragraph));
    EXPECT_TRUE(run_properties_is_empty(character.run));

    const Style table = new_style("Grid", "Grid", StyleKind::table);
    // Has to be an ASSERT, because the next line dereferences the optional. A new table style has
    // a table part that is present but empty.
    ASSERT_TRUE(table.table);
    EXPECT_TRUE(table_style_is_empty(*table.table));
}

// Every sample sets a single part, so one that table_style_is_empty forgot would show up. The
// conditional sample holds a format with nothing set in it: having an entry is enough to count as
// non-empty.
TEST(TableStyleIsEmpty, AnySetPartMakesItNonEmpty) {
    TableStyle band;
    band.rowBandSize = 1;
    TableStyle conditional;
    conditional.conditional.push_back(ConditionalFormat{});
    TableStyle grid;
    grid.table.colWidths = {100};
    TableStyle shaded;
    shaded.cell.shading = AutoColor{};
    for (const TableStyle* style : {&band, &conditional, &grid, &shaded})
        EXPECT_FALSE(table_style_is_empty(*style));
}

TEST(FindStyle, MatchesIdsExactlyAndTakesTheFirst) {
    // The duplicate id is deliberate: the names tell which of the two was found.
    StyleSheet sheet = sheet_of({new_style("Heading1", "heading 1", StyleKind::paragraph),
                                 new_style("Heading1", "second", StyleKind::paragraph)});
    ASSERT_NE(find_style(sheet, "Heading1"), nullptr);
    EXPECT_EQ(find_style(sheet, "Heading1")->name, "heading 1");
    EXPECT_EQ(find_style(sheet, "heading1"), nullptr);
    EXPECT_EQ(find_style(sheet, ""), nullptr);
    // The returned pointer leads into the sheet rather than to a copy, so a write through it shows
    // up in styles[0].
    find_style(sheet, "Heading1")->custom = true;
    EXPECT_TRUE(sheet.styles[0].custom);
}

TEST(FindStyleByName, TrimsTheQueryAndIgnoresAsciiCase) {
    const StyleSheet sheet = sheet_of({new_style("Normal", "Normal", StyleKind::paragraph),
                                       new_style("Heading1", "heading 1", StyleKind::paragraph),
                                       new_style("Accent", "\xC3\x89lan", StyleKind::character),
                                       new_style("Padded", " padded", StyleKind::character)});
    struct Case {
        std::string query;
        const char* id;
    };
    // The third query is wrapped in an em space and a no-break space, so trimming covers more than
    // ASCII blanks. Case folding stops at ASCII: \xC3\x89 (É) matches itself while LAN folds to
    // lan, but \xC3\xA9 (é) does not match É. Double spaces inside a query are kept, so "heading
    // 1" finds nothing. Stored names are not trimmed, which is why "padded" misses " padded".
    const Case cases[] = {
        {"HEADING 1", "Heading1"},
        {"  Heading 1\t", "Heading1"},
        {"\xE2\x80\x83normal\xC2\xA0", "Normal"},
        {"\xC3\x89LAN", "Accent"},
        {"\xC3\xA9lan", nullptr},
        {"heading  1", nullptr},
        {"   ", nullptr},
        {"padded", nullptr},
    };
    for (const Case& c : cases) {
        const Style* style = find_style_by_name(sheet, c.query);
        if (c.id == nullptr)
            EXPECT_EQ(style, nullptr) << c.query;
        else
            EXPECT_EQ(style != nullptr ? style->id : "(none)", c.id) << c.query;
    }
    // A blank query is trimmed to an empty string and then compared like other names, so it finds
    // a style whose name is empty. In the sheet above, "   " finds nothing because no name there
    // is empty.
    const StyleSheet unnamed = sheet_of({new_style("Blank", "", StyleKind::paragraph)});
    EXPECT_NE(find_style_by_name(unnamed, "  "), nullptr);
}

TEST(PutStyle, ReplacesInPlaceOrAppends) {
    StyleSheet sheet = sheet_of({new_style("A", "a", StyleKind::paragraph),
                                 new_style("B", "b", StyleKind::paragraph),
                                 new_style("C", "c", StyleKind::paragraph)});
    // The match is by id alone: C is replaced although both its name and its kind change. The old
    // style is handed back and the new one takes its slot, index 2 of 3.
    const std::optional<Style> old =
        put_style(sheet, new_style("C", "new c", StyleKind::character));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name, "c");
    ASSERT_EQ(sheet.styles.size(), 3u);
    EXPECT_EQ(sheet.styles[2].name, "new c");

    // An id that is not in the sheet yet is appended, and the empty result says that nothing was
    // replaced.
    EXPECT_FALSE(put_style(sheet, new_style("D", "d", StyleKind::paragraph)));
    EXPECT_EQ(sheet.styles.back().id, "D");
}

TEST(DefaultStyleOfKind, CountsLinkedAsParagraph) {
    const StyleSheet sheet = sheet_of({new_style("Plain", "plain", StyleKind::character),
                                       default_style("Linked", StyleKind::linked),
                                       default_style("Table", StyleKind::table)});
    struct Case {
        StyleKind kind;
        const char* id;
    };
    // Asking for paragraph or linked gives the same default. Character gives null even though
    // Plain is a character style, because Plain is not marked as default.
    const Case cases[] = {
        {StyleKind::paragraph, "Linked"}, {StyleKind::linked, "Linked"},
        {StyleKind::character, nullptr},  {StyleKind::table, "Table"},
        {StyleKind::numbering, nullptr},
    };
    for (const Case& c : cases) {
        const Style* style = default_style_of_kind(sheet, c.kind);
        if (c.id == nullptr)
            EXPECT_EQ(style, nullptr);
        else
            EXPECT_EQ(style != nullptr ? style->id : "(none)", c.id);
    }
}

TEST(TableRegion, NamesMapExactly) {
    EXPECT_EQ(table_region_from_name("firstRow"), TableRegion::firstRow);
    EXPECT_EQ(table_region_from_name("swCell"), TableRegion::swCell);
    EXPECT_EQ(table_region_from_name("FirstRow"), std::nullopt);
    EXPECT_EQ(table_region_from_name(""), std::nullopt);
    // Walks the numeric values from 0 up to swCell, so the round trip covers the whole enum as
    // long as swCell stays its last entry.
    for (std::uint8_t i = 0; i <= static_cast<std::uint8_t>(TableRegion::swCell); ++i) {
        const auto region = static_cast<TableRegion>(i);
        EXPECT_EQ(table_region_from_name(table_region_name(region)), region);
    }
}

} // namespace
} // namespace fennory::model
