#pragma once

// Ids of new nodes within one command. Negative ids are the page's
// temporary ids, exchanged for fresh ones from the document's counter and
// reported in the patch; a non-negative id is kept when no node uses it.

#include "engine/change_set.hpp"
#include "fennory/write/engine_error.hpp"

#include <cstdint>
#include <expected>
#include <fennory/model/upkeep/settle.hpp>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fennory::write {

// Whether an id is in use is asked of the state's block index, so that a
// command that asks for a given id costs no walk over the document; the
// blocks the command changed so far are indexed first, so the answer is
// the document's as it stands.
struct IdAllocator {
    DocState* state = nullptr;
    ChangeSet* changes = nullptr;
    std::unordered_set<std::uint64_t> released;
    std::unordered_set<std::uint64_t> handed_out;
    std::unordered_map<std::int64_t, std::uint64_t> temporary;
};

// Every node id of the document counts as in use, except the released ones
// (the ids of blocks the new ones replace).
IdAllocator new_id_allocator(DocState& state, ChangeSet& changes,
                             std::span<const std::uint64_t> released);

// Whether a node of the document has the id (a released one counts as
// free), or the allocator handed it out.
bool id_in_use(IdAllocator& ids, std::uint64_t id);

// The id for a node that asks for `requested`: none, the next id; negative,
// the next id mapped from it ("temporary id {} used twice" when it was
// mapped already); non-negative, the id itself unless it is taken ("id {} is
// already in use"), or, when it is max_kept_id or more and not below the
// counter, "id {} is out of range".
[[nodiscard]] std::expected<std::uint64_t, EngineError>
assign_node_id(IdAllocator& ids, model::Document& document, ChangeSet& changes,
               std::optional<std::int64_t> requested);

// Ids handed out stay below this bound, the page's exact integers.
inline constexpr std::uint64_t max_node_id = std::uint64_t{1} << 53;

// A node id a command asks for is kept above this bound, where a loaded
// document's ids lie below, only where the counter has passed: a higher one
// would take away the room left for fresh ids.
inline constexpr std::uint64_t max_kept_id = model::settled_id_limit;

// A fresh id from the counter; the counter never wraps or passes
// max_node_id (a document that has used the whole range refuses new nodes).
[[nodiscard]] std::expected<std::uint64_t, EngineError> take_fresh_id(model::Document& document);

// Raises the counter above every id of the blocks.
void raise_next_id(model::Document& document, const model::BlockList& blocks);

} // namespace fennory::write
