/*
 * Ties each table command to two constexpr functions, both picked by overload on json::tag:
 * json_record gives the names its members are read and written under, and kind_traits gives the
 * flags of its kind. The record's name is also the "type" tag by which read_command finds the kind
 * before its table reads the members. A member with no reader named is read by its own type's
 * reader, while Id, ListOf and Model add the checks of decode/values.hpp. Nothing here holds
 * state.
 */
#pragma once

// JSON tables of the table commands and their separators.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/table.hpp>

namespace fennory::write {

// The members marked defaulted may be absent from the JSON, so a command with neither after nor
// parent still decodes. rows and cols carry no such mark.
constexpr auto json_record(json::tag<InsertTable>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    // ListOf checks the proposed ids one at a time and stops at the first bad one. For signed ids
    // -9007199254740991 passes and -9007199254740992, which is -2^53, is refused.
    return json::record<InsertTable>(
        "insertTable", member<&InsertTable::after, Id>("after", defaulted),
        member<&InsertTable::parent, Id>("parent", defaulted), member<&InsertTable::rows>("rows"),
        member<&InsertTable::cols>("cols"),
        member<&InsertTable::newIds, ListOf<Id>>("newIds", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertTable>) {
    // Members not named here, such as snapshot, keep their defaults. Those named must stay in the
    // order KindTraits declares them, or this does not compile.
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<InsertTableRow>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    // at is a position rather than an id, so it goes through its own type's reader and the 2^53
    // bound of Id does not apply to it.
    return json::record<InsertTableRow>(
        "insertTableRow", member<&InsertTableRow::table, Id>("table"),
        member<&InsertTableRow::at>("at"),
        member<&InsertTableRow::newIds, ListOf<Id>>("newIds", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertTableRow>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<DeleteTableRow>) {
    using json::member, decode::Id;
    // A command may also come as an array, whose items after the tag have no names, so the order
    // of members counts: ["deleteTableRow", 7, 2] gives table 7 and at 2.
    return json::record<DeleteTableRow>("deleteTableRow",
                                        member<&DeleteTableRow::table, Id>("table"),
                                        member<&DeleteTableRow::at>("at"));
}

constexpr KindTraits kind_traits(json::tag<DeleteTableRow>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<InsertTableCol>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    // Has the same members as insertTableRow, so the tag alone tells the two apart. Tags must be
    // unique among all kinds.
    return json::record<InsertTableCol>(
        "insertTableCol", member<&InsertTableCol::table, Id>("table"),
        member<&InsertTableCol::at>("at"),
        member<&InsertTableCol::newIds, ListOf<Id>>("newIds", defaulted));
}

constexpr KindTraits kind_traits(json::tag<InsertTableCol>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<DeleteTableCol>) {
    using json::member, decode::Id;
    return json::record<DeleteTableCol>("deleteTableCol",
                                        member<&DeleteTableCol::table, Id>("table"),
                                        member<&DeleteTableCol::at>("at"));
}

constexpr KindTraits kind_traits(json::tag<DeleteTableCol>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetCellProps>) {
    using json::member, decode::Id, decode::ListOf, decode::Model;
    // Ids are kept in the order given and a repeated id stays repeated; an empty list decodes too.
    return json::record<SetCellProps>("setCellProps",
                                      member<&SetCellProps::cells, ListOf<Id>>("cells"),
                                      member<&SetCellProps::patch, Model>("patch"));
}

constexpr KindTraits kind_traits(json::tag<SetCellProps>) {
    // Every trait stays at its default, unlike the row and column commands above, which set
    // list_labels and anchors.
    return {};
}

constexpr auto json_record(json::tag<SetTableProps>) {
    using json::member, decode::Id, decode::Model;
    // Model decides at compile time whether the patch type has a JSON reader. Until it has one, a
    // patch object is refused with model_pending_text even when the table id is good; once it has
    // one, this table needs no change.
    return json::record<SetTableProps>("setTableProps", member<&SetTableProps::table, Id>("table"),
                                       member<&SetTableProps::patch, Model>("patch"));
}

constexpr KindTraits kind_traits(json::tag<SetTableProps>) {
    return {};
}

constexpr auto json_record(json::tag<SetRowProps>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    // height alone goes through Model. As it is defaulted, a command that sets just header or
    // cantSplit decodes even while height's type has no JSON form.
    return json::record<SetRowProps>("setRowProps", member<&SetRowProps::table, Id>("table"),
                                     member<&SetRowProps::rows>("rows"),
                                     member<&SetRowProps::header>("header", defaulted),
                                     member<&SetRowProps::height, Model>("height", defaulted),
                                     member<&SetRowProps::cantSplit>("cantSplit", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetRowProps>) {
    return {};
}

constexpr auto json_record(json::tag<MergeCells>) {
    using json::member, decode::Id;
    // The four bounds are read as separate numbers; decoding does not compare top with bottom or
    // left with right.
    return json::record<MergeCells>(
        "mergeCells", member<&MergeCells::table, Id>("table"), member<&MergeCells::top>("top"),
        member<&MergeCells::left>("left"), member<&MergeCells::bottom>("bottom"),
        member<&MergeCells::right>("right"));
}

constexpr KindTraits kind_traits(json::tag<MergeCells>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SplitCell>) {
    using json::member, decode::Id;
    // The compiler does not tie a member pointer to its string, so row and rows, or col and cols,
    // must be paired with care here.
    return json::record<SplitCell>("splitCell", member<&SplitCell::table, Id>("table"),
                                   member<&SplitCell::row>("row"), member<&SplitCell::col>("col"),
                                   member<&SplitCell::rows>("rows"),
                                   member<&SplitCell::cols>("cols"));
}

constexpr KindTraits kind_traits(json::tag<SplitCell>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SplitTable>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    return json::record<SplitTable>("splitTable", member<&SplitTable::table, Id>("table"),
                                    member<&SplitTable::at>("at"),
                                    member<&SplitTable::newIds, ListOf<Id>>("newIds", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SplitTable>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<MergeTables>) {
    using json::member, decode::Id;
    // Carries no table id, so the code that applies it has to find the tables from this paragraph.
    return json::record<MergeTables>("mergeTables",
                                     member<&MergeTables::paragraph, Id>("paragraph"));
}

constexpr KindTraits kind_traits(json::tag<MergeTables>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

// A member type rather than a command, hence no kind_traits. The first three kinds carry no data;
// "other" takes its value from OtherSeparator::text.
constexpr auto json_tagged(json::tag<TextSeparator>) {
    return json::tagged<TextSeparator>("TextSeparator", json::unit_kind<TabSeparator>("tab"),
                                       json::unit_kind<CommaSeparator>("comma"),
                                       json::unit_kind<ParagraphSeparator>("paragraph"),
                                       json::value_kind<&OtherSeparator::text>("other"));
}

constexpr auto json_record(json::tag<ConvertTextToTable>) {
    using json::member, decode::Id, decode::ListOf;
    using enum json::Presence;
    // cols may be left out, but blocks and separator are not marked so.
    return json::record<ConvertTextToTable>(
        "convertTextToTable", member<&ConvertTextToTable::blocks, ListOf<Id>>("blocks"),
        member<&ConvertTextToTable::separator>("separator"),
        member<&ConvertTextToTable::cols>("cols", defaulted));
}

constexpr KindTraits kind_traits(json::tag<ConvertTextToTable>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<ConvertTableToText>) {
    using json::member, decode::Id;
    // separator uses the same TextSeparator table as convertTextToTable, so a name changed there
    // changes both conversions.
    return json::record<ConvertTableToText>("convertTableToText",
                                            member<&ConvertTableToText::table, Id>("table"),
                                            member<&ConvertTableToText::separator>("separator"));
}

constexpr KindTraits kind_traits(json::tag<ConvertTableToText>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_names(json::tag<AutoFitMode>) {
    // No enumerator is named, so the strings can match AutoFitMode only by position; reordering
    // one side alone would change what a mode means.
    return json::names("contents", "window", "fixed");
}

constexpr auto json_record(json::tag<AutoFitTable>) {
    using json::member, decode::Id;
    using enum json::Presence;
    // Widths are optional in the JSON: a command with table 7 and mode "window" decodes without
    // colWidths.
    return json::record<AutoFitTable>("autoFitTable", member<&AutoFitTable::table, Id>("table"),
                                      member<&AutoFitTable::mode>("mode"),
                                      member<&AutoFitTable::colWidths>("colWidths", defaulted));
}

constexpr KindTraits kind_traits(json::tag<AutoFitTable>) {
    return {.list_labels = true, .anchors = Anchors::move};
}

constexpr auto json_record(json::tag<SetTableWrap>) {
    using json::member, decode::Id, decode::Model;
    using enum json::Presence;
    return json::record<SetTableWrap>(
        "setTableWrap", member<&SetTableWrap::table, Id>("table"),
        member<&SetTableWrap::floating, Model>("floating", defaulted));
}

constexpr KindTraits kind_traits(json::tag<SetTableWrap>) {
    // Sets the same traits as the row and column commands, whereas setTableProps leaves them at
    // their defaults.
    return {.list_labels = true, .anchors = Anchors::move};
}

} // namespace fennory::write
