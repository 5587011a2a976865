#pragma once

// Turning a step's change set into the page's patch. The blocks sent are
// normalised in the document itself, so the page and the document hold the
// same runs. Work is proportional to what changed: new blocks are found by
// the block index, which the handlers told of every move of the body, and
// document-wide parts are copied only when flagged.

#include "engine/change_set.hpp"
#include "fennory/write/patch.hpp"

namespace fennory::write {

Patch build_patch(DocState& state, ChangeSet changes);

// Looks blocks up in the order a step names them, which for most steps is
// the order they stand in the body: each look first tries the few top-level
// blocks after the last one found, and asks the block index only when none
// of them is the one. A replace-all names thousands of paragraphs, and each
// look through the index is a walk through cold tables.
class BodyLookup {
public:
    explicit BodyLookup(DocState& state) : state_(state) {}

    // What find_top_place gives.
    std::optional<TopPlace> place(std::uint64_t id);
    // What find_block gives.
    model::Block* block(std::uint64_t id);

private:
    DocState& state_;
    std::size_t next_ = 0;
};

} // namespace fennory::write
