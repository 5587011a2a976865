#pragma once

// The JSON form of sections: page setup, header and footer sets, columns
// and note numbering. Margins and the page's size, margins and orientation
// are always written and required; a column list and note numbering leave
// out what holds its default, a section its default single column and its
// header and footer sets while no slot holds a story ("titlePage" is
// always written). A slot holding an empty story is written as [] and
// differs from an absent slot.
//
// A section's "columns" is read leniently: a bare count 0 to 255 (the older
// form, 0 read as 1) or a Columns record; anything else fails with the
// untagged message, whichever form it was closer to. A Columns record keeps
// a count of 0 as read; column arithmetic counts it as 1.

#include "fennory/model/json/blocks.hpp"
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
    return json::record<Margins>(
        "Margins", member<&Margins::top>("top"), member<&Margins::right>("right"),
        member<&Margins::bottom>("bottom"), member<&Margins::left>("left"),
        member<&Margins::header>("header"), member<&Margins::footer>("footer"));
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
        member<&Columns::equal>("equal", d), member<&Columns::widths>("widths", d, unless_default),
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

// The lenient reader of a section's "columns"; writes the record.
struct ColumnsCompat {
    static constexpr std::string_view untagged_text =
        "data did not match any variant of untagged enum Compat";
    [[nodiscard]] static json::Status read(json::TextReader& in, Columns& out);
    [[nodiscard]] static json::Status read(const json::Value& in, Columns& out);
    static void write(std::string& out, const Columns& columns) { json::write(out, columns); }
};

constexpr auto json_record(json::tag<HeaderFooterSet>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    using H = HeaderFooterSet;
    return json::record<H>("HeaderFooterSet", member<&H::default_>("default", d),
                           member<&H::first>("first", d), member<&H::even>("even", d));
}

constexpr auto json_record(json::tag<Section>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using S = Section;
    return json::record<S>(
        "Section", member<&S::id>("id"), member<&S::page>("page"), member<&S::kind>("kind", d),
        member<&S::headers>("headers", d, unless_default),
        member<&S::footers>("footers", d, unless_default),
        member<&S::columns, ColumnsCompat>("columns", d, unless_default),
        member<&S::titlePage>("titlePage", d), member<&S::pageNumberStart>("pageNumberStart", d),
        member<&S::pageNumberFormat>("pageNumberFormat", d),
        member<&S::footnoteNumbering>("footnoteNumbering", d),
        member<&S::endnoteNumbering>("endnoteNumbering", d));
}

} // namespace fennory::model
