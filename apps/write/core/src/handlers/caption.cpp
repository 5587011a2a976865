/*
 * Inserts a paragraph with a label, a sequence field and optional text next to an anchor block,
 * then renumbers the sequence fields of the document. The label and text are checked and the
 * anchor located before anything changes; from the moment the style sheet may be altered, a
 * refusal goes through one lambda that puts the old sheet back. Renumbering runs after the
 * insertion, so the new field counts. Undo combines the old field texts, the deletion of the new
 * paragraph and the old styles.
 */
#include "handlers/caption.hpp"

#include "handlers/field/field.hpp"
#include "handlers/handler.hpp"
#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "primitives/inline_range.hpp"

#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <string>
#include <utility>

namespace fennory::write {
namespace {

constexpr std::string_view caption_style = "Caption";

// The label with each white-space character made "_", as a field
// identifier holds no spaces.
std::string sequence_identifier(std::string_view label) {
    // Decoding goes character by character, so white space of several bytes becomes a single "_",
    // while two spaces in a row become two. "Figure A" gives "Figure_A".
    std::string identifier;
    identifier.reserve(label.size());
    const auto* p = reinterpret_cast<const unsigned char*>(label.data());
    const auto* const end = p + label.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = text::decode_utf8(p, end, c);
        // A length of 0 means the bytes do not decode. The byte is copied as it is and passed
        // over, so the loop still moves on.
        if (length == 0) {
            identifier.push_back(static_cast<char>(*p++));
            continue;
        }
        if (text::is_white_space(c))
            identifier.push_back('_');
        else
            identifier.append(reinterpret_cast<const char*>(p), length);
        p += length;
    }
    return identifier;
}

model::Run plain_run(std::string text) {
    return model::Run{
        .props = {}, .text = std::move(text), .style = std::nullopt, .link = std::nullopt};
}

// False also when the paragraph or the field is not found at the result's place. The offset has to
// fit the document as it stands, so this is asked before the results are applied.
bool is_sequence_field(model::Document& document, const model::FieldResult& result) {
    model::Paragraph* paragraph = model::find_paragraph_mut(document, result.block);
    if (!paragraph) return false;
    auto field = field_at(*paragraph, result.offset);
    return field && std::holds_alternative<model::field::Seq>((*field)->kind);
}

} // namespace

HandlerResult insert_caption(DocState& state, const InsertCaption& command, ChangeSet& changes) {
    const std::string_view label = text::trim_white_space(command.label);
    if (label.empty()) return refused(invalid_command("a caption needs a label"));
    if (command.text.find_first_of("\r\n") != std::string::npos)
        return refused(invalid_command("text must not contain line feeds"));
    const auto location = locate_block(state, command.anchor);
    if (!location) return refused(unknown_block(command.anchor));

    model::Document& document = state.document;
    // Cloned before the caption style can be added: both a refusal and the undo need the sheet as
    // it was.
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    ensure_builtin_style(document, caption_style);
    // Moves the saved sheet away, so it can serve only once: each use must return at once.
    const auto fail = [&](EngineError error) {
        document.styles = std::move(old_styles);
        return refused(std::move(error));
    };
    IdAllocator ids = new_id_allocator(state, changes, {});
    auto id = assign_node_id(ids, document, changes, command.newId);
    if (!id) return fail(std::move(id.error()));

    model::Paragraph caption{.id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt};
    // The style is named only when the sheet really has it, so the caption never refers to a
    // missing style.
    if (model::find_style(document.styles, caption_style))
        caption.props.style = std::string(caption_style);
    caption.inlines.push_back(plain_run(std::string(label) + " "));
    // The cached "1" only fills the field until the refresh below works out its number.
    caption.inlines.push_back(model::Field{
        .kind = model::field::Seq{.identifier = sequence_identifier(label),
                                  .format = std::nullopt,
                                  .reset = std::nullopt,
                                  .current = false,
                                  .hidden = false,
                                  .headingReset = std::nullopt},
        .cached = "1",
        .props = {},
        .locked = false,
    });
    if (!command.text.empty()) caption.inlines.push_back(plain_run(command.text));

    model::BlockList* blocks = container_blocks_mut(state, location->container);
    // The error names the container when the anchor lies in one, otherwise the anchor itself.
    if (!blocks || location->index > blocks->size())
        return fail(unknown_block(location->container.value_or(command.anchor)));
    // With the anchor at index 2, "below" inserts at 3 and "above" at 2, which pushes the anchor
    // down. The cap keeps the position within the list.
    const std::size_t at = std::min(location->index + (command.below ? 1 : 0), blocks->size());
    blocks->insert(blocks->begin() + static_cast<std::ptrdiff_t>(at), std::move(caption));
    const std::uint64_t inserted[] = {*id};
    record_inserted_blocks(changes, state, location->container, at, inserted, {});

    // The refresh covers fields of other kinds too; their results are dropped, so a caption
    // changes no other field and undo has only sequence numbers to put back.
    std::vector<model::FieldResult> results = model::refresh_fields(document, {});
    std::erase_if(results, [&](const model::FieldResult& result) {
        return !is_sequence_field(document, result);
    });
    UpdateFields restore;
    // Applying hands back the replaced texts. Put between captions 1 and 2, a new one gets 2 and
    // the later one becomes 3; undo then holds "2" for the later one. The new paragraph is
    // skipped, as undo deletes it.
    for (model::FieldResult& old : model::apply_field_results(document, results)) {
        if (old.block == *id) continue;
        changes.mark_changed(old.block);
        restore.values.emplace_back(old.block, cap_offset(old.offset), std::move(old.text));
    }
    Compound inverse;
    inverse.commands.push_back(std::move(restore));
    inverse.commands.push_back(DeleteBlocks{.ids = {*id}});
    return add_styles_restore(document, std::move(inverse), std::move(old_styles), changes);
}

} // namespace fennory::write
