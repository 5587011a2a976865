#pragma once

// The JSON form of footnotes and endnotes and of the four separators drawn
// above them. A separator is {"kind":"line"} or
// {"kind":"text","value":{"text":...}}; the set leaves out the ones that
// are lines and reads a missing one as a line, but refuses null for any of
// them, so a separator is never silently dropped.

#include "fennory/model/json/blocks.hpp"
#include "fennory/model/records/notes.hpp"

namespace fennory::model {

constexpr auto json_record(json::tag<Note>) {
    using json::member;
    return json::record<Note>("Note", member<&Note::id>("id"), member<&Note::kind>("kind"),
                              member<&Note::blocks>("blocks"));
}

constexpr auto json_record(json::tag<TextSeparator>) {
    return json::record<TextSeparator>("Text", json::member<&TextSeparator::text>("text"));
}

constexpr auto json_tagged(json::tag<NoteSeparator>) {
    return json::tagged<NoteSeparator>("NoteSeparator", json::unit_kind<LineSeparator>("line"),
                                       json::struct_kind<TextSeparator>("text"));
}

constexpr auto json_record(json::tag<NoteSeparators>) {
    using json::member;
    constexpr auto d = json::Presence::defaulted;
    constexpr auto unless_default = json::Write::unless_default;
    using S = NoteSeparators;
    return json::record<S>(
        "NoteSeparators", member<&S::footnote>("footnote", d, unless_default),
        member<&S::footnoteContinuation>("footnoteContinuation", d, unless_default),
        member<&S::endnote>("endnote", d, unless_default),
        member<&S::endnoteContinuation>("endnoteContinuation", d, unless_default));
}

} // namespace fennory::model
