/*
 * Splits a paragraph at an offset and joins a paragraph to the one before it. Both commands look
 * the block up and then ask locate_block where it is. A located paragraph is edited in its
 * container, and the inverse is a ReplaceBlocks holding the old paragraphs. Otherwise
 * split_or_join_story_paragraph edits the note, header or footer in place, and the inverse is a
 * copy of all notes or sections. In both cases style_after_split picks the style of a split's
 * second half.
 */
#include "handlers/paragraph.hpp"

#include "handlers/section.hpp"
#include "primitives/ids.hpp"
#include "primitives/text_primitives.hpp"

#include <string>

namespace fennory::write {
namespace {

using model::Block;
using model::Paragraph;

// Keeps the paragraph's id, so an undo brings it back under the id it had before. The list label
// is not carried over.
NewBlock as_new_block(const Paragraph& paragraph) {
    return NewParagraph{.id = static_cast<std::int64_t>(paragraph.id),
                        .props = paragraph.props,
                        .inlines = paragraph.inlines};
}

bool is_table_like(const Block& block) {
    return !std::holds_alternative<Paragraph>(block);
}

EngineError first_of_container(std::uint64_t block) {
    return invalid_command("block " + std::to_string(block) + " is the first of its container");
}
EngineError follows_table(std::uint64_t block) {
    return invalid_command("block " + std::to_string(block) + " follows a table");
}

// Passed as an optional: a value asks for a split, none asks for a join.
struct StorySplit {
    std::uint32_t offset = 0;
    std::uint64_t new_id = 0;
};

// The top-level block list of a note or of a header or footer story that
// holds the paragraph, with its index.
struct StoryHit {
    // Points into the document and owns nothing; it holds only as long as the surrounding notes or
    // sections are not reallocated.
    model::BlockList* blocks = nullptr;
    std::size_t index = 0;
};

// Looks at the top level of the list only, so a paragraph nested in a table cell is not found
// here.
std::optional<std::size_t> index_in(const model::BlockList& blocks, std::uint64_t id) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (model::block_id(blocks[i]) == id) return i;
    return std::nullopt;
}

// Tries the headers and then the footers of each section, skipping slots that are not set. The
// result points into the document, so edits through it take effect directly.
std::optional<StoryHit> find_in_header_footer(model::Document& document, std::uint64_t id) {
    for (auto& section : document.sections)
        for (auto* set : {&section.headers, &section.footers})
            for (auto* slot : {&set->default_, &set->first, &set->even})
                if (*slot)
                    if (auto index = index_in(**slot, id))
                        return StoryHit{.blocks = &**slot, .index = *index};
    return std::nullopt;
}

// Does both operations for paragraphs that locate_block does not find. The refusals all come
// before the first edit, and the inverse is copied before it too. The caller must have checked the
// split offset against the paragraph's length.
HandlerResult split_or_join_story_paragraph(DocState& state, std::uint64_t block,
                                            const std::optional<StorySplit>& split,
                                            ChangeSet& changes) {
    model::Document& document = state.document;
    std::optional<std::string> next_style;
    if (split) {
        const Paragraph* paragraph = model::find_paragraph(document, block);
        if (!paragraph) return refused(unknown_block(block));
        next_style = style_after_split(document.styles, paragraph->props.style);
    }
    const bool in_note = model::note_containing_block(document, block) != nullptr;
    WriteCommand inverse;
    std::optional<StoryHit> hit;
    for (auto& note : document.notes)
        if (auto index = index_in(note.blocks, block)) {
            hit = StoryHit{.blocks = &note.blocks, .index = *index};
            break;
        }
    if (hit) {
        // The whole note list is copied while still unchanged, so undo needs no details of the
        // split or join.
        inverse = RestoreNotes{.notes = document.notes};
    } else {
        hit = find_in_header_footer(document, block);
        if (!hit) return refused(unknown_block(block));
        inverse = snapshot_sections(document);
    }
    model::BlockList& blocks = *hit->blocks;
    const std::size_t k = hit->index;
    if (split) {
        auto& paragraph = std::get<Paragraph>(blocks[k]);
        const std::uint64_t length = model::paragraph_length(paragraph);
        // Replacing the tail with nothing cuts it off and returns it. With length 10 and offset 4,
        // the first half keeps 0 to 4 and the second gets 4 to 10. Offset 10 gives an empty second
        // half, and offset 0 empties the first.
        std::vector<model::Inline> tail = splice_inlines(paragraph, split->offset, length, {});
        Paragraph second{.id = split->new_id,
                         .props = paragraph.props,
                         .inlines = std::move(tail),
                         .listLabel = std::nullopt};
        // The copied properties still name the first half's style. An unset next_style clears it,
        // which leaves the second half in the default style.
        second.props.style = std::move(next_style);
        // Neither half is sent by itself, so neither is normalised with the
        // patch: their runs are kept as normal as the body's, as a join's are.
        normalize_paragraph(paragraph);
        normalize_paragraph(second);
        // Inserting may reallocate the list and invalidate the reference to the first half, so
        // that half must be finished before this point.
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(second));
    } else {
        if (k == 0) return refused(first_of_container(block));
        if (is_table_like(blocks[k - 1])) return refused(follows_table(block));
        // Moved out before the erase, which would otherwise destroy its text. The paragraph before
        // it keeps its index, k - 1, so it can be fetched afterwards.
        Paragraph appended = std::get<Paragraph>(std::move(blocks[k]));
        blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(k));
        auto& previous = std::get<Paragraph>(blocks[k - 1]);
        // Only the inlines move across. The joined paragraph keeps the id, style and other
        // properties of the earlier one.
        for (auto& item : appended.inlines)
            previous.inlines.push_back(std::move(item));
        normalize_paragraph(previous);
    }
    // The flag has to match the part that was edited: a note reports the notes, a header or footer
    // the sections.
    if (in_note)
        changes.notes = true;
    else
        changes.sections = true;
    return inverse;
}

} // namespace

std::optional<std::string> default_paragraph_style_id(const model::StyleSheet& sheet) {
    if (const model::Style* style =
            model::default_style_of_kind(sheet, model::StyleKind::paragraph))
        return style->id;
    return std::nullopt;
}

// Gives the style id for the second half. The current style is kept when it names no next style,
// names itself, or names one missing from the sheet. For a heading whose next style is the default
// one, the result is unset, since a paragraph without a style already uses the default. A
// paragraph without a style follows the next style of the default style.
std::optional<std::string> style_after_split(const model::StyleSheet& sheet,
                                             const std::optional<std::string>& style) {
    const std::optional<std::string> fallback = default_paragraph_style_id(sheet);
    const std::optional<std::string>& current = style ? style : fallback;
    if (!current) return style;
    const model::Style* found = model::find_style(sheet, *current);
    if (!found || !found->next || *found->next == *current ||
        !model::find_style(sheet, *found->next))
        return style;
    if (*found->next == fallback) return std::nullopt;
    return found->next;
}

HandlerResult split_paragraph(DocState& state, const SplitParagraph& command, ChangeSet& changes) {
    const Block* found = find_block(state, command.block);
    if (!found) return refused(unknown_block(command.block));
    const auto* paragraph = std::get_if<Paragraph>(found);
    if (!paragraph) return refused(not_a_paragraph(command.block));
    const std::uint64_t length = model::paragraph_length(*paragraph);
    // An offset equal to the length is allowed and splits off an empty paragraph at the end.
    if (command.offset > length)
        return refused(EngineError{EngineError::OffsetOutOfRange{.from = command.offset,
                                                                 .to = command.offset,
                                                                 .length = length,
                                                                 .block = command.block}});
    const auto location = locate_block(state, command.block);
    IdAllocator ids = new_id_allocator(state, changes, {});
    if (!location) {
        // The id is settled before the story is touched, so a refused id leaves its text
        // unchanged.
        auto id = assign_node_id(ids, state.document, changes, command.newId);
        if (!id) return refused(std::move(id.error()));
        return split_or_join_story_paragraph(
            state, command.block, StorySplit{.offset = command.offset, .new_id = *id}, changes);
    }
    // Copied before the cut, because the inverse needs the undivided paragraph.
    NewBlock old = as_new_block(*paragraph);
    // This copy also takes along a section end, which is why it must be made before the first half
    // loses its own below.
    model::ParagraphProperties props = paragraph->props;
    props.style = style_after_split(state.document.styles, props.style);
    auto id = assign_node_id(ids, state.document, changes, command.newId);
    if (!id) return refused(std::move(id.error()));
    model::BlockList* blocks = container_blocks_mut(state, location->container);
    if (!blocks) return refused(unknown_block(command.block));
    auto& target = std::get<Paragraph>((*blocks)[location->index]);
    std::vector<model::Inline> tail = splice_inlines(target, command.offset, length, {});
    // The section break belongs after the whole text, so it stays with the second half only. Left
    // on both, it would end a section twice.
    target.props.sectionEnd = std::nullopt;
    blocks->insert(blocks->begin() + static_cast<std::ptrdiff_t>(location->index) + 1,
                   Paragraph{.id = *id,
                             .props = std::move(props),
                             .inlines = std::move(tail),
                             .listLabel = std::nullopt});
    changes.mark_changed(command.block);
    const std::uint64_t inserted[] = {*id};
    // The new paragraph sits right after the split one: splitting index 3 records the insertion at
    // 4, with nothing removed.
    record_inserted_blocks(changes, state, location->container, location->index + 1, inserted, {});
    // Undo replaces both halves by the one old paragraph.
    return ReplaceBlocks{.ids = {command.block, *id}, .blocks = {std::move(old)}};
}

HandlerResult join_with_previous(DocState& state, const JoinWithPrevious& command,
                                 ChangeSet& changes) {
    const Block* found = find_block(state, command.block);
    if (!found) return refused(unknown_block(command.block));
    if (!std::holds_alternative<Paragraph>(*found)) return refused(not_a_paragraph(command.block));
    const auto location = locate_block(state, command.block);
    // No split value, so the story function performs a join.
    if (!location)
        return split_or_join_story_paragraph(state, command.block, std::nullopt, changes);
    if (location->index == 0) return refused(first_of_container(command.block));
    model::BlockList* blocks = container_blocks_mut(state, location->container);
    if (!blocks) return refused(unknown_block(command.block));
    Block& before = (*blocks)[location->index - 1];
    // Text can only be appended to a paragraph, so a table before this one refuses the join while
    // nothing has changed yet.
    if (is_table_like(before)) return refused(follows_table(command.block));
    auto& previous = std::get<Paragraph>(before);
    // Leaves an emptied paragraph in the list until the erase below, so nothing may read that slot
    // in between.
    Paragraph current = std::get<Paragraph>(std::move((*blocks)[location->index]));
    // Must be built before the inlines move: it copies both paragraphs as they were, and undo
    // replaces the one joined paragraph with the two.
    ReplaceBlocks inverse{.ids = {previous.id},
                          .blocks = {as_new_block(previous), as_new_block(current)}};
    for (auto& item : current.inlines)
        previous.inlines.push_back(std::move(item));
    // The appended paragraph may end a section: that break stays, on the
    // joined paragraph, rather than vanishing with the paragraph.
    if (current.props.sectionEnd) previous.props.sectionEnd = current.props.sectionEnd;
    changes.mark_changed(previous.id);
    blocks->erase(blocks->begin() + static_cast<std::ptrdiff_t>(location->index));
    const std::uint64_t removed[] = {command.block};
    // After the erase this index is where the removed paragraph stood, and it is recorded with no
    // insertions and one removed id.
    record_inserted_blocks(changes, state, location->container, location->index, {}, removed);
    return inverse;
}

} // namespace fennory::write
