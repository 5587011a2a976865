/*
 * Describes the commands that put saved state back, and one that takes a media item out. Each has
 * a member table and traits, found by its tag. A command that works on a document-wide part pairs
 * Copies::nothing with that one part, while one that works on nodes copies the paragraphs or
 * top-level blocks concerned. No member here is marked defaulted, so each command must carry its
 * whole payload.
 */
#pragma once

// JSON tables of the restore kinds.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/restore.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<RestoreProperties>) {
    using json::member, decode::Model;
    return json::record<RestoreProperties>(
        "restoreProperties", member<&RestoreProperties::properties, Model>("properties"));
}

constexpr KindTraits kind_traits(json::tag<RestoreProperties>) {
    // Copies::nothing is spelled out because the default is Copies::everything; the snapshot then
    // comes down to the properties part alone.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::properties}};
}

constexpr auto json_record(json::tag<RestoreInlines>) {
    using json::member, decode::Id, decode::Model;
    return json::record<RestoreInlines>(
        "restoreInlines", member<&RestoreInlines::block, Id>("block"),
        member<&RestoreInlines::from>("from"), member<&RestoreInlines::to>("to"),
        member<&RestoreInlines::inlines, Model>("inlines"));
}

constexpr KindTraits kind_traits(json::tag<RestoreInlines>) {
    // The inlines put in may hold comment or bookmark marks of their own, so carried is needed
    // where move would cover just the marks already in the paragraph.
    return {.snapshot = {.copies = Copies::text}, .anchors = Anchors::carried};
}

// [block id, properties] items.
using PropertyItems = decode::ListOf<decode::TupleOf<decode::Id, decode::Model>>;

constexpr auto json_record(json::tag<RestoreParagraphProps>) {
    using json::member;
    // Each item is a pair, so one command can give every paragraph different properties, as in
    // [["p1", {}], ["p2", {}]].
    return json::record<RestoreParagraphProps>(
        "restoreParagraphProps", member<&RestoreParagraphProps::items, PropertyItems>("items"));
}

constexpr KindTraits kind_traits(json::tag<RestoreParagraphProps>) {
    // Only the paragraphs named in items are copied. The list labels are cached, so without
    // list_labels they could go on showing the state before the restore.
    return {.snapshot = {.copies = Copies::paragraphs}, .list_labels = true};
}

constexpr auto json_record(json::tag<RestoreCellProps>) {
    using json::member;
    return json::record<RestoreCellProps>("restoreCellProps",
                                          member<&RestoreCellProps::items, PropertyItems>("items"));
}

constexpr KindTraits kind_traits(json::tag<RestoreCellProps>) {
    // The copy is taken of the top-level body block that holds a named cell, not of the cell
    // itself. Cells of one table therefore share a block.
    return {.snapshot = {.copies = Copies::top_blocks}};
}

constexpr auto json_record(json::tag<RestoreTableProps>) {
    using json::member, decode::Id, decode::Model;
    return json::record<RestoreTableProps>("restoreTableProps",
                                           member<&RestoreTableProps::table, Id>("table"),
                                           member<&RestoreTableProps::props, Model>("props"));
}

constexpr KindTraits kind_traits(json::tag<RestoreTableProps>) {
    return {.snapshot = {.copies = Copies::top_blocks}};
}

constexpr auto json_record(json::tag<RestoreNumbering>) {
    using json::member, decode::Model;
    return json::record<RestoreNumbering>("restoreNumbering",
                                          member<&RestoreNumbering::numbering, Model>("numbering"));
}

constexpr KindTraits kind_traits(json::tag<RestoreNumbering>) {
    // Numbering is a part of its own, so no paragraph is copied. The labels that depend on it are
    // cached, though, and have to be computed again.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::numbering}, .list_labels = true};
}

constexpr auto json_record(json::tag<RemoveMedia>) {
    using json::member;
    return json::record<RemoveMedia>("removeMedia", member<&RemoveMedia::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<RemoveMedia>) {
    // No value of Copies brings in media by itself, so the part must be named for the removed item
    // to come back after a refusal.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::media}};
}

constexpr auto json_record(json::tag<RestoreNotes>) {
    using json::member, decode::Model;
    return json::record<RestoreNotes>("restoreNotes", member<&RestoreNotes::notes, Model>("notes"));
}

constexpr KindTraits kind_traits(json::tag<RestoreNotes>) {
    // Restored notes can bring back marks inside them, so the repair has to allow for added marks
    // and not just for moved ones.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::notes}, .anchors = Anchors::add};
}

constexpr auto json_record(json::tag<RestoreComments>) {
    using json::member, decode::Model;
    return json::record<RestoreComments>("restoreComments",
                                         member<&RestoreComments::comments, Model>("comments"));
}

constexpr KindTraits kind_traits(json::tag<RestoreComments>) {
    // Here move is enough: marks may be moved or removed after the comments change, but the
    // command adds none.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::comments},
            .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<RestoreStyles>) {
    using json::member, decode::Model;
    return json::record<RestoreStyles>("restoreStyles",
                                       member<&RestoreStyles::styles, Model>("styles"));
}

constexpr KindTraits kind_traits(json::tag<RestoreStyles>) {
    // No paragraph is copied, since the styles part alone undoes the change, yet the cached labels
    // are computed again as after RestoreNumbering.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<RestoreSections>) {
    using json::member, decode::Model;
    // The sections and the page setup come back together; both are required, so neither can be
    // restored alone with this command.
    return json::record<RestoreSections>("restoreSections",
                                         member<&RestoreSections::sections, Model>("sections"),
                                         member<&RestoreSections::page, Model>("page"));
}

constexpr KindTraits kind_traits(json::tag<RestoreSections>) {
    // The sections take in the header and footer stories, whose marks return with them, hence add
    // as for RestoreNotes.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::sections},
            .anchors = Anchors::add};
}

constexpr auto json_record(json::tag<RestoreMedia>) {
    using json::member;
    // The id is given along with the bytes, whereas InsertImage carries no id for its picture
    // data.
    return json::record<RestoreMedia>("restoreMedia", member<&RestoreMedia::id>("id"),
                                      member<&RestoreMedia::contentType>("contentType"),
                                      member<&RestoreMedia::bytesBase64>("bytesBase64"));
}

constexpr KindTraits kind_traits(json::tag<RestoreMedia>) {
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::media}};
}

} // namespace fennory::write
