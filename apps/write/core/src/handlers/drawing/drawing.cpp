/*
 * Inserts shapes, text boxes and canvases into paragraphs, and replaces or removes the text of a
 * placed drawing. A change to a placed drawing runs from drawing_at, which hands out a copy,
 * through build_text_body to put_drawing_at, so the paragraph is written only in the last step and
 * a refusal before it leaves the placed drawing as it was. insert_drawing makes its own splice,
 * and its inverse deletes the one position it filled.
 */
#include "handlers/drawing/drawing.hpp"

#include "handlers/drawing/geometry.hpp"
#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <string>

namespace fennory::write {
namespace {

// Serves new shapes and drawings that get text for the first time. A body that already exists
// keeps its own alignment, because set_drawing_text then replaces only its blocks.
model::DrawingText centered_body() {
    model::DrawingText body;
    body.verticalAlign = model::VAlignPos::center;
    return body;
}

} // namespace

// The range check accepts the end of the paragraph, where nothing stands, so the length is tested
// again. In a paragraph of length 5, offset 5 passes the first check and ends in "no drawing at
// 5", while offset 6 gets the offset error.
std::expected<model::Drawing, EngineError> drawing_at(DocState& state, std::uint64_t block,
                                                      std::uint32_t offset) {
    auto paragraph = check_text_range(state, block, offset, offset);
    if (!paragraph) return std::unexpected(std::move(paragraph.error()));
    if (offset < model::paragraph_length(**paragraph)) {
        // The end is computed in 64 bits so that the largest offset cannot wrap to 0. As the
        // offset lies before the end, the copied range covers one position and front() has an
        // element.
        std::vector<model::Inline> found =
            copy_inline_range(**paragraph, offset, std::uint64_t{offset} + 1);
        if (auto* boxed = std::get_if<model::Box<model::Drawing>>(&found.front());
            boxed && boxed->get())
            return std::move(**boxed);
    }
    return std::unexpected(invalid_command("no drawing at " + std::to_string(offset) +
                                           " in block " + std::to_string(block)));
}

// Replaces the position whatever it holds, so callers first make sure with drawing_at that a
// drawing stands there.
HandlerResult put_drawing_at(DocState& state, std::uint64_t block, std::uint32_t offset,
                             model::Drawing drawing, ChangeSet& changes) {
    std::vector<model::Inline> replacement;
    replacement.emplace_back(model::Box<model::Drawing>(std::move(drawing)));
    return replace_inline_range(state, block, offset, offset + 1, std::move(replacement), false,
                                changes);
}

std::expected<model::BlockList, EngineError> build_text_body(IdAllocator& ids,
                                                             model::Document& document,
                                                             ChangeSet& changes,
                                                             std::span<const NewBlock> blocks) {
    auto built = build_blocks(ids, document, changes, blocks);
    if (!built) return built;
    for (model::Block& block : *built)
        visit_block_drawings(block);
    // The empty test must come first, since back() needs an element. A list of a paragraph and a
    // table becomes three blocks, and an empty list becomes one empty paragraph.
    if (built->empty() || !std::holds_alternative<model::Paragraph>(built->back())) {
        auto id = take_fresh_id(document);
        if (!id) return std::unexpected(std::move(id.error()));
        built->push_back(model::new_paragraph_block(*id, {}));
    }
    return built;
}

HandlerResult insert_drawing(DocState& state, const InsertDrawing& command, ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.offset, command.offset);
    if (!paragraph) return refused(std::move(paragraph.error()));
    model::Document& document = state.document;
    if (model::find_drawing_anchor(document, command.block))
        return refused(invalid_command("drawings cannot be placed inside a text box"));
    if (command.width < 1 || command.width > max_drawing_size || command.height < 1 ||
        command.height > max_drawing_size)
        return refused(invalid_command("drawing size out of range"));
    // Checked for every kind, so a text box or canvas with an unknown preset is refused too,
    // though neither is built from it.
    if (auto known = check_preset(command.preset); !known) return refused(std::move(known.error()));
    auto id = take_fresh_id(document);
    if (!id) return refused(std::move(id.error()));
    auto text_id = take_fresh_id(document);
    if (!text_id) return refused(std::move(text_id.error()));
    model::Drawing drawing;
    switch (command.kind) {
    case model::DrawingKind::shape:
        drawing = model::new_shape_drawing(*id, command.preset, command.width, command.height);
        drawing.text = centered_body();
        break;
    case model::DrawingKind::textBox:
        drawing = model::new_text_box_drawing(*id, command.width, command.height, {});
        break;
    case model::DrawingKind::canvas:
        drawing = model::new_canvas_drawing(*id, command.width, command.height, {});
        break;
    case model::DrawingKind::group:
    case model::DrawingKind::picture:
        return refused(invalid_command("groups are made from existing drawings"));
    }
    // A text box is made with an empty block list, so this paragraph is its first. A command
    // without text still gets the paragraph, with nothing in it.
    if (drawing.text)
        drawing.text->blocks.push_back(
            model::new_paragraph_block(*text_id, command.text.value_or(std::string{})));
    drawing.anchor = command.anchor;
    // The range was checked above and nothing since touched the paragraph.
    auto target = check_text_range(state, command.block, command.offset, command.offset);
    // From and to are equal, so the splice removes nothing and what follows moves on by one
    // position.
    splice_inlines(**target, command.offset, command.offset,
                   {model::Box<model::Drawing>(std::move(drawing))});
    changes.mark_changed(command.block);
    // An insertion at offset 7 is undone by deleting from 7 to 8. The sum is made in 64 bits
    // before it is capped.
    return DeleteText{.block = command.block,
                      .from = command.offset,
                      .to = cap_offset(std::uint64_t{command.offset} + 1)};
}

HandlerResult set_drawing_text(DocState& state, const SetDrawingText& command, ChangeSet& changes) {
    auto drawing = drawing_at(state, command.block, command.offset);
    if (!drawing) return refused(std::move(drawing.error()));
    if (command.blocks) {
        // The old text blocks are still in the document while the new ones are built, so their ids
        // are given to the allocator as freed and the new blocks may take them again.
        std::vector<std::uint64_t> freed;
        for (const model::Block& block : drawing_text_blocks(*drawing))
            push_block_ids(block, freed);
        IdAllocator ids = new_id_allocator(state, changes, freed);
        auto blocks = build_text_body(ids, state.document, changes, *command.blocks);
        if (!blocks) return refused(std::move(blocks.error()));
        if (!drawing->text) drawing->text = centered_body();
        drawing->text->blocks = std::move(*blocks);
    } else {
        // A command without blocks removes the whole body, settings included, which a text box
        // must not lose.
        if (drawing->kind == model::DrawingKind::textBox)
            return refused(invalid_command("a text box keeps its text"));
        drawing->text.reset();
    }
    return put_drawing_at(state, command.block, command.offset, std::move(*drawing), changes);
}

} // namespace fennory::write
