/*
 * Gives each hyperlink command two constexpr functions, found through its json::tag: the member
 * table of its JSON form, and the traits that fix its snapshot and the repairs after it. Both
 * commands copy the paragraph and the styles; only setting a link asks for mark repair.
 */
#pragma once

// JSON tables of the hyperlink commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/hyperlink.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SetHyperlink>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<SetHyperlink>(
        "setHyperlink", member<&SetHyperlink::block, Id>("block"),
        member<&SetHyperlink::from>("from"), member<&SetHyperlink::to>("to"),
        member<&SetHyperlink::link, Model>("link"), member<&SetHyperlink::text>("text", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetHyperlink>) {
    // Copies::text does not take in the styles, so they are named as a part to be put back when
    // the command is refused.
    return {.snapshot = {.copies = Copies::text, .parts = Part::styles}, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<RemoveHyperlink>) {
    using json::member, decode::Id;
    return json::record<RemoveHyperlink>(
        "removeHyperlink", member<&RemoveHyperlink::block, Id>("block"),
        member<&RemoveHyperlink::from>("from"), member<&RemoveHyperlink::to>("to"));
}

constexpr KindTraits kind_traits(json::tag<RemoveHyperlink>) {
    return {.snapshot = {.copies = Copies::text, .parts = Part::styles}};
}

} // namespace fennory::write
