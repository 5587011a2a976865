/*
 * Gives the JSON form and traits of inserting, updating and locking fields and of inserting and
 * updating a table of contents. Page numbers arrive with the command as pairs of block id and
 * number, in one shape shared by FieldRefresh and UpdateToc. Updating and locking keep the default
 * traits; the two insertions state their own.
 */
#pragma once

// JSON tables of the field and table-of-contents commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/field.hpp>

namespace fennory::write {

// [block id, page number] pairs.
using PagePairs = decode::ListOf<decode::TupleOf<decode::Id, decode::Plain>>;

// Either list may be left out. In `pages`, the pair [12, 3] gives page 3 for block 12: the first
// element goes through the id codec, the second is read as a plain value.
constexpr auto json_record(json::tag<FieldRefresh>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    return json::record<FieldRefresh>(
        "FieldRefresh", member<&FieldRefresh::pages, PagePairs>("pages", defaulted),
        member<&FieldRefresh::blocks, ListOf<Id>>("blocks", defaulted));
}

constexpr auto json_record(json::tag<InsertField>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<InsertField>("insertField", member<&InsertField::block, Id>("block"),
                                     member<&InsertField::offset>("offset"),
                                     member<&InsertField::field, Model>("field"),
                                     member<&InsertField::cached>("cached", defaulted));
}

// The only kind in these field tables that sets a snapshot, and it asks for text copies only.
constexpr KindTraits kind_traits(json::tag<InsertField>) {
    return {.snapshot = {.copies = Copies::text}};
}

// Each element of `values` is a triple whose first part is a block id and whose other two are
// plain values. The list itself is required, while `refresh` may be left out.
constexpr auto json_record(json::tag<UpdateFields>) {
    using json::member, decode::Id, decode::ListOf, decode::Plain, decode::TupleOf;
    using enum json::Presence;
    return json::record<UpdateFields>(
        "updateFields", member<&UpdateFields::values, ListOf<TupleOf<Id, Plain, Plain>>>("values"),
        member<&UpdateFields::refresh>("refresh", defaulted));
}

constexpr KindTraits kind_traits(json::tag<UpdateFields>) {
    return {};
}

// `locked` is required, so the direction is stated each time; `blocks` may be left out and then
// keeps its default.
constexpr auto json_record(json::tag<LockFields>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    return json::record<LockFields>("lockFields",
                                    member<&LockFields::blocks, ListOf<Id>>("blocks", defaulted),
                                    member<&LockFields::locked>("locked"));
}

constexpr KindTraits kind_traits(json::tag<LockFields>) {
    return {};
}

// Every member may be left out, so the type alone makes a complete command. NewToc, the block
// form, differs in requiring its id and both levels.
constexpr auto json_record(json::tag<InsertToc>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<InsertToc>("insertToc", member<&InsertToc::after, Id>("after", defaulted),
                                   member<&InsertToc::fromLevel>("fromLevel", defaulted),
                                   member<&InsertToc::toLevel>("toLevel", defaulted),
                                   member<&InsertToc::title>("title", defaulted),
                                   member<&InsertToc::newId, Id>("newId", defaulted),
                                   member<&InsertToc::caption>("caption", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertToc>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

// The id says which table of contents to update and is required; without `pages` the command still
// decodes, with the default list.
constexpr auto json_record(json::tag<UpdateToc>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<UpdateToc>("updateToc", member<&UpdateToc::id, Id>("id"),
                                   member<&UpdateToc::pages, PagePairs>("pages", defaulted));
}

constexpr KindTraits kind_traits(json::tag<UpdateToc>) {
    return {};
}

} // namespace fennory::write
