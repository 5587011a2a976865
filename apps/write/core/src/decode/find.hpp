/*
 * Gives the JSON form of a search query, of the formatting it can ask for, and of the replace
 * command. Only FindReplace is a command kind and has traits; FindQuery and FindFormat are plain
 * records with tables alone.
 */
#pragma once

// JSON tables of find and replace.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/find.hpp>

namespace fennory::write {

// All four members may be left out, so an empty object is a valid format and each condition can be
// given on its own.
constexpr auto json_record(json::tag<FindFormat>) {
    using json::member, decode::Model;
    using enum json::Presence;
    return json::record<FindFormat>("FindFormat", member<&FindFormat::run, Model>("run", defaulted),
                                    member<&FindFormat::paragraph, Model>("paragraph", defaulted),
                                    member<&FindFormat::style>("style", defaulted),
                                    member<&FindFormat::highlight>("highlight", defaulted));
}

constexpr auto json_record(json::tag<FindQuery>) {
    using json::member;
    using enum json::Presence;
    return json::record<FindQuery>("FindQuery", member<&FindQuery::text>("text"),
                                   member<&FindQuery::matchCase>("matchCase", defaulted),
                                   member<&FindQuery::wholeWord>("wholeWord", defaulted),
                                   member<&FindQuery::wildcards>("wildcards", defaulted),
                                   member<&FindQuery::format>("format", defaulted));
}

// States the search options itself rather than holding a FindQuery, and the two differ: the
// searched text is `find` here but `text` there, and `matchCase` and `wholeWord` are required here
// but may be left out there. An option added to one table does not reach the other.
constexpr auto json_record(json::tag<FindReplace>) {
    using json::member;
    using enum json::Presence;
    return json::record<FindReplace>(
        "findReplace", member<&FindReplace::find>("find"), member<&FindReplace::replace>("replace"),
        member<&FindReplace::matchCase>("matchCase"), member<&FindReplace::wholeWord>("wholeWord"),
        member<&FindReplace::all>("all"), member<&FindReplace::wildcards>("wildcards", defaulted),
        member<&FindReplace::format>("format", defaulted),
        member<&FindReplace::replaceFormat>("replaceFormat", defaulted));
}

// Replacing copies nothing: it checks every target before its first change
// and touches body paragraphs only, never a section break.
constexpr KindTraits kind_traits(json::tag<FindReplace>) {
    return {.snapshot = {.copies = Copies::nothing}, .anchors = Anchors::move};
}

} // namespace fennory::write
