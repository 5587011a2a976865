/*
 * Gives the text commands their JSON names and kind traits, both chosen by overload on json::tag.
 * A command names its block through Id, then plain positions within it, then what to put or change
 * there. All the kinds ask for Copies::text in their snapshot; they differ in whether they also
 * set anchors and list_labels.
 */
#pragma once

// JSON tables of the text commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/text.hpp>

namespace fennory::write {

constexpr auto json_names(json::tag<TextCase>) {
    // Matched to TextCase by position, so a new case must take the same place in both lists.
    return json::names("sentence", "lower", "upper", "capitalize", "toggle");
}

constexpr auto json_record(json::tag<InsertText>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    // grouped_apply compares offset with the last undo key: an insert at 5 can join the group when
    // that key also stands at 5 in the same block.
    return json::record<InsertText>("insertText", member<&InsertText::block, Id>("block"),
                                    member<&InsertText::offset>("offset"),
                                    member<&InsertText::text>("text"),
                                    member<&InsertText::props, Model>("props", defaulted),
                                    member<&InsertText::style>("style", defaulted),
                                    member<&InsertText::link, Model>("link", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertText>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<DeleteText>) {
    using json::member, decode::Id;
    // Either end can continue an undo group: with the last key at 8, both 7 to 8 and 8 to 9
    // qualify.
    return json::record<DeleteText>("deleteText", member<&DeleteText::block, Id>("block"),
                                    member<&DeleteText::from>("from"),
                                    member<&DeleteText::to>("to"));
}

constexpr KindTraits kind_traits(json::tag<DeleteText>) {
    return {.snapshot = {.copies = Copies::text}, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ReplaceText>) {
    using json::member, decode::Id;
    return json::record<ReplaceText>(
        "replaceText", member<&ReplaceText::block, Id>("block"), member<&ReplaceText::from>("from"),
        member<&ReplaceText::to>("to"), member<&ReplaceText::text>("text"));
}

constexpr KindTraits kind_traits(json::tag<ReplaceText>) {
    return {.snapshot = {.copies = Copies::text}, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetRunProps>) {
    using json::member, decode::Id, decode::Model;
    // patch is not defaulted, unlike the props of insertText.
    return json::record<SetRunProps>(
        "setRunProps", member<&SetRunProps::block, Id>("block"), member<&SetRunProps::from>("from"),
        member<&SetRunProps::to>("to"), member<&SetRunProps::patch, Model>("patch"));
}

constexpr KindTraits kind_traits(json::tag<SetRunProps>) {
    return {.snapshot = {.copies = Copies::text}};
}

constexpr auto json_record(json::tag<ClearFormatting>) {
    using json::member, decode::Id;
    using enum json::Presence;
    return json::record<ClearFormatting>(
        "clearFormatting", member<&ClearFormatting::block, Id>("block"),
        member<&ClearFormatting::from>("from"), member<&ClearFormatting::to>("to"),
        member<&ClearFormatting::paragraph>("paragraph", defaulted),
        member<&ClearFormatting::keepStyle>("keepStyle", defaulted));
}

constexpr KindTraits kind_traits(json::tag<ClearFormatting>) {
    // The one text kind that sets list_labels; it is also the one with a paragraph member.
    return {.snapshot = {.copies = Copies::text}, .list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ChangeCase>) {
    using json::member, decode::Id;
    // The field ends in an underscore because case is a C++ keyword; the JSON name has none.
    return json::record<ChangeCase>(
        "changeCase", member<&ChangeCase::block, Id>("block"), member<&ChangeCase::from>("from"),
        member<&ChangeCase::to>("to"), member<&ChangeCase::case_>("case"));
}

constexpr KindTraits kind_traits(json::tag<ChangeCase>) {
    return {.snapshot = {.copies = Copies::text}, .anchors = Anchors::move};
}

} // namespace fennory::write
