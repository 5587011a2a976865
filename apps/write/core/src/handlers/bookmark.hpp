#pragma once

// Bookmarks and the cross references that point at bookmarked places.
//
// Rules of this area:
// - A bookmark is a start mark (name and id) and an end mark (id) among the
//   inlines of paragraphs of one story: each story is a part of its own in
//   a file, so marks split across stories could not be written paired.
//   Names are compared ignoring ASCII case; adding a name that exists moves
//   that bookmark.
// - Marks are found and removed wherever a bookmark can be read: every
//   story, table cells and the text boxes of drawings, so that no stale mark
//   survives a move or a deletion.
// - Every command here is undone by restoreInlines of the whole paragraphs
//   it touched, saved before the change.

#include "handlers/handler.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fennory::write {

// 1 to 40 characters: a letter or "_" first, then letters, digits or "_"
// (Unicode Alphabetic; numbers of the categories Nd, Nl and No).
bool is_valid_bookmark_name(std::string_view name);

// The inlines of each named paragraph once, in the order of first mention;
// unknown block or "block {} is not a paragraph".
[[nodiscard]] std::expected<std::vector<SavedInlines>, EngineError>
save_paragraph_inlines(DocState& state, std::span<const std::uint64_t> ids);

// Removes both marks of the bookmark from every paragraph of the blocks
// (cells and text boxes included).
void remove_bookmark_marks(model::BlockList& blocks, std::uint32_t id);

// The first result for (block, offset) that has a text; the entries before
// it are passed over.
std::optional<model::FieldResult> find_keyed_text(std::vector<model::FieldResult> entries,
                                                  std::uint64_t block, std::uint64_t offset);

HandlerResult add_bookmark(DocState& state, const AddBookmark& command, ChangeSet& changes);
// "no bookmark {}" when no bookmark has the name.
HandlerResult delete_bookmark(DocState& state, const DeleteBookmark& command, ChangeSet& changes);
HandlerResult insert_cross_reference(DocState& state, const InsertCrossReference& command,
                                     ChangeSet& changes);

} // namespace fennory::write
