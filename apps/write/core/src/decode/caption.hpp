/*
 * Gives the JSON form and traits of inserting a cross-reference and a caption. A cross-reference
 * is placed at an offset in a block and combines a tagged target with a choice of what to show; a
 * caption is placed above or below an anchor block.
 */
#pragma once

// JSON tables of the caption and cross-reference commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/caption.hpp>

namespace fennory::write {

// Each alternative names one member rather than a whole record, so that member alone is the tagged
// value. "paragraph" and "captionLabel" both hold a block id, and only the tag tells them apart.
constexpr auto json_tagged(json::tag<RefTarget>) {
    using decode::Id;
    return json::tagged<RefTarget>("RefTarget", json::value_kind<&BookmarkRef::name>("bookmark"),
                                   json::value_kind<&ParagraphRef::block, Id>("paragraph"),
                                   json::value_kind<&CaptionLabelRef::block, Id>("captionLabel"),
                                   json::value_kind<&NoteTargetRef::id>("note"));
}

// Names pair with the enumerators by position, so a new enumerator needs its name at the same
// place.
constexpr auto json_names(json::tag<CrossReferenceShow>) {
    return json::names("text", "page", "number", "noteFormatted");
}

constexpr auto json_record(json::tag<InsertCrossReference>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<InsertCrossReference>(
        "insertCrossReference", member<&InsertCrossReference::block, Id>("block"),
        member<&InsertCrossReference::offset>("offset"),
        member<&InsertCrossReference::target>("target"),
        member<&InsertCrossReference::show>("show"),
        member<&InsertCrossReference::hyperlink>("hyperlink"),
        member<&InsertCrossReference::page>("page", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertCrossReference>) {
    return {.anchors = Anchors::add};
}

constexpr auto json_record(json::tag<InsertCaption>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<InsertCaption>(
        "insertCaption", member<&InsertCaption::anchor, Id>("anchor"),
        member<&InsertCaption::below>("below"), member<&InsertCaption::label>("label"),
        member<&InsertCaption::text>("text", defaulted),
        member<&InsertCaption::newId, Id>("newId", defaulted));
}

// Sets `list_labels`, which the cross-reference leaves at its default; both add anchors.
constexpr KindTraits kind_traits(json::tag<InsertCaption>) {
    return {.list_labels = true, .anchors = Anchors::add};
}

} // namespace fennory::write
