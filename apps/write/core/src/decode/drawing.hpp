/*
 * Gives the JSON form and traits of inserting a drawing and of setting its properties or its text.
 * All three commands address the drawing by a block id and an offset in that block, and all three
 * set `list_labels`.
 */
#pragma once

// JSON tables of the drawing commands.

#include "decode/block.hpp"
#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/drawing.hpp>

namespace fennory::write {

// `preset`, `width` and `height` must be sent, while `kind`, `anchor` and `text` fall back to
// their defaults. `kind` stands before `preset`, and that place counts in the array form, where
// members are known by position alone.
constexpr auto json_record(json::tag<InsertDrawing>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<InsertDrawing>("insertDrawing", member<&InsertDrawing::block, Id>("block"),
                                       member<&InsertDrawing::offset>("offset"),
                                       member<&InsertDrawing::kind, Model>("kind", defaulted),
                                       member<&InsertDrawing::preset>("preset"),
                                       member<&InsertDrawing::width>("width"),
                                       member<&InsertDrawing::height>("height"),
                                       member<&InsertDrawing::anchor, Model>("anchor", defaulted),
                                       member<&InsertDrawing::text>("text", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertDrawing>) {
    return {.list_labels = true};
}

// All three members are required, so a change to the properties always comes with a `drawing`
// value.
constexpr auto json_record(json::tag<SetDrawingProps>) {
    using json::member, decode::Id, decode::Model;
    return json::record<SetDrawingProps>("setDrawingProps",
                                         member<&SetDrawingProps::block, Id>("block"),
                                         member<&SetDrawingProps::offset>("offset"),
                                         member<&SetDrawingProps::drawing, Model>("drawing"));
}

constexpr KindTraits kind_traits(json::tag<SetDrawingProps>) {
    return {.list_labels = true};
}

// `blocks` may be left out of the object but not of the array form.
constexpr auto json_record(json::tag<SetDrawingText>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<SetDrawingText>("setDrawingText",
                                        member<&SetDrawingText::block, Id>("block"),
                                        member<&SetDrawingText::offset>("offset"),
                                        member<&SetDrawingText::blocks>("blocks", optional));
}

// The only one of the three drawing commands to state anchor handling: it is the one that supplies
// a new list of blocks for a drawing already in place.
constexpr KindTraits kind_traits(json::tag<SetDrawingText>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

} // namespace fennory::write
