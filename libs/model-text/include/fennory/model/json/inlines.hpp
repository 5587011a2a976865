#pragma once

// The JSON form of a paragraph's content: the "kind"/"value" enumeration
// Inline and the records its kinds carry, hyperlinks with their targets
// included. Every kind has a payload ("value" is required, for "break" too).
// The comment and bookmark marks are struct variants, read from objects
// only; runs, pictures, drawings, fields and note references are records
// and also take their array form. Members that hold their defaults are left
// out: empty run properties, false flags, the default picture format.
//
// Blocks hold inlines, inlines hold drawings and drawings hold blocks: the
// three headers complete each other, and including any one gives all three.

#include "fennory/model/json/anchoring.hpp"
#include "fennory/model/json/fields.hpp"
#include "fennory/model/json/graphics.hpp"
#include "fennory/model/records/blocks.hpp"

// A boxed value reads and writes as the value it holds.
template <class T>
struct fennory::json::Reader<fennory::model::Box<T>> {
    static Status read(TextReader& in, model::Box<T>& out) { return json::read(in, *out); }
    static Status read(const Value& in, model::Box<T>& out) { return json::read(in, *out); }
};

template <class T>
struct fennory::json::Writer<fennory::model::Box<T>> {
    static void write(std::string& out, const model::Box<T>& value) { json::write(out, *value); }
};

namespace fennory::model {

constexpr auto json_names(json::tag<BreakKind>) {
    return json::names("line", "page", "column");
}

constexpr auto json_names(json::tag<NoteKind>) {
    return json::names("foot", "end");
}

constexpr auto json_record(json::tag<EmailTarget>) {
    using json::member;
    return json::record<EmailTarget>(
        "Email", member<&EmailTarget::address>("address"),
        member<&EmailTarget::subject>("subject", json::Presence::defaulted));
}

constexpr auto json_tagged(json::tag<LinkTarget>) {
    return json::tagged<LinkTarget>("LinkTarget", json::value_kind<&UrlTarget::url>("url"),
                                    json::value_kind<&BookmarkTarget::name>("bookmark"),
                                    json::struct_kind<EmailTarget>("email"));
}

constexpr auto json_record(json::tag<Hyperlink>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<Hyperlink>(
        "Hyperlink", member<&Hyperlink::target>("target"),
        member<&Hyperlink::tooltip>("tooltip", d),
        member<&Hyperlink::field>("field", d, json::Write::unless_default));
}

constexpr auto json_record(json::tag<Run>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    return json::record<Run>("Run", member<&Run::props>("props", d, json::Write::unless_default),
                             member<&Run::text>("text"), member<&Run::style>("style", d),
                             member<&Run::link>("link", d));
}

constexpr auto json_record(json::tag<InlineImage>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using I = InlineImage;
    return json::record<I>(
        "InlineImage", member<&I::media>("media"), member<&I::width>("width"),
        member<&I::height>("height"), member<&I::alt>("alt", d), member<&I::name>("name", d),
        member<&I::anchor>("anchor", d), member<&I::hidden>("hidden", d, unless_default),
        member<&I::format>("format", d, unless_default), member<&I::link>("link", d),
        member<&I::decorative>("decorative", d, unless_default));
}

constexpr auto json_record(json::tag<NoteRef>) {
    using json::member;
    return json::record<NoteRef>(
        "NoteRef", member<&NoteRef::id>("id"), member<&NoteRef::kind>("kind"),
        member<&NoteRef::props>("props", json::Presence::defaulted, json::Write::unless_default),
        member<&NoteRef::customMark>("customMark", json::Presence::defaulted,
                                     json::Write::unless_default),
        member<&NoteRef::mark>("mark", json::Presence::defaulted, json::Write::unless_default));
}

constexpr auto json_record(json::tag<CommentStart>) {
    return json::record<CommentStart>("CommentStart", json::member<&CommentStart::id>("id"));
}

constexpr auto json_record(json::tag<CommentEnd>) {
    return json::record<CommentEnd>("CommentEnd", json::member<&CommentEnd::id>("id"));
}

constexpr auto json_record(json::tag<BookmarkStart>) {
    using json::member;
    return json::record<BookmarkStart>("BookmarkStart", member<&BookmarkStart::id>("id"),
                                       member<&BookmarkStart::name>("name"));
}

constexpr auto json_record(json::tag<BookmarkEnd>) {
    return json::record<BookmarkEnd>("BookmarkEnd", json::member<&BookmarkEnd::id>("id"));
}

constexpr auto json_tagged(json::tag<Inline>) {
    using json::struct_kind, json::value_kind;
    return json::tagged<Inline>(
        "Inline", value_kind<Run>("run"), value_kind<Box<InlineImage>>("image"),
        value_kind<Box<Drawing>>("drawing"), value_kind<BreakKind>("break"),
        value_kind<Field>("field"), value_kind<NoteRef>("noteRef"),
        struct_kind<CommentStart>("commentStart"), struct_kind<CommentEnd>("commentEnd"),
        struct_kind<BookmarkStart>("bookmarkStart"), struct_kind<BookmarkEnd>("bookmarkEnd"));
}

} // namespace fennory::model

// Read and written in many units, so compiled once (src/json/inlines.cpp).
template <>
struct fennory::json::Reader<fennory::model::Inline>
    : fennory::json::OutOfLineReader<fennory::model::Inline> {};
template <>
struct fennory::json::Writer<fennory::model::Inline>
    : fennory::json::OutOfLineWriter<fennory::model::Inline> {};
extern template struct fennory::json::OutOfLineReader<fennory::model::Inline>;
extern template struct fennory::json::OutOfLineWriter<fennory::model::Inline>;

#include "fennory/model/json/blocks.hpp"
