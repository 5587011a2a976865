#pragma once

// JSON tables of the restore kinds.

#include "decode/values.hpp"

#include <fennory/write/commands/restore.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<RestoreProperties>) {
    using json::member, decode::Model;
    return json::record<RestoreProperties>(
        "restoreProperties", member<&RestoreProperties::properties, Model>("properties"));
}

constexpr auto json_record(json::tag<RestoreInlines>) {
    using json::member, decode::Id, decode::Model;
    return json::record<RestoreInlines>(
        "restoreInlines", member<&RestoreInlines::block, Id>("block"),
        member<&RestoreInlines::from>("from"), member<&RestoreInlines::to>("to"),
        member<&RestoreInlines::inlines, Model>("inlines"));
}

// [block id, properties] items.
using PropertyItems = decode::ListOf<decode::TupleOf<decode::Id, decode::Model>>;

constexpr auto json_record(json::tag<RestoreParagraphProps>) {
    using json::member;
    return json::record<RestoreParagraphProps>(
        "restoreParagraphProps", member<&RestoreParagraphProps::items, PropertyItems>("items"));
}

constexpr auto json_record(json::tag<RestoreCellProps>) {
    using json::member;
    return json::record<RestoreCellProps>("restoreCellProps",
                                          member<&RestoreCellProps::items, PropertyItems>("items"));
}

constexpr auto json_record(json::tag<RestoreTableProps>) {
    using json::member, decode::Id, decode::Model;
    return json::record<RestoreTableProps>("restoreTableProps",
                                           member<&RestoreTableProps::table, Id>("table"),
                                           member<&RestoreTableProps::props, Model>("props"));
}

constexpr auto json_record(json::tag<RestoreNumbering>) {
    using json::member, decode::Model;
    return json::record<RestoreNumbering>("restoreNumbering",
                                          member<&RestoreNumbering::numbering, Model>("numbering"));
}

constexpr auto json_record(json::tag<RemoveMedia>) {
    using json::member;
    return json::record<RemoveMedia>("removeMedia", member<&RemoveMedia::id>("id"));
}

constexpr auto json_record(json::tag<RestoreNotes>) {
    using json::member, decode::Model;
    return json::record<RestoreNotes>("restoreNotes", member<&RestoreNotes::notes, Model>("notes"));
}

constexpr auto json_record(json::tag<RestoreComments>) {
    using json::member, decode::Model;
    return json::record<RestoreComments>("restoreComments",
                                         member<&RestoreComments::comments, Model>("comments"));
}

constexpr auto json_record(json::tag<RestoreStyles>) {
    using json::member, decode::Model;
    return json::record<RestoreStyles>("restoreStyles",
                                       member<&RestoreStyles::styles, Model>("styles"));
}

constexpr auto json_record(json::tag<RestoreSections>) {
    using json::member, decode::Model;
    return json::record<RestoreSections>("restoreSections",
                                         member<&RestoreSections::sections, Model>("sections"),
                                         member<&RestoreSections::page, Model>("page"));
}

constexpr auto json_record(json::tag<RestoreMedia>) {
    using json::member;
    return json::record<RestoreMedia>("restoreMedia", member<&RestoreMedia::id>("id"),
                                      member<&RestoreMedia::contentType>("contentType"),
                                      member<&RestoreMedia::bytesBase64>("bytesBase64"));
}

} // namespace fennory::write
