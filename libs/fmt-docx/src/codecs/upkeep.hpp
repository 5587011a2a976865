#pragma once

// Small operations on lists and names their callers own: note references
// renumbered after their notes, comments pruned with their thread, and a
// part-name hash that agrees with the ASCII case-insensitive equality of
// part names.

#include <cstddef>
#include <cstdint>
#include <fennory/model.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fennory::docx {

struct NoteKey {
    model::NoteKind kind = model::NoteKind::foot;
    std::uint32_t id = 0;
    bool operator==(const NoteKey&) const = default;
};

struct NoteKeyHash {
    std::size_t operator()(const NoteKey& key) const {
        return std::hash<std::uint64_t>{}((std::uint64_t{key.id} << 1) |
                                          (key.kind == model::NoteKind::end ? 1u : 0u));
    }
};

using NoteIdMap = std::unordered_map<NoteKey, std::uint32_t, NoteKeyHash>;

// References found in the map take their new id; the others are removed
// and raise `changed` (which is never cleared).
void remap_note_reference_ids(std::vector<model::Inline>& inlines, const NoteIdMap& map,
                              bool& changed);

// Removes every comment whose thread (its parent, else itself) is listed.
void prune_comments_by_thread(std::vector<model::Comment>& comments,
                              const std::unordered_set<std::uint32_t>& threads);

// Feeds the name byte by byte, ASCII capitals folded, then 0xFF.
template <class Hasher>
void part_name_hash(std::string_view name, Hasher& hasher) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        hasher(static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
    }
    hasher(static_cast<unsigned char>(0xFF));
}

} // namespace fennory::docx
