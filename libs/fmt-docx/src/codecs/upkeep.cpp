/*
 * Edits the caller's lists in place: note references take new ids or drop out through a map, and
 * comments go when their thread is listed.
 */
#include "codecs/upkeep.hpp"

#include <algorithm>

namespace fennory::docx {

void remap_note_reference_ids(std::vector<model::Inline>& inlines, const NoteIdMap& map,
                              bool& changed) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < inlines.size(); ++i) {
        if (auto* reference = std::get_if<model::NoteRef>(&inlines[i])) {
            const auto found = map.find({.kind = reference->kind, .id = reference->id});
            if (found == map.end()) {
                changed = true;
                continue;
            }
            reference->id = found->second;
        }
        // The guard keeps an element that has not shifted from being moved onto itself.
        if (kept != i) inlines[kept] = std::move(inlines[i]);
        ++kept;
    }
    inlines.erase(inlines.begin() + static_cast<std::ptrdiff_t>(kept), inlines.end());
}

void prune_comments_by_thread(std::vector<model::Comment>& comments,
                              const std::unordered_set<std::uint32_t>& threads) {
    if (threads.empty()) return;
    // With 4 listed, comment 4 and a reply whose parent is 4 both go.
    std::erase_if(comments, [&](const model::Comment& comment) {
        return threads.contains(comment.parent.value_or(comment.id));
    });
}

} // namespace fennory::docx
