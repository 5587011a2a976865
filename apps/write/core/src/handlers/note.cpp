/*
 * Keeps the document's note list and the references to it in the text in step while notes are
 * added, deleted, rewritten or converted. Each handler copies the note list before changing it,
 * and once notes have changed that copy goes into the inverse as RestoreNotes. Where text changed
 * too, the commands for the paragraphs come before it in a Compound. Handlers that may add note
 * styles also save the style sheet first and pass it to add_styles_restore.
 */
#include "handlers/note.hpp"

#include "handlers/comment.hpp"
#include "handlers/handler.hpp"
#include "handlers/section.hpp"
#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;
using model::Inline;
using model::Paragraph;

EngineError unknown_note(std::uint32_t id) {
    return invalid_command("unknown note " + std::to_string(id));
}

bool is_reference_to(const Inline& item, std::uint32_t note) {
    const auto* ref = std::get_if<model::NoteRef>(&item);
    return ref && ref->id == note;
}

// Every paragraph holding a note reference, story by story, cells and
// text boxes included: converting changes the kind of each reference.
std::vector<SavedInlines> paragraphs_with_references(const model::Document& document) {
    // Each entry copies the paragraph's whole inline list, not just its references, so the copy
    // has to be made before any reference is altered.
    std::vector<SavedInlines> saved;
    for (const auto& story : model::stories(document)) {
        model::BlockCursor<const Block> cursor(story, model::TextBoxes::enter);
        while (const Block* block = cursor.next())
            if (const auto* paragraph = std::get_if<Paragraph>(block))
                if (std::ranges::any_of(paragraph->inlines, [](const Inline& item) {
                        return std::holds_alternative<model::NoteRef>(item);
                    }))
                    saved.push_back({.paragraph = paragraph->id, .inlines = paragraph->inlines});
    }
    return saved;
}

} // namespace

HandlerResult insert_footnote(DocState& state, const InsertFootnote& command, ChangeSet& changes) {
    // The text becomes a single paragraph, so a line break inside it has no place to go.
    if (command.text.find_first_of("\r\n") != std::string::npos)
        return refused(invalid_command("note text must not contain line feeds"));
    // An empty range, from the offset to itself, checks the position without requiring any text
    // there.
    if (auto checked = check_text_range(state, command.block, command.offset, command.offset);
        !checked)
        return refused(std::move(checked.error()));
    // Outside the body locate_block finds the text boxes of other stories too.
    const auto place = find_top_place(state, command.block);
    if (!place || place->ordinal != 0 || !locate_block(state, command.block))
        return refused(invalid_command("notes can only be referenced from the body"));
    model::Document& document = state.document;
    const auto id = model::next_note_id(document);
    if (!id) return refused(invalid_command("no note ids left"));

    std::vector<model::Note> old_notes = document.notes;
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    // This may already add styles to the sheet, so it has to follow the copy above.
    const std::string style = ensure_note_styles(document, command.kind == model::NoteKind::end);
    auto paragraph_id = take_fresh_id(document);
    if (!paragraph_id) {
        // The style sheet may have changed by now, so this refusal puts the saved one back. Notes
        // and text are still untouched.
        document.styles = std::move(old_styles);
        return refused(std::move(paragraph_id.error()));
    }
    // The stored text starts with one space: "abc" becomes " abc", and an empty text leaves a
    // paragraph holding just the space.
    Block paragraph = model::new_paragraph_block(*paragraph_id, " " + command.text);
    std::get<Paragraph>(paragraph).props.style = style;
    document.notes.push_back(
        model::Note{.id = *id, .kind = command.kind, .blocks = {std::move(paragraph)}});
    // An empty range means nothing is overwritten. The lookup is dereferenced on the strength of
    // the range check at the top.
    splice_inlines(*find_paragraph(state, command.block), command.offset, command.offset,
                   {model::NoteRef{.id = *id, .kind = command.kind, .props = {}}});
    changes.mark_changed(command.block);
    changes.notes = true;

    Compound inverse;
    // A reference takes up one position in the text, so one inserted at offset 5 is undone by
    // deleting from 5 to 6.
    inverse.commands.push_back(DeleteText{.block = command.block,
                                          .from = command.offset,
                                          .to = cap_offset(std::uint64_t{command.offset} + 1)});
    inverse.commands.push_back(RestoreNotes{.notes = std::move(old_notes)});
    return add_styles_restore(document, std::move(inverse), std::move(old_styles), changes);
}

HandlerResult delete_footnote(DocState& state, const DeleteFootnote& command, ChangeSet& changes) {
    model::Document& document = state.document;
    if (!model::find_note(document, command.id)) return refused(unknown_note(command.id));
    std::vector<model::Note> old_notes = document.notes;
    Compound inverse;
    // A paragraph may refer to the note several times; all its references go in one pass and yield
    // one restore command.
    for (const std::uint64_t id : note_reference_paragraphs(document.body, command.id)) {
        Paragraph* paragraph = find_paragraph(state, id);
        if (!paragraph) continue;
        std::vector<Inline> old = paragraph->inlines;
        std::erase_if(paragraph->inlines,
                      [&](const Inline& item) { return is_reference_to(item, command.id); });
        changes.mark_changed(id);
        // The end is measured after the erase because the undo replaces the shortened text. A
        // paragraph of length 10 with two references to the note now has length 8, so the range is
        // 0 to 8 and the old inlines bring back all 10.
        inverse.commands.push_back(RestoreInlines{
            .block = id,
            .from = 0,
            .to = cap_offset(model::paragraph_length(*paragraph)),
            .inlines = std::move(old),
        });
    }
    std::erase_if(document.notes, [&](const model::Note& note) { return note.id == command.id; });
    changes.notes = true;
    // Added even when no paragraph referred to the note, in which case it is the whole inverse.
    inverse.commands.push_back(RestoreNotes{.notes = std::move(old_notes)});
    return inverse;
}

HandlerResult replace_note(DocState& state, const ReplaceNote& command, ChangeSet& changes) {
    model::Document& document = state.document;
    const auto at = std::ranges::find(document.notes, command.id, &model::Note::id);
    if (at == document.notes.end()) return refused(unknown_note(command.id));
    // Unlike the iterator, an index does not dangle if the note list is reallocated before the new
    // content is stored.
    const std::size_t index = static_cast<std::size_t>(at - document.notes.begin());
    std::vector<model::Note> old_notes = document.notes;
    IdAllocator ids =
        new_id_allocator(state, changes, collect_block_ids(document.notes[index].blocks));
    auto built = build_blocks(ids, document, changes, command.blocks);
    if (!built) return refused(std::move(built.error()));
    // A note has to end in a paragraph, so empty content, or content ending in a table, gets an
    // empty paragraph appended.
    if (built->empty() || !std::holds_alternative<Paragraph>(built->back())) {
        auto id = take_fresh_id(document);
        if (!id) return refused(std::move(id.error()));
        built->push_back(
            Paragraph{.id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt});
    }
    for (Block& block : *built)
        normalize_block_runs(block);
    // Only the blocks are replaced. The note keeps its id and kind, so references in the text stay
    // valid and the inverse needs no text commands.
    document.notes[index].blocks = std::move(*built);
    changes.notes = true;
    return RestoreNotes{.notes = std::move(old_notes)};
}

HandlerResult convert_notes(DocState& state, const ConvertNotes& command, ChangeSet& changes) {
    model::Document& document = state.document;
    std::vector<model::Note> old_notes = document.notes;
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    // Saved before the conversion, which rewrites the kind inside the references themselves.
    std::vector<SavedInlines> saved = paragraphs_with_references(document);
    ensure_note_styles(document, command.to == model::NoteKind::end);
    // Stays unset when the command names no ids, which is distinct from an empty list. The span
    // only views the command's list and must not outlive it.
    std::optional<std::span<const std::uint32_t>> ids;
    if (command.ids) ids = *command.ids;
    // Nothing was converted, so neither notes nor paragraphs are reported as changed. The styles
    // may still have been added above, hence the style restore around an empty Compound.
    if (model::convert_notes(document, ids, command.to).empty())
        return add_styles_restore(document, Compound{}, std::move(old_styles), changes);
    auto inverse = restore_inlines_commands(state, saved, changes);
    if (!inverse) return inverse;
    // Relies on restore_inlines_commands returning a Compound; std::get would throw on any other
    // command.
    std::get<Compound>(*inverse).commands.push_back(RestoreNotes{.notes = std::move(old_notes)});
    changes.notes = true;
    return add_styles_restore(document, std::move(*inverse), std::move(old_styles), changes);
}

} // namespace fennory::write
