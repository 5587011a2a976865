#include "fennory/write/doc_state.hpp"

#include "engine/list_labels.hpp"
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

namespace fennory::write {
namespace {

// The first node id of the walk that an earlier node has too. Sorted,
// repeats stand side by side: a set of every id would cost an allocation
// per node, and its nodes, freed at once, leave the heap for the first
// keystroke to sort out.
std::optional<std::uint64_t> first_repeated_id(const model::Document& document) {
    std::vector<std::uint64_t> ids = document_node_ids(document);
    std::ranges::sort(ids);
    if (std::ranges::adjacent_find(ids) == ids.end()) return std::nullopt;
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t id : document_node_ids(document))
        if (!seen.insert(id).second) return id;
    return std::nullopt;
}

// Media whose content type a save could not write into the package is given
// the type a read of a package would give it, so the document stays
// saveable; the bytes and ids stay as they are.
void mend_media_content_types(core::MediaStore& media) {
    const std::vector<core::MediaId> ids = core::sorted_media_ids(media);
    if (std::ranges::all_of(ids, [&](core::MediaId id) {
            return core::is_plain_content_type(core::media_get(media, id)->contentType);
        }))
        return;
    std::vector<core::MediaEntry> entries;
    entries.reserve(ids.size());
    for (const core::MediaId id : ids) {
        const core::MediaContent& content = *core::media_get(media, id);
        entries.push_back({.id = id,
                           .contentType = core::plain_content_type(content.contentType),
                           .data = content.data});
    }
    media = core::media_store_from_entries(std::move(entries));
}

} // namespace

DocState new_doc_state() {
    return DocState{.document = model::new_document(),
                    .undo_groups = {},
                    .file_name = std::nullopt,
                    .user = std::nullopt,
                    .list_labels = {},
                    .list_members = {},
                    .list_of = {},
                    .index = {},
                    .anchors_repaired = false};
}

std::expected<DocState, EngineError> load_doc_state(model::Document document) {
    if (const auto id = first_repeated_id(document))
        return std::unexpected(EngineError{
            EngineError::InvalidDocument{"node id " + std::to_string(*id) + " is used twice"}});
    mend_media_content_types(document.media);
    model::finish_document(document);
    DocState state = new_doc_state();
    state.document = std::move(document);
    label_lists(state);
    // Settling repaired every mark, and the index is built while the
    // document is being opened anyway: the first keystroke then costs what
    // every later one does.
    state.anchors_repaired = true;
    rebuild_index(state);
    return state;
}

} // namespace fennory::write
