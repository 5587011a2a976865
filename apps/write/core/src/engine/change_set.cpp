#include "engine/change_set.hpp"

namespace fennory::write {

bool left_the_body(const ChangeSet& changes, std::uint64_t id) {
    for (auto change = changes.body_changes.rbegin(); change != changes.body_changes.rend();
         ++change)
        if (change->id == id) return change->kind == BodyChange::Kind::Removed;
    return false;
}

void record_inserted_blocks(ChangeSet& changes, DocState& state, ContainerRef container,
                            std::size_t at, std::span<const std::uint64_t> inserted,
                            std::span<const std::uint64_t> removed) {
    changes.containers.push_back(container);
    if (!container) {
        note_body_change(state, at, removed, inserted);
        for (const std::uint64_t id : removed)
            changes.body_changes.push_back({.kind = BodyChange::Kind::Removed, .id = id});
        for (const std::uint64_t id : inserted)
            changes.body_changes.push_back({.kind = BodyChange::Kind::Inserted, .id = id});
        return;
    }
    changes.mark_changed(top_level_owner(state, *container).value_or(*container));
}

} // namespace fennory::write
