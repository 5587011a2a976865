#pragma once

// JSON tables of the paragraph commands.

#include "decode/values.hpp"

#include <fennory/write/commands/paragraph.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<SplitParagraph>) {
    using json::member, decode::Id;
    return json::record<SplitParagraph>(
        "splitParagraph", member<&SplitParagraph::block, Id>("block"),
        member<&SplitParagraph::offset>("offset"), member<&SplitParagraph::newId, Id>("newId"));
}

constexpr auto json_record(json::tag<JoinWithPrevious>) {
    using json::member, decode::Id;
    return json::record<JoinWithPrevious>("joinWithPrevious",
                                          member<&JoinWithPrevious::block, Id>("block"));
}

constexpr auto json_record(json::tag<SetParagraphProps>) {
    using json::member, decode::Id, decode::ListOf, decode::Model;
    return json::record<SetParagraphProps>("setParagraphProps",
                                           member<&SetParagraphProps::blocks, ListOf<Id>>("blocks"),
                                           member<&SetParagraphProps::patch, Model>("patch"));
}

} // namespace fennory::write
