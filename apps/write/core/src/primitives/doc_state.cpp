#include "fennory/write/doc_state.hpp"

#include "engine/list_labels.hpp"
#include "primitives/block_tree.hpp"

#include <string>
#include <unordered_set>

namespace fennory::write {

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
    std::unordered_set<std::uint64_t> seen;
    std::vector<std::uint64_t> ids;
    for (const auto& story : model::stories(document))
        for (const auto& block : story) {
            ids.clear();
            push_block_ids(block, ids);
            for (const std::uint64_t id : ids)
                if (!seen.insert(id).second)
                    return std::unexpected(EngineError{EngineError::InvalidDocument{
                        "node id " + std::to_string(id) + " is used twice"}});
        }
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
