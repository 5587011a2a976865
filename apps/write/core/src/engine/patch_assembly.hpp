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

// Writes a block a patch sends as the document holds it, with the list
// labels of `state` lent to its paragraphs while it is written, so that
// neither the patch nor the reply keeps a copy; `held` is room reused.
void write_sent_block(std::string& out, model::Block& block, const DocState& state,
                      std::vector<std::optional<std::string>>& held);

// The bytes write_sent_block gives, guessed from the text and the bytes
// around each block and inline, a formatted run's properties counted
// apart. Reserving them at once spares a long reply growing by doubling,
// which copies all of it again at each step into memory just faulted in; a
// low guess costs one more step, and so may a guess far too high, whose
// room the allocator then hands back to the system and takes again for the
// next reply.
std::size_t sent_block_bytes(const model::Block& block);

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
