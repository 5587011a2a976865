/*
 * Describes the style commands in JSON and tells the apply pipeline what to copy and repair for
 * each. Commands that change just the style table copy that part and no nodes; those that apply a
 * style copy the paragraphs or the text they name. The two that can reach further keep the default
 * snapshot of everything except media and ask for mark repair. The initializers in the traits must
 * keep the field order of KindTraits, as C++ requires of designated initializers.
 */
#pragma once

// JSON tables of the style commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/style.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SetStyle>) {
    using json::member, decode::Id, decode::ListOf;
    return json::record<SetStyle>("setStyle", member<&SetStyle::blocks, ListOf<Id>>("blocks"),
                                  member<&SetStyle::style>("style"));
}

constexpr KindTraits kind_traits(json::tag<SetStyle>) {
    // Both the paragraphs and the styles are copied, so a refused command is put back even where
    // it changed the style table as well as the paragraphs.
    return {.snapshot = {.copies = Copies::paragraphs, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<ApplyCharacterStyle>) {
    using json::member, decode::Id;
    using enum json::Presence;
    // The style is defaulted while the block and its range are required, so a command may give a
    // range and no style.
    return json::record<ApplyCharacterStyle>(
        "applyCharacterStyle", member<&ApplyCharacterStyle::block, Id>("block"),
        member<&ApplyCharacterStyle::from>("from"), member<&ApplyCharacterStyle::to>("to"),
        member<&ApplyCharacterStyle::style>("style", defaulted));
}

constexpr KindTraits kind_traits(json::tag<ApplyCharacterStyle>) {
    // No part is named, so only the paragraph, or the sections for a header or footer story, can
    // be put back; unlike SetStyle, the command must leave the style table alone.
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<AddStyle>) {
    using json::member, decode::Model;
    return json::record<AddStyle>("addStyle", member<&AddStyle::style, Model>("style"));
}

constexpr KindTraits kind_traits(json::tag<AddStyle>) {
    // Copies::nothing keeps the snapshot to the style table. This holds only while the command
    // leaves the paragraphs themselves unchanged.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<UpdateStyle>) {
    using json::member, decode::Model;
    return json::record<UpdateStyle>("updateStyle", member<&UpdateStyle::id>("id"),
                                     member<&UpdateStyle::patch, Model>("patch"));
}

constexpr KindTraits kind_traits(json::tag<UpdateStyle>) {
    // Paragraphs that use the style are not copied, but their cached list labels may depend on it,
    // so the labels are computed again.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<RenameStyle>) {
    using json::member;
    return json::record<RenameStyle>("renameStyle", member<&RenameStyle::id>("id"),
                                     member<&RenameStyle::name>("name"));
}

constexpr KindTraits kind_traits(json::tag<RenameStyle>) {
    // A new name does not ask for new list labels, which sets this command apart from the other
    // ones that copy only the styles.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}};
}

constexpr auto json_record(json::tag<DeleteStyle>) {
    using json::member;
    using enum json::Presence;
    // The replacement may be left out, so code that runs the command has to handle a deletion that
    // names none.
    return json::record<DeleteStyle>("deleteStyle", member<&DeleteStyle::id>("id"),
                                     member<&DeleteStyle::replacement>("replacement", defaulted));
}

constexpr KindTraits kind_traits(json::tag<DeleteStyle>) {
    // The default snapshot stays, since narrowing it to the styles would leave changes in the
    // stories without a copy. Marks may move or go, so they are repaired too.
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetDefaultStyle>) {
    using json::member, decode::Model;
    return json::record<SetDefaultStyle>("setDefaultStyle",
                                         member<&SetDefaultStyle::kind, Model>("kind"),
                                         member<&SetDefaultStyle::id>("id"));
}

constexpr KindTraits kind_traits(json::tag<SetDefaultStyle>) {
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<SetStyleDefaults>) {
    using json::member, decode::Model;
    using enum json::Presence;
    // The run and paragraph defaults are both defaulted members, so either can be sent without the
    // other.
    return json::record<SetStyleDefaults>(
        "setStyleDefaults", member<&SetStyleDefaults::run, Model>("run", defaulted),
        member<&SetStyleDefaults::paragraph, Model>("paragraph", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetStyleDefaults>) {
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<ApplyStyleSet>) {
    using json::member, decode::Model;
    return json::record<ApplyStyleSet>("applyStyleSet", member<&ApplyStyleSet::set, Model>("set"));
}

constexpr KindTraits kind_traits(json::tag<ApplyStyleSet>) {
    // A set may change many styles at once; copying the whole style table covers them all without
    // listing them.
    return {.snapshot = {.copies = Copies::nothing, .parts = Part::styles}, .list_labels = true};
}

constexpr auto json_record(json::tag<UpdateStyleFromSelection>) {
    using json::member, decode::Id;
    // The style is named by id, and the block and offset give the place its formatting is taken
    // from; all three are required.
    return json::record<UpdateStyleFromSelection>(
        "updateStyleFromSelection", member<&UpdateStyleFromSelection::id>("id"),
        member<&UpdateStyleFromSelection::block, Id>("block"),
        member<&UpdateStyleFromSelection::offset>("offset"));
}

constexpr KindTraits kind_traits(json::tag<UpdateStyleFromSelection>) {
    // This command keeps the full snapshot and asks for mark repair, unlike UpdateStyle, which
    // gets by with a copy of the styles.
    return {.list_labels = true, .anchors = Anchors::move};
}

} // namespace fennory::write
