#pragma once

// The frame every handler is written in. A handler takes the state, the
// payload and the change set and returns the inverse command or an engine
// error. Beside that shape: turning the page's new blocks into model
// blocks under the id rules, turning removed blocks back into that form
// for an inverse, undoing a style sheet that a command grew, and the
// lookups and small maps many handlers need.
//
// Rules of this area:
// - Handlers, and everything here, check before they change: a builder
//   that fails has touched nothing but the id counter (ids taken are never
//   given back). The apply pipeline puts back its snapshot when a handler
//   fails all the same.
// - Ids are assigned depth first in document order (a table, its first
//   row, that row's cells each before its contents, the next row, ...), so
//   the page can predict which temporary id became which.
// - New blocks from the page are outside input: pictures must name media
//   the store holds and nesting is bounded, as for any loaded document.

#include "engine/change_set.hpp"
#include "fennory/write/engine_error.hpp"
#include "fennory/write/write_command.hpp"
#include "primitives/ids.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fennory::write {

using HandlerResult = std::expected<WriteCommand, EngineError>;

// A refusal, for a handler's result or any other result that fails with an
// engine error.
inline std::unexpected<EngineError> refused(EngineError error) {
    return std::unexpected(std::move(error));
}

// One block from its payload: ids through the allocator, drawings renewed
// where their ids clash, cells ending in a paragraph, table of contents
// levels brought into 1 <= from <= to <= 9.
[[nodiscard]] std::expected<model::Block, EngineError>
build_block(IdAllocator& ids, model::Document& document, ChangeSet& changes, const NewBlock& block);
// The blocks in order; the first failure drops everything built so far.
[[nodiscard]] std::expected<model::BlockList, EngineError>
build_blocks(IdAllocator& ids, model::Document& document, ChangeSet& changes,
             std::span<const NewBlock> blocks);

// A node's id kept when it is set, free (neither in use nor handed out) and
// below max_kept_id, else a fresh one; either way it counts as handed out.
[[nodiscard]] std::expected<std::uint64_t, EngineError>
renew_node_id(IdAllocator& ids, model::Document& document, std::uint64_t id);

// Media of a type the package's content types cannot declare could never
// be saved, so the commands that store media refuse it.
[[nodiscard]] std::expected<void, EngineError> check_content_type(std::string_view content_type);

// A comment's text reaches the page only with the comments part: a handler
// that may have changed some (the field commands walk every story) sets the
// comments flag when a block it marked changed lies in a comment.
void flag_changed_comment_text(const model::Document& document, ChangeSet& changes);

// Unknown media for the first picture of the tree the store lacks.
std::optional<EngineError> missing_drawing_media(const model::Document& document,
                                                 const model::Drawing& drawing);

// Gives the blocks of a copied or re-inserted text box ids no other node
// has: an id that is 0, in use or handed out already is replaced by a fresh
// one, any other is kept (the counter rises above it). Drawings are removed
// from their paragraphs, since a text box holds none.
void dedupe_node_ids(IdAllocator& ids, model::Document& document, model::BlockList& blocks);

// Removed blocks in payload form, ids and content kept, list labels dropped.
NewBlock to_new_block(model::Block block);
std::vector<NewBlock> collect_removed_blocks(model::BlockList blocks);

// The inverse as it is when the style sheet equals the snapshot; otherwise
// [inverse, restoreStyles(snapshot)] and the styles flag set.
WriteCommand add_styles_restore(const model::Document& document, WriteCommand inverse,
                                model::StyleSheet snapshot, ChangeSet& changes);

// Adds a table style of the built-in catalogue with the table styles it is
// based on, each only where the sheet lacks it; unknown paragraph style
// when nothing was added. Callers ask only after finding the style missing.
[[nodiscard]] std::expected<void, EngineError> ensure_style_chain(model::Document& document,
                                                                  std::string_view id);

// The inverse of several steps made in order: their inverses, last first.
WriteCommand reversed_compound(std::vector<WriteCommand> inverses);

// Copies of the paragraphs, in order; an id of no paragraph gives unknown
// block or "block {} is not a paragraph".
[[nodiscard]] std::expected<std::vector<model::Paragraph>, EngineError>
clone_paragraphs_by_id(DocState& state, std::span<const std::uint64_t> ids);

struct SavedInlines {
    std::uint64_t paragraph = 0;
    std::vector<model::Inline> inlines{};
};
// One entry per id, in order (an id given twice is copied twice).
[[nodiscard]] std::expected<std::vector<SavedInlines>, EngineError>
snapshot_paragraph_inlines(DocState& state, std::span<const std::uint64_t> ids);

// `requested` padded with absent entries to a + b ids; any length but 0, a
// and a + b is refused ("expected 0, {} or {} new ids, got {}").
[[nodiscard]] std::expected<std::vector<std::optional<std::int64_t>>, EngineError>
check_new_id_count(std::span<const std::int64_t> requested, std::size_t a, std::size_t b);

// Maps from the page's pairs; a later entry for an id wins.
std::unordered_map<std::uint64_t, std::uint8_t>
build_level_map(std::span<const std::pair<std::uint64_t, std::uint8_t>> pairs);
std::unordered_map<std::uint64_t, std::uint32_t>
build_page_map(std::span<const std::pair<std::uint64_t, std::uint32_t>> pairs);

// The ids in the set, in list order; all of them when the set is empty.
std::vector<std::uint64_t> filter_ids_by_set(std::span<const std::uint64_t> ids,
                                             const std::unordered_set<std::uint64_t>& set);
// The tables of contents among the blocks (not descended into), only those
// in the set when one is given.
std::vector<std::uint64_t> collect_toc_ids(const model::BlockList& blocks,
                                           const std::unordered_set<std::uint64_t>* only);
// Each drawing of the tree, then the node ids of its text box.
std::vector<std::uint64_t> collect_drawing_node_ids(const model::Drawing& drawing);
// The paragraphs holding a reference to the note, each once.
std::vector<std::uint64_t> note_reference_paragraphs(const model::BlockList& blocks,
                                                     std::uint32_t note);
// The comments without a parent, in list order; only resolved ones when asked.
std::vector<std::uint32_t> root_comment_ids(std::span<const model::Comment> comments,
                                            bool resolved_only);

} // namespace fennory::write
