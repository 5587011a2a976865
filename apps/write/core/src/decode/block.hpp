/*
 * Maps new blocks, and the commands that insert, delete and replace blocks, to JSON through
 * constexpr overloads chosen by a type tag. The tables nest: a command's blocks are tagged as
 * paragraph, table or toc, a table holds rows, a row holds cells, and a cell holds blocks again.
 * Each entry pairs a field with its JSON name and, where needed, a codec and a presence rule. The
 * `kind_traits` overload beside each command's table states its snapshot, list label and anchor
 * handling.
 */
#pragma once

// JSON tables of the new blocks and the block commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/block.hpp>

namespace fennory::write {

// Only `id` has to be sent: a paragraph given as an id alone keeps the default `props` and
// `inlines` of NewParagraph.
constexpr auto json_record(json::tag<NewParagraph>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<NewParagraph>("NewParagraph", member<&NewParagraph::id, Id>("id"),
                                      member<&NewParagraph::props, Model>("props", defaulted),
                                      member<&NewParagraph::inlines, Model>("inlines", defaulted));
}

constexpr auto json_record(json::tag<NewCell>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<NewCell>("NewCell", member<&NewCell::id, Id>("id"),
                                 member<&NewCell::props, Model>("props", defaulted),
                                 member<&NewCell::gridSpan>("gridSpan", defaulted),
                                 member<&NewCell::vMerge, Model>("vMerge", defaulted),
                                 member<&NewCell::blocks>("blocks", defaulted));
}

// `cells` has no presence rule, so unlike a cell's `blocks` it cannot be left out; the same holds
// for a table's `rows`.
constexpr auto json_record(json::tag<NewRow>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<NewRow>("NewRow", member<&NewRow::id, Id>("id"),
                                member<&NewRow::props, Model>("props", defaulted),
                                member<&NewRow::cells>("cells"));
}

constexpr auto json_record(json::tag<NewTable>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<NewTable>("NewTable", member<&NewTable::id, Id>("id"),
                                  member<&NewTable::props, Model>("props", defaulted),
                                  member<&NewTable::rows>("rows"));
}

// Both levels must be sent here, while InsertToc lets them be left out. `switches` is the one
// member of this table with a write rule: it is written only when it differs from its default, so
// a reader has to accept its absence.
constexpr auto json_record(json::tag<NewToc>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<NewToc>(
        "NewToc", member<&NewToc::id, Id>("id"), member<&NewToc::fromLevel>("fromLevel"),
        member<&NewToc::toLevel>("toLevel"), member<&NewToc::title>("title", defaulted),
        member<&NewToc::entries, Model>("entries", defaulted),
        member<&NewToc::caption>("caption", defaulted),
        member<&NewToc::switches, Model>("switches", defaulted, json::Write::unless_default));
}

// The tag decides which table reads the value: a block tagged "table" goes to NewTable and so
// needs `id` and `rows`, while one tagged "paragraph" needs only `id`.
constexpr auto json_tagged(json::tag<NewBlock>) {
    return json::tagged<NewBlock>("NewBlock", json::value_kind<NewParagraph>("paragraph"),
                                  json::value_kind<NewTable>("table"),
                                  json::value_kind<NewToc>("toc"));
}

// `after` and `parent` may each be left out, `blocks` may not. The order of the entries matters as
// well: the array form is the kind, then after, parent and blocks, so moving an entry changes what
// an array already in use means.
constexpr auto json_record(json::tag<InsertBlocks>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<InsertBlocks>("insertBlocks",
                                      member<&InsertBlocks::after, Id>("after", defaulted),
                                      member<&InsertBlocks::parent, Id>("parent", defaulted),
                                      member<&InsertBlocks::blocks>("blocks"));
}

// Marked `carried` like ReplaceBlocks: both bring blocks of their own, which DeleteBlocks, marked
// `move`, does not.
constexpr KindTraits kind_traits(json::tag<InsertBlocks>) {
    return {
        .snapshot = {.copies = Copies::blocks}, .list_labels = true, .anchors = Anchors::carried};
}

constexpr auto json_record(json::tag<DeleteBlocks>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<DeleteBlocks>("deleteBlocks",
                                      member<&DeleteBlocks::ids, ListOf<Id>>("ids"));
}

constexpr KindTraits kind_traits(json::tag<DeleteBlocks>) {
    return {.snapshot = {.copies = Copies::blocks}, .list_labels = true, .anchors = Anchors::move};
}

// The ids to replace and the new blocks are two separate lists, both required. Nothing in the
// table ties their lengths, so three ids with one block decode as well as one id with three
// blocks.
constexpr auto json_record(json::tag<ReplaceBlocks>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<ReplaceBlocks>("replaceBlocks",
                                       member<&ReplaceBlocks::ids, ListOf<Id>>("ids"),
                                       member<&ReplaceBlocks::blocks>("blocks"));
}

constexpr KindTraits kind_traits(json::tag<ReplaceBlocks>) {
    return {
        .snapshot = {.copies = Copies::blocks}, .list_labels = true, .anchors = Anchors::carried};
}

} // namespace fennory::write
