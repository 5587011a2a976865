/*
 * Maps the note commands to JSON and sets their snapshot and repair traits, both looked up by tag.
 * Apart from the separators command, they keep the default snapshot of every story and part except
 * media. The mark repair ranges from none to carried, depending on whether a command can disturb
 * marks or bring in new ones.
 */
#pragma once

// JSON tables of the note commands.

#include "decode/block.hpp"
#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/note.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<InsertFootnote>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<InsertFootnote>(
        "insertFootnote", member<&InsertFootnote::block, Id>("block"),
        member<&InsertFootnote::offset>("offset"), member<&InsertFootnote::text>("text"),
        member<&InsertFootnote::kind, Model>("kind", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertFootnote>) {
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<DeleteFootnote>) {
    using json::member;
    return json::record<DeleteFootnote>("deleteFootnote", member<&DeleteFootnote::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<DeleteFootnote>) {
    return {.anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ReplaceNote>) {
    using json::member;
    // The blocks member names no adapter, so it is read and written by the tables of its own type.
    return json::record<ReplaceNote>("replaceNote", member<&ReplaceNote::id>("id"),
                                     member<&ReplaceNote::blocks>("blocks"));
}

constexpr KindTraits kind_traits(json::tag<ReplaceNote>) {
    // The replacement blocks may hold comment or bookmark marks of their own, so carried is used;
    // move covers just the marks already there.
    return {.anchors = Anchors::carried};
}

constexpr auto json_record(json::tag<ConvertNotes>) {
    using json::member, decode::Model;
    using enum json::Presence;
    return json::record<ConvertNotes>("convertNotes", member<&ConvertNotes::ids>("ids", defaulted),
                                      member<&ConvertNotes::to, Model>("to"));
}

constexpr KindTraits kind_traits(json::tag<ConvertNotes>) {
    // Empty braces still mean a full snapshot: copies defaults to everything, list labels are not
    // computed again and marks stay.
    return {};
}

constexpr auto json_record(json::tag<SetNoteSeparators>) {
    using json::member, decode::Model;
    return json::record<SetNoteSeparators>(
        "setNoteSeparators", member<&SetNoteSeparators::separators, Model>("separators"));
}

constexpr KindTraits kind_traits(json::tag<SetNoteSeparators>) {
    // Copies::nothing has to be written out, or the default would copy every story as well as the
    // separators.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::separators}};
}

} // namespace fennory::write
