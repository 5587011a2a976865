/*
 * Describes table formatting to the JSON code at three levels: table, row and cell, each with a
 * root record whose reader and writer are compiled in one unit. The smaller tables (width,
 * position, look, borders, margins, row height) describe the values those roots hold under their
 * keys. A member marked only as defaulted is omitted when it is an empty optional, but a plain
 * value is written even at its default; unless_default is what drops a plain value. Styles reuse
 * these tables, so a change here alters stored style sheets too.
 */
#pragma once

// The JSON form of table, row and cell formatting. Widths are "kind"/"value"
// ("auto", "twips", "pct" in fiftieths of a percent: 5000 is 100 %). Table
// borders and cell margins run top, left, bottom, right (then insideH,
// insideV), in the array form too. A floating position always writes its
// six numbers and leaves out "overlap" while it is true; a table look
// always writes its six flags.

#include "fennory/model/json/paragraph_properties.hpp"
#include "fennory/model/records/blocks.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<TableAlignment>) {
    return json::names("left", "center", "right");
}

constexpr auto json_names(json::tag<TableLayout>) {
    return json::names("autofit", "fixed");
}

constexpr auto json_names(json::tag<TableAnchor>) {
    return json::names("text", "margin", "page");
}

// "inline" is a C++ keyword, so its enumerator needs another spelling; as elsewhere, position ties
// text and enumerator together.
constexpr auto json_names(json::tag<PositionSpec>) {
    return json::names("inline", "start", "center", "end", "inside", "outside");
}

// These words also name line spacing kinds, but there they select a variant alternative, while
// here they are a plain enum value beside the number.
constexpr auto json_names(json::tag<HeightRule>) {
    return json::names("atLeast", "exact");
}

constexpr auto json_names(json::tag<CellVerticalAlign>) {
    return json::names("top", "center", "bottom");
}

// "restart" begins a vertically merged cell and "continue" joins the one above, as in
// WordprocessingML. "continue" is a keyword, so the text differs from the enumerator's name.
constexpr auto json_names(json::tag<VerticalMerge>) {
    return json::names("restart", "continue");
}

constexpr auto json_tagged(json::tag<TableWidth>) {
    // "auto" is a unit kind and carries no "value": {"kind":"auto"}. The other two need one:
    // {"kind":"twips","value":1440} is one inch, as a twip is 1/1440 inch, and
    // {"kind":"pct","value":2500} is 2500/50 = 50 %.
    return json::tagged<TableWidth>("TableWidth", json::unit_kind<AutoWidth>("auto"),
                                    json::value_kind<&TwipsWidth::value>("twips"),
                                    json::value_kind<&PctWidth::value>("pct"));
}

constexpr auto json_record(json::tag<TablePosition>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using T = TablePosition;
    // "overlap" runs against the usual flag: its default is true, so only false is written and a
    // missing key reads as true. Each offset is followed by its spec (x, xSpec, y, ySpec), an
    // order the array form depends on.
    return json::record<T>(
        "TablePosition", member<&T::leftFromText>("leftFromText", d),
        member<&T::rightFromText>("rightFromText", d), member<&T::topFromText>("topFromText", d),
        member<&T::bottomFromText>("bottomFromText", d), member<&T::horzAnchor>("horzAnchor", d),
        member<&T::vertAnchor>("vertAnchor", d), member<&T::x>("x", d),
        member<&T::xSpec>("xSpec", d), member<&T::y>("y", d), member<&T::ySpec>("ySpec", d),
        member<&T::overlap>("overlap", d, json::Write::unless_default));
}

constexpr auto json_record(json::tag<TableLook>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using L = TableLook;
    // The flags lack unless_default, so false is written out too, unlike the flags of a Style or a
    // row. A missing flag takes the default held by TableLook.
    return json::record<L>(
        "TableLook", member<&L::firstRow>("firstRow", d), member<&L::lastRow>("lastRow", d),
        member<&L::firstCol>("firstCol", d), member<&L::lastCol>("lastCol", d),
        member<&L::bandedRows>("bandedRows", d), member<&L::bandedCols>("bandedCols", d));
}

constexpr auto json_record(json::tag<TableBorders>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using B = TableBorders;
    // An array of four sets the outer edges and leaves both inside borders at their defaults. The
    // first four places match CellMargins but not ParagraphBorders, where bottom comes second.
    return json::record<B>("TableBorders", member<&B::top>("top", d), member<&B::left>("left", d),
                           member<&B::bottom>("bottom", d), member<&B::right>("right", d),
                           member<&B::insideH>("insideH", d), member<&B::insideV>("insideV", d));
}

constexpr auto json_record(json::tag<CellMargins>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using M = CellMargins;
    // The same shape serves two keys: "cellMargins" on a table and "margins" on a cell.
    return json::record<M>("CellMargins", member<&M::top>("top", d), member<&M::left>("left", d),
                           member<&M::bottom>("bottom", d), member<&M::right>("right", d));
}

constexpr auto json_record(json::tag<TableProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using T = TableProperties;
    // "colWidths" is a list and not an optional, so it needs unless_default to stay out of the
    // output while empty.
    return json::record<T>("TableProperties", member<&T::width>("width", d),
                           member<&T::colWidths>("colWidths", d, json::Write::unless_default),
                           member<&T::borders>("borders", d),
                           member<&T::cellMargins>("cellMargins", d), member<&T::style>("style", d),
                           member<&T::look>("look", d), member<&T::alignment>("alignment", d),
                           member<&T::indent>("indent", d), member<&T::layout>("layout", d),
                           member<&T::floating>("floating", d));
}

constexpr auto json_record(json::tag<RowHeight>) {
    using json::member;
    // Both members are required, so a height always states how it applies:
    // {"value":400,"rule":"exact"}. The number alone, or an object without "rule", is refused.
    return json::record<RowHeight>("RowHeight", member<&RowHeight::value>("value"),
                                   member<&RowHeight::rule>("rule"));
}

constexpr auto json_record(json::tag<RowProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using R = RowProperties;
    // A row with nothing set writes {}: an unset height is absent and the other four are dropped
    // at their defaults. A height that is present is written whatever it holds.
    return json::record<R>("RowProperties", member<&R::height>("height", d),
                           member<&R::header>("header", d, unless_default),
                           member<&R::cantSplit>("cantSplit", d, unless_default),
                           member<&R::gridBefore>("gridBefore", d, unless_default),
                           member<&R::gridAfter>("gridAfter", d, unless_default));
}

constexpr auto json_record(json::tag<CellProperties>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using C = CellProperties;
    // No member needs unless_default, since being set or not already decides whether it is
    // written; a cell that sets only its width writes just "width".
    return json::record<C>("CellProperties", member<&C::width>("width", d),
                           member<&C::shading>("shading", d), member<&C::borders>("borders", d),
                           member<&C::verticalAlign>("verticalAlign", d),
                           member<&C::margins>("margins", d));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/table_properties.cpp).
template <>
struct fennory::json::Reader<fennory::model::TableProperties>
    : fennory::json::OutOfLineReader<fennory::model::TableProperties> {};
// These specialisations stand outside fennory::model because a specialisation may only be declared
// in a namespace that encloses its template, here fennory::json.
template <>
struct fennory::json::Writer<fennory::model::TableProperties>
    : fennory::json::OutOfLineWriter<fennory::model::TableProperties> {};
// The source file that instantiates these needs the complete table above, so a change to the
// member list takes effect once that file is rebuilt.
extern template struct fennory::json::OutOfLineReader<fennory::model::TableProperties>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::TableProperties>;
// Rows and cells repeat the table's pattern: a Reader and a Writer that inherit the out-of-line
// version, then two extern declarations. A further root record needs the same four pieces plus its
// instantiations in a source file.
template <>
struct fennory::json::Reader<fennory::model::RowProperties>
    : fennory::json::OutOfLineReader<fennory::model::RowProperties> {};
template <>
struct fennory::json::Writer<fennory::model::RowProperties>
    : fennory::json::OutOfLineWriter<fennory::model::RowProperties> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::RowProperties>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::RowProperties>;
template <>
struct fennory::json::Reader<fennory::model::CellProperties>
    : fennory::json::OutOfLineReader<fennory::model::CellProperties> {};
template <>
struct fennory::json::Writer<fennory::model::CellProperties>
    : fennory::json::OutOfLineWriter<fennory::model::CellProperties> {};
// Without the extern pair, units that read or write cells would instantiate this code again for
// themselves, which costs build time but does not change the result.
extern template struct fennory::json::OutOfLineReader<fennory::model::CellProperties>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::CellProperties>;
