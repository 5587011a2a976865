/*
 * Builds the seven ready-made table styles and returns them as one list. Each builder starts from
 * a fresh style, sets what holds for the whole table, such as borders, margins or band sizes, and,
 * for the richer styles, appends conditional formats for regions like the first row or a corner.
 * Small helpers produce the border sides and the shared base settings. A region has to be filled
 * in completely before the next one is appended, because the builders work through references into
 * the growing list.
 */
#include "fennory/model/styles/style_catalogue.hpp"
#include "styles/style_values.hpp"

#include <string>
#include <utility>

namespace fennory::model {
namespace {

using detail::theme_color;
using Slot = ThemeColorSlot;

BorderSide side(BorderStyle style, std::int32_t width, Color color) {
    BorderSide result;
    result.style = style;
    result.width = width;
    result.color = color;
    return result;
}

BorderSide single(Color color) {
    return side(BorderStyle::single, 10, color);
}

BorderSide double_line(Color color) {
    return side(BorderStyle::double_, 10, color);
}

// An explicit side that removes the border.
BorderSide no_border() {
    // The side is present with style none, which is not the same as an unset optional: an unset
    // side says nothing about the border at all.
    return side(BorderStyle::none, 0, AutoColor{});
}

// Leaves insideH and insideV unset, so a caller that wants inner lines, or wants them explicitly
// gone, has to set them itself.
TableBorders outer_borders(const BorderSide& outer) {
    TableBorders borders;
    borders.top = outer;
    borders.left = outer;
    borders.bottom = outer;
    borders.right = outer;
    return borders;
}

TableBorders all_borders(const BorderSide& every) {
    TableBorders borders = outer_borders(every);
    borders.insideH = every;
    borders.insideV = every;
    return borders;
}

enum class Text : bool { plain, bold };

// Appends the formatting of one region; the caller adds what else it sets.
ConditionalFormat& add_region(std::vector<ConditionalFormat>& list, TableRegion kind,
                              Text text = Text::plain) {
    // emplace_back may reallocate the list, and a reference returned by an earlier call is then
    // dangling.
    ConditionalFormat& format = list.emplace_back();
    format.kind = kind;
    // Plain text leaves run.bold unset and does not store false, so the region makes no statement
    // about bold.
    if (text == Text::bold) format.run.bold = true;
    return format;
}

// The pointer to member selects which side to write, so one helper serves top, left, bottom and
// right.
void set_cell_border(ConditionalFormat& format, std::optional<BorderSide> TableBorders::*side,
                     const BorderSide& value) {
    // Created only when absent: emplacing again would wipe a side set before, such as the left
    // border of band_vert when its right one follows.
    if (!format.cell.borders) format.cell.borders.emplace();
    (*format.cell.borders).*side = value;
}

// Every table style but "TableNormal" sets single-spaced paragraphs with no
// space after.
ParagraphProperties table_paragraph() {
    ParagraphProperties paragraph;
    // The first value stays nullopt and is thus left open, unlike in the last row of PlainTable1,
    // which passes 0 for it.
    paragraph.spacing = detail::spacing(std::nullopt, 0, 1.0);
    return paragraph;
}

Style table_normal_based_style(std::string id, std::string name) {
    Style style = new_style(std::move(id), std::move(name), StyleKind::table);
    style.basedOn = "TableNormal";
    style.paragraph = table_paragraph();
    return style;
}

// Dereferences without a check, so the style must already hold its table part. The builders here
// pass styles made with StyleKind::table.
TableStyle& table_part(Style& style) {
    return *style.table;
}

// With a size of 1 a band is a single row or column, so the band1 formats apply to alternate ones.
void set_single_bands(TableStyle& table) {
    table.rowBandSize = 1;
    table.colBandSize = 1;
}

// Calls new_style directly because the shared helper would make this style its own base and add
// the paragraph spacing that only the others carry.
Style table_normal() {
    Style style = new_style("TableNormal", "Normal Table", StyleKind::table);
    style.isDefault = true;
    CellMargins margins;
    margins.top = 0;
    margins.left = 108;
    margins.bottom = 0;
    margins.right = 108;
    table_part(style).table.cellMargins = margins;
    table_part(style).table.indent = 0;
    return style;
}

Style table_grid() {
    Style style = table_normal_based_style("TableGrid", "Table Grid");
    table_part(style).table.borders = all_borders(single(AutoColor{}));
    return style;
}

Style plain_table_1() {
    Style style = table_normal_based_style("PlainTable1", "Plain Table 1");
    TableStyle& table = table_part(style);
    const Color grey = theme_color(Slot::light1, -0.25);
    table.table.borders = all_borders(single(grey));
    set_single_bands(table);
    std::vector<ConditionalFormat>& regions = table.conditional;
    add_region(regions, TableRegion::firstRow, Text::bold);
    // Held as a reference because two settings follow; both are written before firstCol is
    // appended.
    ConditionalFormat& last_row = add_region(regions, TableRegion::lastRow, Text::bold);
    last_row.paragraph.spacing = detail::spacing(0, 0, 1.0);
    set_cell_border(last_row, &TableBorders::top, double_line(grey));
    add_region(regions, TableRegion::firstCol, Text::bold);
    add_region(regions, TableRegion::lastCol, Text::bold);
    // Only the first band of each direction gets a format, so the second keeps the look of the
    // table as a whole.
    add_region(regions, TableRegion::band1Vert).cell.shading = theme_color(Slot::light1, -0.05);
    add_region(regions, TableRegion::band1Horz).cell.shading = theme_color(Slot::light1, -0.05);
    return style;
}

Style list_table_3() {
    Style style = table_normal_based_style("ListTable3", "List Table 3");
    TableStyle& table = table_part(style);
    const Color dark = theme_color(Slot::dark1, 0.0);
    // Only the frame is set for the whole table; the lines between rows and columns come from the
    // band regions below.
    table.table.borders = outer_borders(single(dark));
    set_single_bands(table);
    std::vector<ConditionalFormat>& regions = table.conditional;
    ConditionalFormat& first_row = add_region(regions, TableRegion::firstRow, Text::bold);
    first_row.run.color = theme_color(Slot::light1, 0.0);
    first_row.cell.shading = dark;
    set_cell_border(add_region(regions, TableRegion::lastRow, Text::bold), &TableBorders::top,
                    double_line(dark));
    add_region(regions, TableRegion::firstCol, Text::bold);
    // An explicit none is needed here: leaving the side unset would not take away the left line
    // that band1Vert draws.
    set_cell_border(add_region(regions, TableRegion::lastCol, Text::bold), &TableBorders::left,
                    no_border());
    ConditionalFormat& band_vert = add_region(regions, TableRegion::band1Vert);
    set_cell_border(band_vert, &TableBorders::left, single(dark));
    set_cell_border(band_vert, &TableBorders::right, single(dark));
    ConditionalFormat& band_horz = add_region(regions, TableRegion::band1Horz);
    set_cell_border(band_horz, &TableBorders::top, single(dark));
    set_cell_border(band_horz, &TableBorders::bottom, single(dark));
    // The two top corners drop the side that faces the rest of the first row.
    set_cell_border(add_region(regions, TableRegion::neCell), &TableBorders::left, no_border());
    set_cell_border(add_region(regions, TableRegion::nwCell), &TableBorders::right, no_border());
    return style;
}

// The number goes only into the id and the name, the accent only into the colours, so the caller
// must pair them. For 1 the id becomes "GridTable4-Accent1" and the name "Grid Table 4 Accent 1".
Style grid_table_4_style(int number, Slot accent) {
    const std::string k = std::to_string(number);
    Style style = table_normal_based_style("GridTable4-Accent" + k, "Grid Table 4 Accent " + k);
    TableStyle& table = table_part(style);
    const Color plain = theme_color(accent, 0.0);
    table.table.borders = all_borders(single(theme_color(accent, 0.4)));
    set_single_bands(table);
    std::vector<ConditionalFormat>& regions = table.conditional;
    ConditionalFormat& first_row = add_region(regions, TableRegion::firstRow, Text::bold);
    first_row.run.color = theme_color(Slot::light1, 0.0);
    first_row.cell.shading = plain;
    // The region was just appended and has no borders yet, so emplacing the whole frame loses
    // nothing. The two inside sides are then set to none, since the table-wide borders include
    // inner lines that would otherwise show in the filled first row.
    TableBorders& first_row_borders = first_row.cell.borders.emplace(outer_borders(single(plain)));
    first_row_borders.insideH = no_border();
    first_row_borders.insideV = no_border();
    set_cell_border(add_region(regions, TableRegion::lastRow, Text::bold), &TableBorders::top,
                    double_line(plain));
    add_region(regions, TableRegion::firstCol, Text::bold);
    add_region(regions, TableRegion::lastCol, Text::bold);
    add_region(regions, TableRegion::band1Vert).cell.shading = theme_color(accent, 0.8);
    add_region(regions, TableRegion::band1Horz).cell.shading = theme_color(accent, 0.8);
    return style;
}

} // namespace

std::vector<Style> builtin_table_styles() {
    std::vector<Style> styles;
    // Matches the number of push_back calls below; a new style should raise it, though a smaller
    // value would only cost a reallocation.
    styles.reserve(7);
    // The one style without a base; the six after it name its id in basedOn.
    styles.push_back(table_normal());
    styles.push_back(table_grid());
    styles.push_back(plain_table_1());
    styles.push_back(list_table_3());
    styles.push_back(grid_table_4_style(1, Slot::accent1));
    styles.push_back(grid_table_4_style(2, Slot::accent2));
    styles.push_back(grid_table_4_style(3, Slot::accent3));
    return styles;
}

} // namespace fennory::model
