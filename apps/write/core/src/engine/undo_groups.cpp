/*
 * Decides how edits share undo steps and keeps the size of each step. A command is first turned
 * into a key holding the place its edit ends at; recording then either grows the newest group, at
 * the back, or opens a new one, keeps the key, and trims the oldest groups to the limit.
 */
#include "fennory/write/engine.hpp"

#include <algorithm>
#include <fennory/text/utf8.hpp>

namespace fennory::write {

MergeKey undo_merge_key(const WriteCommand& command) {
    const WriteCommand* current = &command;
    bool direct = true;
    // A compound is keyed by its last member, followed down through
    // nested compounds; such a key never merges by itself.
    while (const auto* compound = std::get_if<Compound>(current)) {
        if (compound->commands.empty()) return {};
        current = &compound->commands.back();
        direct = false;
    }
    if (const auto* insert = std::get_if<InsertText>(current)) {
        if (insert->text.find('\n') != std::string::npos) return {};
        const auto typed = static_cast<std::uint32_t>(text::scalar_count(insert->text));
        // The offset is the one just after the typed text, counted in Unicode scalars and not
        // bytes: "ab" inserted at 5 gives 7.
        return {.key = {.kind = UndoMergeKey::Kind::Typing,
                        .offset = static_cast<std::uint32_t>(insert->offset + typed),
                        .block = insert->block},
                .direct = direct};
    }
    // A deletion is keyed by its start; an empty or reversed range falls through to the empty key.
    if (const auto* remove = std::get_if<DeleteText>(current); remove && remove->from < remove->to)
        return {.key = {.kind = UndoMergeKey::Kind::Deleting,
                        .offset = remove->from,
                        .block = remove->block},
                .direct = direct};
    return {};
}

void record_undo_group(UndoGroups& groups, const UndoMergeKey& key, bool merge,
                       std::uint64_t limit) {
    groups.redo_sizes.clear();
    if (merge && !groups.undo_sizes.empty())
        ++groups.undo_sizes.back();
    else
        groups.undo_sizes.push_back(1);
    groups.last_key = key;
    std::uint64_t total = 0;
    for (const std::uint64_t count : groups.undo_sizes)
        total += count;
    // The entries the stack dropped from its bottom come off the oldest
    // groups one for one.
    while (total > limit && !groups.undo_sizes.empty()) {
        // With groups {3, 2} and limit 4 the excess is 1, so the oldest group shrinks to 2; a
        // group no larger than the excess goes whole.
        const std::uint64_t excess = total - limit;
        const std::uint64_t first = groups.undo_sizes.front();
        const std::uint64_t cut = std::min(excess, first);
        if (excess >= first)
            groups.undo_sizes.erase(groups.undo_sizes.begin());
        else
            groups.undo_sizes.front() -= cut;
        total -= cut;
    }
}

} // namespace fennory::write
