#include "primitives/ids.hpp"

#include <string>

namespace fennory::write {

IdAllocator new_id_allocator(DocState& state, ChangeSet& changes,
                             std::span<const std::uint64_t> released) {
    return {.state = &state,
            .changes = &changes,
            .released = {released.begin(), released.end()},
            .handed_out = {},
            .temporary = {}};
}

bool id_in_use(IdAllocator& ids, std::uint64_t id) {
    if (ids.handed_out.contains(id)) return true;
    if (ids.released.contains(id)) return false;
    index_changes(*ids.state, *ids.changes);
    return document_holds_id(*ids.state, id);
}

std::expected<std::uint64_t, EngineError> take_fresh_id(model::Document& document) {
    // The page holds ids as doubles: one at or past 2^53 would reach it
    // rounded, so the counter stops there.
    if (document.nextBlockId < max_node_id)
        if (auto id = model::take_block_id(document)) return *id;
    return std::unexpected(invalid_command("no block ids left"));
}

std::expected<std::uint64_t, EngineError> assign_node_id(IdAllocator& ids,
                                                         model::Document& document,
                                                         ChangeSet& changes,
                                                         std::optional<std::int64_t> requested) {
    std::uint64_t id = 0;
    if (!requested) {
        auto fresh = take_fresh_id(document);
        if (!fresh) return fresh;
        id = *fresh;
    } else if (*requested < 0) {
        if (ids.temporary.contains(*requested))
            return std::unexpected(
                invalid_command("temporary id " + std::to_string(*requested) + " used twice"));
        auto fresh = take_fresh_id(document);
        if (!fresh) return fresh;
        id = *fresh;
        ids.temporary.emplace(*requested, id);
        changes.id_map.emplace_back(*requested, id);
    } else {
        id = static_cast<std::uint64_t>(*requested);
        // A high id is kept only where the counter has been, as when undo
        // puts back a node it handed out; one past it would take away the
        // room left for fresh ids, and one put in its place would reach the
        // page as an id it did not ask for and redo as yet another.
        if (id >= max_kept_id && id >= document.nextBlockId)
            return std::unexpected(
                invalid_command("id " + std::to_string(id) + " is out of range"));
        if (id_in_use(ids, id))
            return std::unexpected(
                invalid_command("id " + std::to_string(id) + " is already in use"));
        model::reserve_block_id(document, id);
    }
    ids.handed_out.insert(id);
    return id;
}

void raise_next_id(model::Document& document, const model::BlockList& blocks) {
    std::vector<std::uint64_t> ids;
    for (const auto& block : blocks)
        push_block_ids(block, ids);
    for (const std::uint64_t id : ids)
        model::reserve_block_id(document, id);
}

} // namespace fennory::write
