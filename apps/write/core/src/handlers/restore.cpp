/*
 * Handlers that replace one part of the document with the value a command carries and answer with
 * the command that brings the old value back. Where a payload brings blocks, the handler first
 * checks ids and pictures, then exchanges the value, raises the document's next id and flags the
 * part in the change set. An error is returned before the exchange, so the document stays as it
 * was. Media removal and restoring are each other's inverse and touch only the media store, while
 * the inline handlers leave the edit itself to replace_inline_range.
 */
#include "handlers/restore.hpp"

#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/core.hpp>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;

// Returns an error for the first id that stands twice in the list or that the caller's test
// reports as taken, and nothing when all are free. With {4, 7, 4} and no id taken elsewhere, the
// third entry fails as used twice. Each caller decides through the test which part of the document
// counts as elsewhere.
std::optional<EngineError> repeated_or_used(std::span<const std::uint64_t> ids,
                                            const std::function<bool(std::uint64_t)>& elsewhere) {
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t id : ids) {
        if (!seen.insert(id).second)
            return invalid_command("node id " + std::to_string(id) + " is used twice");
        if (elsewhere(id))
            return invalid_command("id " + std::to_string(id) + " is already in use");
    }
    return std::nullopt;
}

// Covers the pictures of the drawing and of its group members. Text inside their text boxes is not
// looked at here.
std::optional<EngineError> missing_media(const DocState& state, const model::Drawing& drawing) {
    for (const model::Drawing* member : model::collect_drawing_tree(drawing))
        if (member->picture && !core::media_get(state.document.media, member->picture->media))
            return EngineError{EngineError::UnknownMedia{member->picture->media}};
    return std::nullopt;
}

// Returns the first missing media among plain images and drawings. A box that holds no drawing is
// passed over, since the call below dereferences it.
std::optional<EngineError> missing_media(const DocState& state,
                                         std::span<const model::Inline> inlines) {
    for (const auto& item : inlines) {
        if (const auto* image = model::image_in(item);
            image && !core::media_get(state.document.media, image->media))
            return EngineError{EngineError::UnknownMedia{image->media}};
        if (const auto* boxed = std::get_if<model::Box<model::Drawing>>(&item);
            boxed && boxed->get())
            if (auto error = missing_media(state, **boxed)) return error;
    }
    return std::nullopt;
}

// Whether an image or a drawing's picture anywhere in the document,
// text boxes of group members included, shows the media.
bool media_in_use(const model::Document& document, std::uint32_t media) {
    // Work list of block lists still to scan: every story at first, then each text box met on the
    // way. The order does not matter, because one hit ends the search.
    std::vector<const model::BlockList*> pending;
    for (const auto& story : model::stories(document))
        pending.push_back(&story);
    while (!pending.empty()) {
        // The reference is to the block list itself, not to the vector's slot, so it stays good
        // after the pop and after later pushes.
        const model::BlockList& blocks = *pending.back();
        pending.pop_back();
        // Text boxes are skipped by the cursor because their blocks are queued below from the
        // drawing member that holds them. Entering them here as well would scan them twice.
        model::BlockCursor<const Block> cursor(blocks, model::TextBoxes::skip);
        while (const Block* block = cursor.next()) {
            const auto* paragraph = std::get_if<model::Paragraph>(block);
            if (!paragraph) continue;
            for (const auto& item : paragraph->inlines) {
                if (const auto* image = model::image_in(item); image && image->media == media)
                    return true;
                const auto* boxed = std::get_if<model::Box<model::Drawing>>(&item);
                if (!boxed || !boxed->get()) continue;
                for (const model::Drawing* member : model::collect_drawing_tree(**boxed)) {
                    if (member->picture && member->picture->media == media) return true;
                    if (member->text) pending.push_back(&member->text->blocks);
                }
            }
        }
    }
    return false;
}

// The node ids of every story except those of one family.
std::unordered_set<std::uint64_t> ids_outside(const model::Document& document, StoryFamily family) {
    std::vector<std::uint64_t> ids;
    // Counts every story, skipped ones too, since story_family is asked by position in the order
    // of model::stories. Advancing it only for the kept stories would shift all later answers.
    std::uint32_t ordinal = 0;
    for (const auto& story : model::stories(document)) {
        if (story_family(document, ordinal++) != family)
            for (const Block& block : story)
                push_block_ids(block, ids);
    }
    return {ids.begin(), ids.end()};
}

// Checks the blocks of stories that replace every story of one family.
std::optional<EngineError> check_stories(const DocState& state, StoryFamily family,
                                         std::span<const model::BlockList* const> stories) {
    // Gathered over all the stories before the check, so that an id shared by two notes of one
    // payload is found as well as one repeated within a note.
    std::vector<std::uint64_t> ids;
    for (const auto* story : stories)
        for (const Block& block : *story) {
            push_block_ids(block, ids);
            // The cursor enters text boxes, so pictures in paragraphs inside them are checked too;
            // missing_media alone would not reach those.
            model::BlockCursor<const Block> cursor(block, model::TextBoxes::enter);
            while (const Block* current = cursor.next())
                if (const auto* paragraph = std::get_if<model::Paragraph>(current))
                    if (auto error = missing_media(state, paragraph->inlines)) return error;
        }
    if (ids.empty()) return std::nullopt;
    // The family's present ids are left out because its stories are about to be replaced, and an
    // undo normally brings the same ids back. Notes holding block 12 may be replaced by notes
    // holding block 12, but not when the body has a block 12.
    const std::unordered_set<std::uint64_t> outside = ids_outside(state.document, family);
    return repeated_or_used(ids, [&](std::uint64_t id) { return outside.contains(id); });
}

} // namespace

// Replaces the whole style sheet. The command is const, so its sheet is copied in, while the old
// one is moved into the inverse.
HandlerResult restore_styles(DocState& state, const RestoreStyles& command, ChangeSet& changes) {
    model::StyleSheet old = std::exchange(state.document.styles, *command.styles);
    changes.styles = true;
    return RestoreStyles{.styles = std::move(old)};
}

HandlerResult restore_numbering(DocState& state, const RestoreNumbering& command,
                                ChangeSet& changes) {
    model::Numbering old = std::exchange(state.document.numbering, command.numbering);
    changes.numbering = true;
    return RestoreNumbering{.numbering = std::move(old)};
}

HandlerResult restore_notes(DocState& state, const RestoreNotes& command, ChangeSet& changes) {
    std::vector<const model::BlockList*> stories;
    for (const auto& note : command.notes)
        stories.push_back(&note.blocks);
    // Must come before the exchange: it compares the payload with the stories of the document as
    // it stands, and a refusal here leaves both the document and the change set untouched.
    if (auto error = check_stories(state, StoryFamily::note, stories))
        return refused(std::move(*error));
    std::vector<model::Note> old = std::exchange(state.document.notes, command.notes);
    // The restored blocks keep the ids they came with, so the next id is raised for each note;
    // otherwise a later fresh id could equal one of them.
    for (const auto& note : state.document.notes)
        raise_next_id(state.document, note.blocks);
    changes.notes = true;
    return RestoreNotes{.notes = std::move(old)};
}

// Takes the same steps as restore_notes, with the comment family as the one whose present ids may
// return.
HandlerResult restore_comments(DocState& state, const RestoreComments& command,
                               ChangeSet& changes) {
    std::vector<const model::BlockList*> stories;
    for (const auto& comment : command.comments)
        stories.push_back(&comment.content);
    if (auto error = check_stories(state, StoryFamily::comment, stories))
        return refused(std::move(*error));
    std::vector<model::Comment> old = std::exchange(state.document.comments, command.comments);
    for (const auto& comment : state.document.comments)
        raise_next_id(state.document, comment.content);
    changes.comments = true;
    return RestoreComments{.comments = std::move(old)};
}

HandlerResult restore_sections(DocState& state, const RestoreSections& command,
                               ChangeSet& changes) {
    // Lists the filled slots only, up to six for a section. The pointers lead into the command,
    // not the document, so they are still good after the exchange, when the ids are raised.
    std::vector<const model::BlockList*> stories;
    for (const auto& section : command.sections)
        for (const auto* set : {&section.headers, &section.footers})
            for (const auto* slot : {&set->default_, &set->first, &set->even})
                if (*slot) stories.push_back(&**slot);
    if (auto error = check_stories(state, StoryFamily::header_footer, stories))
        return refused(std::move(*error));
    model::Document& document = state.document;
    // Sections and page setup are exchanged together because the last section's page setup is kept
    // in document.page. Restoring one without the other would mix two states.
    std::vector<model::Section> old_sections = std::exchange(document.sections, command.sections);
    model::PageSetup old_page = std::exchange(document.page, command.page);
    for (const auto* story : stories)
        raise_next_id(document, *story);
    changes.page = true;
    changes.sections = true;
    return RestoreSections{.sections = std::move(old_sections), .page = std::move(old_page)};
}

HandlerResult restore_properties(DocState& state, const RestoreProperties& command,
                                 ChangeSet& changes) {
    model::CoreProperties old = std::exchange(state.document.properties, *command.properties);
    changes.properties = true;
    return RestoreProperties{.properties = std::move(old)};
}

HandlerResult set_properties(DocState& state, const SetProperties& command, ChangeSet& changes) {
    // A full copy taken before the merge. The inverse is the whole old value and not a patch, so
    // it does not depend on which properties the patch named.
    model::CoreProperties old = state.document.properties;
    model::merge_core_properties(state.document.properties, *command.patch);
    changes.properties = true;
    return RestoreProperties{.properties = std::move(old)};
}

HandlerResult set_settings(DocState& state, const SetSettings& command, ChangeSet& changes) {
    model::DocumentSettings old = std::exchange(state.document.settings, command.settings);
    changes.settings = true;
    return SetSettings{.settings = std::move(old)};
}

HandlerResult set_note_separators(DocState& state, const SetNoteSeparators& command,
                                  ChangeSet& changes) {
    model::NoteSeparators old = std::exchange(state.document.separators, command.separators);
    changes.separators = true;
    return SetNoteSeparators{.separators = std::move(old)};
}

// Only the table's properties are exchanged; its rows are not touched. An unknown id and a block
// of another kind are refused with different errors.
HandlerResult restore_table_props(DocState& state, const RestoreTableProps& command,
                                  ChangeSet& changes) {
    Block* block = find_block(state, command.table);
    if (!block) return refused(unknown_block(command.table));
    auto* table = std::get_if<model::Table>(block);
    if (!table)
        return refused(
            invalid_command("block " + std::to_string(command.table) + " is not a table"));
    model::TableProperties old = std::exchange(table->props, *command.props);
    changes.mark_changed(command.table);
    return RestoreTableProps{.table = command.table, .props = std::move(old)};
}

HandlerResult restore_paragraph_props(DocState& state, const RestoreParagraphProps& command,
                                      ChangeSet& changes) {
    // Every item is checked before the first one is changed, so a bad id in the middle cannot
    // leave half of them applied. The second loop relies on this when it uses the paragraph
    // without a null test.
    for (const auto& item : command.items)
        if (auto found = expect_paragraph(state, item.first); !found)
            return refused(std::move(found.error()));
    RestoreParagraphProps inverse;
    inverse.items.reserve(command.items.size());
    // An id may occur more than once. With items (5, A) and (5, B) on a paragraph that has O, the
    // records are (5, O) and (5, A); reversed, they apply A and then O, which is the state before
    // the command.
    for (const auto& [id, props] : command.items) {
        model::Paragraph* paragraph = find_paragraph(state, id);
        inverse.items.emplace_back(id, std::exchange(paragraph->props, props));
        changes.mark_changed(id);
    }
    // Applying the inverse ends with the oldest record of a repeated one.
    std::ranges::reverse(inverse.items);
    return inverse;
}

HandlerResult remove_media(DocState& state, const RemoveMedia& command) {
    // A picture left without its media would make every save fail.
    if (media_in_use(state.document, command.id))
        return refused(invalid_command("media " + std::to_string(command.id) + " is still in use"));
    // The removed content is handed back and becomes the payload of the inverse, encoded as
    // base64. An id the store does not know gets here, as nothing shows it, and is refused.
    auto removed = core::media_remove(state.document.media, command.id);
    if (!removed) return refused(EngineError{EngineError::UnknownMedia{command.id}});
    return RestoreMedia{
        .id = command.id,
        .contentType = std::move(removed->contentType),
        .bytesBase64 = core::base64_encode(removed->data),
    };
}

HandlerResult restore_media(DocState& state, const RestoreMedia& command) {
    if (auto plain = check_content_type(command.contentType); !plain)
        return refused(std::move(plain.error()));
    // Decoded before the store is touched, so malformed base64 changes nothing. The bytes then go
    // in under the id the command gives, the one pictures refer to.
    auto bytes = core::base64_decode(command.bytesBase64);
    if (!bytes)
        return refused(bad_request("invalid base64: " + core::display_base64_error(bytes.error())));
    core::media_insert_with_id(
        state.document.media, command.id,
        core::MediaContent{.contentType = command.contentType, .data = std::move(*bytes)});
    return RemoveMedia{.id = command.id};
}

HandlerResult restore_inlines(DocState& state, const RestoreInlines& command, ChangeSet& changes) {
    std::vector<std::uint64_t> ids;
    // Stays empty when no inline of the payload carries a node id; the id checks and the reserving
    // of ids below are then not needed.
    push_inline_ids(command.inlines, ids);
    if (!ids.empty()) {
        // The drawings of the payload may be the ones the range holds now;
        // every other node must be new to the document.
        auto paragraph = check_text_range(state, command.block, command.from, command.to);
        if (!paragraph) return refused(std::move(paragraph.error()));
        // The ids in the range now are given to the allocator as released. A payload with drawing
        // 30 is accepted over a range that holds drawing 30, but refused when 30 stands in another
        // paragraph.
        std::vector<std::uint64_t> replaced;
        push_inline_ids(copy_inline_range(**paragraph, command.from, command.to), replaced);
        IdAllocator elsewhere = new_id_allocator(state, changes, replaced);
        if (auto error =
                repeated_or_used(ids, [&](std::uint64_t id) { return id_in_use(elsewhere, id); }))
            return refused(std::move(*error));
        if (auto error = missing_media(state, command.inlines)) return refused(std::move(*error));
    }
    auto inverse = replace_inline_range(state, command.block, command.from, command.to,
                                        command.inlines, false, changes);
    // Ids are reserved only after the replacement succeeded, so a refused command does not move
    // the document's id counter.
    if (inverse && !ids.empty())
        for (const std::uint64_t id : ids)
            model::reserve_block_id(state.document, id);
    // The undo and redo of a change the core made in a comment (a field
    // locked) reach the page's copy of the comments only through the patch.
    // The index answers for one block; an undo may restore thousands.
    if (inverse && !changes.comments) {
        // Looked up only while the comments flag is still unset, and never clears a set one. A
        // block with no place found, or in a story of another family, leaves the flag false.
        const auto place = find_top_place(state, command.block);
        changes.comments =
            place && story_family(state.document, place->ordinal) == StoryFamily::comment;
    }
    return inverse;
}

// Deletion is a replacement by no inlines, so range checks and the inverse both come from
// replace_inline_range.
HandlerResult delete_text(DocState& state, const DeleteText& command, ChangeSet& changes) {
    return replace_inline_range(state, command.block, command.from, command.to, {}, true, changes);
}

} // namespace fennory::write
