/*
 * Declares how the list commands look in JSON and what the apply pipeline must copy and repair
 * around them. Every command here has the cached list labels computed again. Their snapshots
 * differ: two commands copy just the paragraphs they name, while the others keep the default and
 * copy every story and part except media.
 */
#pragma once

// JSON tables of the list commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/list.hpp>

namespace fennory::write {

constexpr auto json_names(json::tag<ListKind>) {
    // No enumerator stands beside the strings, so only their order ties them to ListKind;
    // reordering either side alone would change what a name means.
    return json::names("bullet", "decimal", "none");
}

constexpr auto json_record(json::tag<ApplyList>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<ApplyList>("applyList", member<&ApplyList::blocks, ListOf<Id>>("blocks"),
                                   member<&ApplyList::kind>("kind"));
}

constexpr KindTraits kind_traits(json::tag<ApplyList>) {
    // With no snapshot given, Copies::everything applies. A narrower scope must cover whatever the
    // command changes, or a refusal could not be put back in full.
    return {.list_labels = true};
}

constexpr auto json_record(json::tag<ListBackspace>) {
    using json::member, decode::Id;
    return json::record<ListBackspace>("listBackspace", member<&ListBackspace::block, Id>("block"));
}

constexpr KindTraits kind_traits(json::tag<ListBackspace>) {
    return {.snapshot = {.copies = Copies::paragraphs}, .list_labels = true};
}

constexpr auto json_record(json::tag<IndentList>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<IndentList>("indentList", member<&IndentList::blocks, ListOf<Id>>("blocks"),
                                    member<&IndentList::delta>("delta"));
}

constexpr KindTraits kind_traits(json::tag<IndentList>) {
    // Only the paragraphs in blocks are copied and no part is named, so a change to the numbering
    // definitions would not be undone by this snapshot.
    return {.snapshot = {.copies = Copies::paragraphs}, .list_labels = true};
}

constexpr auto json_record(json::tag<RestartList>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<RestartList>("restartList", member<&RestartList::block, Id>("block"),
                                     member<&RestartList::start>("start", defaulted));
}

constexpr KindTraits kind_traits(json::tag<RestartList>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ContinueList>) {
    using json::member, decode::Id;
    return json::record<ContinueList>("continueList", member<&ContinueList::block, Id>("block"));
}

constexpr KindTraits kind_traits(json::tag<ContinueList>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ApplyNumbering>) {
    using json::member, decode::Id, decode::ListOf, decode::Model, decode::Plain, decode::TupleOf;
    using enum json::Presence;
    // Each entry of items is a pair of a block id and a value, so one command can treat its
    // paragraphs differently. The levels, preset and format are all defaulted, and the table does
    // not demand that one of them be present.
    return json::record<ApplyNumbering>(
        "applyNumbering", member<&ApplyNumbering::levels, Model>("levels", defaulted),
        member<&ApplyNumbering::preset, Model>("preset", defaulted),
        member<&ApplyNumbering::format, Model>("format", defaulted),
        member<&ApplyNumbering::items, ListOf<TupleOf<Id, Plain>>>("items"));
}

constexpr KindTraits kind_traits(json::tag<ApplyNumbering>) {
    return {.list_labels = true};
}

} // namespace fennory::write
