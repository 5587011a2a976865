#pragma once

// JSON tables of the style commands.

#include "decode/values.hpp"

#include <fennory/write/commands/style.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SetStyle>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<SetStyle>("setStyle", member<&SetStyle::blocks, ListOf<Id>>("blocks"),
                                  member<&SetStyle::style>("style"));
}

constexpr auto json_record(json::tag<ApplyCharacterStyle>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<ApplyCharacterStyle>(
        "applyCharacterStyle", member<&ApplyCharacterStyle::block, Id>("block"),
        member<&ApplyCharacterStyle::from>("from"), member<&ApplyCharacterStyle::to>("to"),
        member<&ApplyCharacterStyle::style>("style", defaulted));
}

constexpr auto json_record(json::tag<AddStyle>) {
    using json::member, decode::Model;
    return json::record<AddStyle>("addStyle", member<&AddStyle::style, Model>("style"));
}

constexpr auto json_record(json::tag<UpdateStyle>) {
    using json::member, decode::Model;
    return json::record<UpdateStyle>("updateStyle", member<&UpdateStyle::id>("id"),
                                     member<&UpdateStyle::patch, Model>("patch"));
}

constexpr auto json_record(json::tag<RenameStyle>) {
    using json::member;
    return json::record<RenameStyle>("renameStyle", member<&RenameStyle::id>("id"),
                                     member<&RenameStyle::name>("name"));
}

constexpr auto json_record(json::tag<DeleteStyle>) {
    using json::member;
    using enum json::Presence;
    return json::record<DeleteStyle>("deleteStyle", member<&DeleteStyle::id>("id"),
                                     member<&DeleteStyle::replacement>("replacement", defaulted));
}

constexpr auto json_record(json::tag<SetDefaultStyle>) {
    using json::member, decode::Model;
    return json::record<SetDefaultStyle>("setDefaultStyle",
                                         member<&SetDefaultStyle::kind, Model>("kind"),
                                         member<&SetDefaultStyle::id>("id"));
}

constexpr auto json_record(json::tag<SetStyleDefaults>) {
    using json::member, decode::Model;
    using enum json::Presence;
    return json::record<SetStyleDefaults>(
        "setStyleDefaults", member<&SetStyleDefaults::run, Model>("run", defaulted),
        member<&SetStyleDefaults::paragraph, Model>("paragraph", defaulted));
}

constexpr auto json_record(json::tag<ApplyStyleSet>) {
    using json::member, decode::Model;
    return json::record<ApplyStyleSet>("applyStyleSet", member<&ApplyStyleSet::set, Model>("set"));
}

constexpr auto json_record(json::tag<UpdateStyleFromSelection>) {
    using json::member, decode::Id;
    return json::record<UpdateStyleFromSelection>(
        "updateStyleFromSelection", member<&UpdateStyleFromSelection::id>("id"),
        member<&UpdateStyleFromSelection::block, Id>("block"),
        member<&UpdateStyleFromSelection::offset>("offset"));
}

} // namespace fennory::write
