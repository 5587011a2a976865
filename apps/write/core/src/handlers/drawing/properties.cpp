/*
 * Replaces a placed drawing with the given one, after checking size, preset, geometry and media.
 * The new value is assembled in a local copy: it takes over the old id and text, later boxes of a
 * chain are emptied, and members of groups and canvases get settled ids and text. Every refusal
 * comes before put_drawing_at, the single step that writes the drawing into the paragraph.
 */
#include "handlers/drawing/properties.hpp"

#include "handlers/drawing/drawing.hpp"
#include "handlers/drawing/geometry.hpp"
#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"

namespace fennory::write {
namespace {

using model::Drawing;
using model::DrawingKind;

bool is_container(DrawingKind kind) {
    return kind == DrawingKind::group || kind == DrawingKind::canvas;
}

// Text blocks as payloads that ask for their own ids.
std::vector<NewBlock> as_payloads(const model::BlockList& blocks) {
    std::vector<NewBlock> payloads;
    payloads.reserve(blocks.size());
    for (const model::Block& block : blocks)
        payloads.push_back(to_new_block(block));
    return payloads;
}

// Visitor for the members below the top drawing. It renews each member's id, rebuilds its text
// through build_text_body, and gives a text box without text one empty paragraph. An error does
// not stop the walk, so the caller must look at failure before it uses the members.
struct MemberSettling {
    IdAllocator& ids;
    model::Document& document;
    ChangeSet& changes;
    // The last failure; the walk goes on so every member is looked at.
    std::optional<EngineError> failure{};

    void operator()(Drawing& member) {
        if (auto id = renew_node_id(ids, document, member.id))
            member.id = *id;
        else
            failure = std::move(id.error());
        if (member.text) {
            auto blocks = build_text_body(ids, document, changes, as_payloads(member.text->blocks));
            if (blocks)
                member.text->blocks = std::move(*blocks);
            else
                failure = std::move(blocks.error());
        } else if (member.kind == DrawingKind::textBox) {
            auto id = take_fresh_id(document);
            if (!id) {
                failure = std::move(id.error());
                return;
            }
            member.text = model::DrawingText{};
            member.text->blocks.push_back(model::new_paragraph_block(*id, {}));
        }
    }
};

} // namespace

HandlerResult set_drawing_props(DocState& state, const SetDrawingProps& command,
                                ChangeSet& changes) {
    auto old = drawing_at(state, command.block, command.offset);
    if (!old) return refused(std::move(old.error()));
    const Drawing& given = *command.drawing;
    if (given.width <= 0 || given.height <= 0)
        return refused(invalid_command("drawing size must be positive"));
    if (given.width > max_drawing_size || given.height > max_drawing_size)
        return refused(invalid_command("drawing size out of range"));
    if (given.preset.empty()) return refused(invalid_command("missing preset"));
    if (auto known = check_preset(given.preset); !known) return refused(std::move(known.error()));
    for (const Drawing* member : model::collect_drawing_tree(given))
        if (member->customGeometry)
            if (auto checked = check_custom_geometry(*member->customGeometry); !checked)
                return refused(std::move(checked.error()));
    model::Document& document = state.document;
    if (auto missing = missing_drawing_media(document, given)) return refused(std::move(*missing));

    Drawing result = given;
    result.id = old->id;
    if (result.text && old->text) {
        // The placed text wins over the given blocks, while the given body settings stay. Moving
        // is possible because old is a copy, so a later refusal does not touch the document. Given
        // text is built only where the drawing had none.
        result.text->blocks = std::move(old->text->blocks);
    } else if (result.text) {
        IdAllocator fresh = new_id_allocator(state, changes, {});
        auto blocks = build_text_body(fresh, document, changes, as_payloads(result.text->blocks));
        if (!blocks) return refused(std::move(blocks.error()));
        result.text->blocks = std::move(*blocks);
    }
    // This must stay before the chain step below, which reads result.text without a test and
    // relies on a text box having one.
    if (result.kind == DrawingKind::textBox && !result.text)
        return refused(invalid_command("a text box keeps its text"));
    // A shape may become a text box, but a group may not become a canvas, nor a shape a group, as
    // either side being a container is enough to refuse a change of kind.
    if (result.kind != old->kind && (is_container(result.kind) || is_container(old->kind)))
        return refused(invalid_command("a group or canvas stays one"));
    if (result.kind == DrawingKind::group && result.children.empty())
        return refused(invalid_command("a group needs members"));
    // The box with seq 0 is the first of its chain and keeps its text; any other seq marks a later
    // box.
    const bool continuation = result.chain && result.chain->seq != 0;
    if (continuation && result.kind != DrawingKind::textBox)
        return refused(invalid_command("only text boxes are linked"));

    if (continuation) {
        // A later box of a chain shows the flow of the first; it holds no text.
        model::BlockList& blocks = result.text->blocks;
        // A body that is already one empty paragraph is left alone, so that paragraph keeps its
        // properties and is not marked changed.
        const bool empty = blocks.size() == 1 &&
                           std::holds_alternative<model::Paragraph>(blocks[0]) &&
                           std::get<model::Paragraph>(blocks[0]).inlines.empty();
        if (!empty) {
            // The first paragraph's id is reused for the empty one. Blocks of a table 4, a
            // paragraph 5 and a paragraph 6 become one empty paragraph 5. The id is copied out
            // before clear() destroys the paragraph it came from.
            std::optional<std::uint64_t> kept;
            for (const model::Block& block : blocks)
                if (const auto* paragraph = std::get_if<model::Paragraph>(&block)) {
                    kept = paragraph->id;
                    break;
                }
            if (!kept) {
                auto id = take_fresh_id(document);
                if (!id) return refused(std::move(id.error()));
                kept = *id;
            }
            blocks.clear();
            blocks.push_back(model::new_paragraph_block(*kept, {}));
            changes.mark_changed(*kept);
        }
    }

    // The old members are still in the document, so their ids are passed as freed; members that
    // the given drawing keeps can then hold on to them.
    std::vector<std::uint64_t> freed;
    for (const Drawing& member : old->children) {
        const std::vector<std::uint64_t> ids = collect_drawing_node_ids(member);
        freed.insert(freed.end(), ids.begin(), ids.end());
    }
    IdAllocator member_ids = new_id_allocator(state, changes, freed);
    MemberSettling settling{.ids = member_ids, .document = document, .changes = changes};
    // Only the children are walked, because the top drawing already has its id and text from the
    // steps above.
    for (Drawing& member : result.children)
        model::visit_drawing_tree(member, settling);
    if (settling.failure) return refused(std::move(*settling.failure));
    return put_drawing_at(state, command.block, command.offset, std::move(result), changes);
}

} // namespace fennory::write
