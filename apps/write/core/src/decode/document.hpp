#pragma once

// JSON tables of the document-wide commands.

#include "decode/values.hpp"

#include <fennory/write/commands/document.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SetProperties>) {
    using json::member, decode::Model;
    return json::record<SetProperties>("setProperties",
                                       member<&SetProperties::patch, Model>("patch"));
}

constexpr auto json_record(json::tag<SetSettings>) {
    using json::member, decode::Model;
    return json::record<SetSettings>("setSettings",
                                     member<&SetSettings::settings, Model>("settings"));
}

} // namespace fennory::write
