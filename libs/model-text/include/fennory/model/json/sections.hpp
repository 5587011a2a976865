#pragma once

// The JSON form of page setup, columns and note numbering. Margins and the
// page's size, margins and orientation are always written and required;
// a column list and note numbering leave out what holds its default.

#include "fennory/model/json/numbering.hpp"
#include "fennory/model/records/sections.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<SectionKind>) {
    return json::names("nextPage", "continuous", "evenPage", "oddPage");
}

constexpr auto json_names(json::tag<Orientation>) {
    return json::names("portrait", "landscape");
}

constexpr auto json_names(json::tag<NoteRestart>) {
    return json::names("continuous", "eachSection", "eachPage");
}

constexpr auto json_record(json::tag<Margins>) {
    using json::member;
    return json::record<Margins>("Margins", member<&Margins::top>("top"),
                                 member<&Margins::right>("right"),
                                 member<&Margins::bottom>("bottom"),
                                 member<&Margins::left>("left"),
                                 member<&Margins::header>("header"),
                                 member<&Margins::footer>("footer"));
}

constexpr auto json_record(json::tag<PageSetup>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<PageSetup>(
        "PageSetup", member<&PageSetup::width>("width"), member<&PageSetup::height>("height"),
        member<&PageSetup::margins>("margins"), member<&PageSetup::orientation>("orientation"),
        member<&PageSetup::headerText>("headerText", d),
        member<&PageSetup::footerText>("footerText", d));
}

constexpr auto json_record(json::tag<ColumnWidth>) {
    using json::member;
    return json::record<ColumnWidth>("ColumnWidth", member<&ColumnWidth::width>("width"),
                                     member<&ColumnWidth::space>("space"));
}

constexpr auto json_record(json::tag<Columns>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    return json::record<Columns>(
        "Columns", member<&Columns::count>("count"), member<&Columns::spacing>("spacing", d),
        member<&Columns::equal>("equal", d),
        member<&Columns::widths>("widths", d, unless_default),
        member<&Columns::separator>("separator", d, unless_default));
}

constexpr auto json_record(json::tag<NoteNumbering>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<NoteNumbering>(
        "NoteNumbering", member<&NoteNumbering::format>("format", d),
        member<&NoteNumbering::start>("start", d),
        member<&NoteNumbering::restart>("restart", d, json::Write::unless_default));
}

} // namespace fennory::model
