#pragma once

// Shapes, text boxes and canvases placed at an offset of a paragraph, and
// the text body of a drawing. A drawing is one offset position; handlers
// that change one read a copy at (paragraph, offset) and write it back
// whole, so the inverse is a restoreInlines holding the drawing as it was,
// text body and members included. A text body never holds drawings.

#include "handlers/handler.hpp"
#include "primitives/ids.hpp"

#include <expected>

namespace fennory::write {

// Drawings are at most 20 inches on a side.
inline constexpr std::int64_t max_drawing_size = 18288000;

HandlerResult insert_drawing(DocState& state, const InsertDrawing& command, ChangeSet& changes);
HandlerResult set_drawing_text(DocState& state, const SetDrawingText& command, ChangeSet& changes);

// A copy of the drawing at the offset: the paragraph's errors, the offset
// error past the end, or "no drawing at {} in block {}".
[[nodiscard]] std::expected<model::Drawing, EngineError>
drawing_at(DocState& state, std::uint64_t block, std::uint32_t offset);
// Writes the drawing back over the one position; the inverse restores it.
HandlerResult put_drawing_at(DocState& state, std::uint64_t block, std::uint32_t offset,
                             model::Drawing drawing, ChangeSet& changes);

// Blocks of a text body built from payloads with the allocator: drawings
// removed, and a paragraph appended where the list does not end in one.
[[nodiscard]] std::expected<model::BlockList, EngineError>
build_text_body(IdAllocator& ids, model::Document& document, ChangeSet& changes,
                std::span<const NewBlock> blocks);

} // namespace fennory::write
