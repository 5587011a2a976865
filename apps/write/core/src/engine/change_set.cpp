/*
 * Keeps the block index in step with the changes a command records in its ChangeSet.
 * record_inserted_blocks adds entries to that record, and index_changes brings the index up to
 * date from the entries added since its last call. note_story_changes decides at the end of a step
 * whether the gathered ids of the other stories still hold.
 */
#include "engine/change_set.hpp"

#include <algorithm>

namespace fennory::write {

// The newest entry for the id decides: a block removed and then inserted again has not left. An id
// with no entry gives false.
bool left_the_body(const ChangeSet& changes, std::uint64_t id) {
    for (auto change = changes.body_changes.rbegin(); change != changes.body_changes.rend();
         ++change)
        if (change->id == id) return change->kind == BodyChange::Kind::Removed;
    return false;
}

// The cursor in changes.indexed makes repeated calls within a step cheap: with five body changes
// and a cursor at three, only the last two are looked at. Removed entries move the cursor on but
// add no id.
void index_changes(DocState& state, ChangeSet& changes) {
    StepCursor& told = changes.indexed;
    std::vector<std::uint64_t> touched;
    for (; told.body_changes < changes.body_changes.size(); ++told.body_changes)
        if (const BodyChange& change = changes.body_changes[told.body_changes];
            change.kind == BodyChange::Kind::Inserted)
            touched.push_back(change.id);
    touched.insert(touched.end(),
                   changes.changed.begin() + static_cast<std::ptrdiff_t>(told.changed),
                   changes.changed.end());
    told.changed = changes.changed.size();
    for (; told.containers < changes.containers.size(); ++told.containers)
        if (const ContainerRef container = changes.containers[told.containers])
            touched.push_back(*container);
    // unique drops only neighbouring repeats, so the ids are sorted first: 7, 3, 7 becomes 3, 7.
    std::ranges::sort(touched);
    touched.erase(std::ranges::unique(touched).begin(), touched.end());
    // A block the step took out of the body is no longer there to index;
    // only a block the index has no place for may be one.
    const BlockIndex& index = state.index;
    std::erase_if(touched, [&](std::uint64_t id) {
        return !index.top.contains(id) && !index.owner.contains(id) && left_the_body(changes, id);
    });
    reindex_body(state, touched);
    // A step may change the other stories without naming a block in them;
    // they are gathered again for each question.
    if (changes.notes || changes.sections || changes.comments) state.index.other_stories.reset();
}

void note_story_changes(DocState& state, const ChangeSet& changes) {
    BlockIndex& index = state.index;
    if (!index.other_stories) return;
    if (changes.notes || changes.sections || changes.comments) {
        index.other_stories.reset();
        return;
    }
    // A nested block is looked up through its owner: if block 12 belongs to top-level block 5, the
    // story of 5 counts. An id the index does not know counts as outside the body.
    const auto in_body = [&](std::uint64_t id) {
        auto top = index.top.find(id);
        if (top == index.top.end())
            if (const auto owner = index.owner.find(id); owner != index.owner.end())
                top = index.top.find(owner->second);
        return top != index.top.end() && top->second.story == 0;
    };
    if (!std::ranges::all_of(changes.changed, in_body)) index.other_stories.reset();
}

void record_inserted_blocks(ChangeSet& changes, DocState& state, ContainerRef container,
                            std::size_t at, std::span<const std::uint64_t> inserted,
                            std::span<const std::uint64_t> removed) {
    changes.containers.push_back(container);
    if (!container) {
        note_body_change(state, at, removed, inserted);
        // Removals are recorded before insertions, so an id in both lists counts as still present
        // in left_the_body.
        for (const std::uint64_t id : removed)
            changes.body_changes.push_back({.kind = BodyChange::Kind::Removed, .id = id});
        for (const std::uint64_t id : inserted)
            changes.body_changes.push_back({.kind = BodyChange::Kind::Inserted, .id = id});
        return;
    }
    // A change inside a nested container is recorded against its top-level block, or against the
    // container itself if no owner is found.
    changes.mark_changed(top_level_owner(state, *container).value_or(*container));
}

} // namespace fennory::write
