/*
 * Describes the commands that split, join and format paragraphs, each by a JSON table and by
 * traits found through its tag. The snapshots are kept as small as the change allows, and all
 * three commands have the cached list labels computed again.
 */
#pragma once

// JSON tables of the paragraph commands.

#include "decode/kind_traits.hpp"
#include "decode/values.hpp"

#include <fennory/write/commands/paragraph.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SplitParagraph>) {
    using json::member, decode::Id;
    // The id of the new paragraph comes with the command in newId and is required, so the sender
    // chooses it.
    return json::record<SplitParagraph>(
        "splitParagraph", member<&SplitParagraph::block, Id>("block"),
        member<&SplitParagraph::offset>("offset"), member<&SplitParagraph::newId, Id>("newId"));
}

constexpr KindTraits kind_traits(json::tag<SplitParagraph>) {
    // A split can add a block to the body, so the body's order is copied with the top-level block;
    // the block alone could not undo that.
    return {.snapshot = {.copies = Copies::split}, .list_labels = true};
}

constexpr auto json_record(json::tag<JoinWithPrevious>) {
    using json::member, decode::Id;
    return json::record<JoinWithPrevious>("joinWithPrevious",
                                          member<&JoinWithPrevious::block, Id>("block"));
}

constexpr KindTraits kind_traits(json::tag<JoinWithPrevious>) {
    // A join also changes the block before the named one, which split would leave out of the copy.
    return {.snapshot = {.copies = Copies::join}, .list_labels = true};
}

constexpr auto json_record(json::tag<SetParagraphProps>) {
    using json::member, decode::Id, decode::ListOf, decode::Model;
    return json::record<SetParagraphProps>("setParagraphProps",
                                           member<&SetParagraphProps::blocks, ListOf<Id>>("blocks"),
                                           member<&SetParagraphProps::patch, Model>("patch"));
}

constexpr KindTraits kind_traits(json::tag<SetParagraphProps>) {
    return {.snapshot = {.copies = Copies::paragraphs}, .list_labels = true};
}

} // namespace fennory::write
