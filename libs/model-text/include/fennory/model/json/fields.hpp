/*
 * Compile-time tables tell the JSON engine how a field maps to JSON. The engine picks a
 * json_record or json_tagged overload by the tag type it is given. Field's table reaches the kind
 * through its "kind" member, the FieldKind table then picks an alternative by its word, and that
 * alternative's own record table, where it has one, names the payload's members. The
 * specialisations at the end route FieldKind through the out-of-line reader and writer, so
 * including units share one compiled copy.
 */
#pragma once

// The JSON form of fields: {"kind", "cached", "props", "locked"} where the
// kind is a "kind"/"value" enumeration whose payloads are objects only
// ("struct variant FieldKind::Ref"). Flags are written only when true and
// read as false when missing; null is refused for them. The kinds' tables
// live in the namespace of the kinds, where the engine's look-up finds them.

#include "fennory/model/json/numbering.hpp"
#include "fennory/model/json/run_properties.hpp"
#include "fennory/model/records/inlines.hpp"

namespace fennory::model::field {

namespace detail {
inline constexpr auto d = json::Presence::defaulted;
inline constexpr auto unless_default = json::Write::unless_default;
} // namespace detail

// A missing "format" is accepted, so {"kind":"date","value":{}} reads as a Date whose format keeps
// its default.
constexpr auto json_record(json::tag<Date>) {
    return json::record<Date>("Date", json::member<&Date::format>("format", detail::d));
}

constexpr auto json_record(json::tag<Time>) {
    return json::record<Time>("Time", json::member<&Time::format>("format", detail::d));
}

constexpr auto json_record(json::tag<SaveDate>) {
    return json::record<SaveDate>("SaveDate", json::member<&SaveDate::format>("format", detail::d));
}

// "name" carries no defaulted presence, so a payload of {} is refused here, unlike for the date
// kinds.
constexpr auto json_record(json::tag<DocProperty>) {
    return json::record<DocProperty>("DocProperty", json::member<&DocProperty::name>("name"));
}

// With bookmark "b1" and hyperlink as the one true flag, the payload is
// {"bookmark":"b1","hyperlink":true}; the four flags left out read back as false.
constexpr auto json_record(json::tag<Ref>) {
    using detail::d, detail::unless_default;
    using json::member;
    return json::record<Ref>("Ref", member<&Ref::bookmark>("bookmark"),
                             member<&Ref::hyperlink>("hyperlink", d, unless_default),
                             member<&Ref::number>("number", d, unless_default),
                             member<&Ref::relative>("relative", d, unless_default),
                             member<&Ref::full>("full", d, unless_default),
                             member<&Ref::position>("position", d, unless_default));
}

constexpr auto json_record(json::tag<PageRef>) {
    using json::member;
    return json::record<PageRef>(
        "PageRef", member<&PageRef::bookmark>("bookmark"),
        member<&PageRef::hyperlink>("hyperlink", detail::d, detail::unless_default));
}

// This NoteRef hides model::NoteRef, the inline record with an id and a kind; here a note is
// reached through a bookmark. The two tables stay apart because their tags name different types.
constexpr auto json_record(json::tag<NoteRef>) {
    using detail::d, detail::unless_default;
    using json::member;
    return json::record<NoteRef>("NoteRef", member<&NoteRef::bookmark>("bookmark"),
                                 member<&NoteRef::hyperlink>("hyperlink", d, unless_default),
                                 member<&NoteRef::formatted>("formatted", d, unless_default));
}

// "format", "reset" and "headingReset" may be missing when read, but unless_default is set for the
// two flags alone.
constexpr auto json_record(json::tag<Seq>) {
    using detail::d, detail::unless_default;
    using json::member;
    return json::record<Seq>("Seq", member<&Seq::identifier>("identifier"),
                             member<&Seq::format>("format", d), member<&Seq::reset>("reset", d),
                             member<&Seq::current>("current", d, unless_default),
                             member<&Seq::hidden>("hidden", d, unless_default),
                             member<&Seq::headingReset>("headingReset", d));
}

constexpr auto json_record(json::tag<StyleRef>) {
    using detail::d, detail::unless_default;
    using json::member;
    return json::record<StyleRef>("StyleRef", member<&StyleRef::style>("style"),
                                  member<&StyleRef::last>("last", d, unless_default),
                                  member<&StyleRef::number>("number", d, unless_default));
}

// A unit_kind is its word alone, as in {"kind":"page"}, while a struct_kind adds a "value" object.
// The words are part of stored snapshots, so renaming one makes fields already saved under it
// unreadable.
constexpr auto json_tagged(json::tag<FieldKind>) {
    using json::struct_kind, json::unit_kind;
    return json::tagged<FieldKind>(
        "FieldKind", unit_kind<Page>("page"), unit_kind<NumPages>("numPages"),
        struct_kind<Date>("date"), struct_kind<Time>("time"), unit_kind<FileName>("fileName"),
        unit_kind<Author>("author"), unit_kind<Title>("title"), unit_kind<Subject>("subject"),
        unit_kind<Keywords>("keywords"), unit_kind<Comments>("comments"),
        unit_kind<LastSavedBy>("lastSavedBy"), struct_kind<SaveDate>("saveDate"),
        struct_kind<DocProperty>("docProperty"), struct_kind<Ref>("ref"),
        struct_kind<PageRef>("pageRef"), struct_kind<NoteRef>("noteRef"), struct_kind<Seq>("seq"),
        unit_kind<SectionPages>("sectionPages"), struct_kind<StyleRef>("styleRef"));
}

} // namespace fennory::model::field

namespace fennory::model {

// Unlike the kind payloads, a Field also reads from its array form, which follows the order of
// this table: kind, cached, props, locked. Reordering the members would change what such an array
// means.
constexpr auto json_record(json::tag<Field>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    return json::record<Field>("Field", member<&Field::kind>("kind"),
                               member<&Field::cached>("cached", d),
                               member<&Field::props>("props", d, unless_default),
                               member<&Field::locked>("locked", d, unless_default));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/fields.cpp).
template <>
struct fennory::json::Reader<fennory::model::FieldKind>
    : fennory::json::OutOfLineReader<fennory::model::FieldKind> {};
// Both specialisations must be declared before any code makes the compiler instantiate the general
// Reader or Writer for FieldKind.
template <>
struct fennory::json::Writer<fennory::model::FieldKind>
    : fennory::json::OutOfLineWriter<fennory::model::FieldKind> {};
// These declarations stop each including unit from instantiating the code itself, so linking
// depends on the one explicit instantiation.
extern template struct fennory::json::OutOfLineReader<fennory::model::FieldKind>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::FieldKind>;
