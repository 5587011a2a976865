/*
 * Gives the JSON form and traits of the commands that set document properties and settings. Each
 * has one required member, read with the model codec, and addresses no block.
 */
#pragma once

// JSON tables of the document-wide commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/document.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SetProperties>) {
    using json::member, decode::Model;
    return json::record<SetProperties>("setProperties",
                                       member<&SetProperties::patch, Model>("patch"));
}

// The snapshot copies no blocks but names the one document-wide part this command concerns;
// SetSettings does the same with its own part.
constexpr KindTraits kind_traits(json::tag<SetProperties>) {
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::properties}};
}

constexpr auto json_record(json::tag<SetSettings>) {
    using json::member, decode::Model;
    return json::record<SetSettings>("setSettings",
                                     member<&SetSettings::settings, Model>("settings"));
}

constexpr KindTraits kind_traits(json::tag<SetSettings>) {
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::settings}};
}

} // namespace fennory::write
