#include "engine/list_labels.hpp"
#include "engine/patch_assembly.hpp"
#include "engine/run_command.hpp"
#include "engine/snapshot.hpp"
#include "fennory/model/anchors/anchor_repair.hpp"
#include "fennory/write/engine.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/core.hpp>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

namespace fennory::write {
namespace {

WriteCommand compound_of(WriteCommand first, WriteCommand second) {
    Compound compound;
    compound.commands.reserve(2);
    compound.commands.push_back(std::move(first));
    compound.commands.push_back(std::move(second));
    return compound;
}

// Every container whose list changed ends with a paragraph; the added
// paragraphs are deleted again on undo, after the handler's own inverse.
// Out of line: text commands change no list.
[[gnu::noinline]] void add_trailing_paragraphs(DocState& state, ChangeSet& changes,
                                               WriteCommand& inverse) {
    const std::vector<ContainerRef> containers = std::move(changes.containers);
    changes.containers.clear();
    std::unordered_set<std::uint64_t> seen_ids;
    bool seen_body = false;
    DeleteBlocks added;
    for (const ContainerRef& container : containers) {
        if (container ? !seen_ids.insert(*container).second : std::exchange(seen_body, true))
            continue;
        model::BlockList* blocks = container_blocks_mut(state, container);
        if (!blocks) continue;
        if (!blocks->empty() && std::holds_alternative<model::Paragraph>(blocks->back())) continue;
        const auto id = model::take_block_id(state.document);
        if (!id) continue;
        blocks->push_back(
            model::Paragraph{.id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt});
        const std::uint64_t ids[] = {*id};
        record_inserted_blocks(changes, state, container, blocks->size() - 1, ids, {});
        added.ids.push_back(*id);
    }
    if (!added.ids.empty()) inverse = compound_of(std::move(inverse), std::move(added));
}

bool holds_drawing(const model::Paragraph& paragraph) {
    return std::ranges::any_of(paragraph.inlines, [](const model::Inline& item) {
        return std::holds_alternative<model::Box<model::Drawing>>(item);
    });
}

// Appends the comment and bookmark marks of a block (its cells included)
// in walk order; false when it holds a drawing, whose text boxes are not
// walked here.
bool append_marks(const model::Block& block, std::vector<const model::Inline*>& marks) {
    model::BlockCursor<const model::Block> cursor(block, model::TextBoxes::skip);
    while (const model::Block* current = cursor.next()) {
        const auto* paragraph = std::get_if<model::Paragraph>(current);
        if (!paragraph) continue;
        if (holds_drawing(*paragraph)) return false;
        for (const model::Inline& item : paragraph->inlines)
            if (is_anchor_mark(item)) marks.push_back(&item);
    }
    return true;
}

bool one_run(std::span<const std::size_t> places) {
    return std::ranges::adjacent_find(
               places, [](std::size_t a, std::size_t b) { return b != a + 1; }) == places.end();
}

// Whether the top-level blocks the step copied, took out or put in hold the
// marks they held: none before and after, or the same marks in the same
// order over one run of blocks standing where the copied run stood, as a
// split, a join or their undo leaves them.
bool top_blocks_kept_marks(DocState& state, const Snapshot& snapshot, const ChangeSet& changes) {
    std::vector<const Snapshot::TopBlock*> copies;
    for (const Snapshot::TopBlock& copy : snapshot.top_blocks)
        copies.push_back(&copy);
    std::ranges::sort(copies, {}, &Snapshot::TopBlock::place);
    std::vector<std::pair<std::size_t, const model::Block*>> now;
    const auto add_now = [&](std::uint64_t id) {
        const auto place = find_top_place(state, id);
        if (place && place->ordinal == 0 && model::block_id((*place->story)[place->position]) == id)
            now.emplace_back(place->position, &(*place->story)[place->position]);
    };
    for (const Snapshot::TopBlock* copy : copies)
        if (!left_the_body(changes, model::block_id(copy->block)))
            add_now(model::block_id(copy->block));
    for (const BodyChange& change : changes.body_changes)
        if (change.kind == BodyChange::Kind::Inserted && !left_the_body(changes, change.id))
            add_now(change.id);
    std::ranges::sort(now);
    const auto [repeats, end] = std::ranges::unique(now);
    now.erase(repeats, end);

    std::vector<const model::Inline*> before;
    std::vector<const model::Inline*> after;
    for (const Snapshot::TopBlock* copy : copies)
        if (!append_marks(copy->block, before)) return false;
    for (const auto& [place, block] : now)
        if (!append_marks(*block, after)) return false;
    if (before.empty() && after.empty()) return true;
    if (copies.empty() || now.empty() || copies.front()->place != now.front().first) return false;
    std::vector<std::size_t> places;
    for (const Snapshot::TopBlock* copy : copies)
        places.push_back(copy->place);
    if (!one_run(places)) return false;
    places.clear();
    for (const auto& [place, block] : now)
        places.push_back(place);
    return one_run(places) &&
           std::ranges::equal(before, after, [](const auto* a, const auto* b) { return *a == *b; });
}

// Whether the step changed only what it copied, and left the marks as they
// were: each copied paragraph holds the same comment and bookmark marks in
// the same order, and so do the top-level blocks it copied, took out or put
// in. The repair then finds the marks as it left them. Marks inside a
// drawing's text boxes are not compared, so a paragraph with a drawing
// never counts.
bool anchor_marks_kept(DocState& state, const Snapshot& snapshot, const ChangeSet& changes) {
    if (snapshot.body || snapshot.parts != Part::none ||
        (snapshot.paragraphs.empty() && snapshot.top_blocks.empty() && !snapshot.body_list))
        return false;
    return std::ranges::all_of(
               snapshot.paragraphs,
               [&](const model::Paragraph& before) {
                   const model::Paragraph* after = find_paragraph(state, before.id);
                   return after && !holds_drawing(before) && !holds_drawing(*after) &&
                          std::ranges::equal(before.inlines | std::views::filter(is_anchor_mark),
                                             after->inlines | std::views::filter(is_anchor_mark));
               }) &&
           top_blocks_kept_marks(state, snapshot, changes);
}

// Comment and bookmark marks pair up again; on undo the marks come back
// before the handler's own inverse runs. Called once the step may have moved
// marks the last repair left paired.
void repair_anchors(DocState& state, const WriteCommand& command, ChangeSet& changes,
                    WriteCommand& inverse) {
    model::Document& document = state.document;
    // Marks only a comment or a new mark would need stay until one comes,
    // and that step runs the whole repair.
    if (document.comments.empty() && !may_add_anchors(command) && !has_bookmark_marks(document)) {
        state.anchors_repaired = true;
        return;
    }
    auto [comments, bookmarks] = model::repair_anchors(document);
    state.anchors_repaired = true;
    if (comments.paragraphs.empty() && !comments.previousComments && bookmarks.empty()) return;

    std::vector<model::ParagraphChange> merged = std::move(comments.paragraphs);
    std::unordered_set<std::uint64_t> present;
    for (const auto& change : merged)
        present.insert(change.paragraph);
    for (auto& change : bookmarks)
        if (present.insert(change.paragraph).second) merged.push_back(std::move(change));

    Compound restores;
    for (auto& change : merged) {
        changes.mark_changed(change.paragraph);
        const model::Paragraph* paragraph = find_paragraph(state, change.paragraph);
        restores.commands.push_back(RestoreInlines{
            .block = change.paragraph,
            .from = 0,
            .to = paragraph ? cap_offset(model::paragraph_length(*paragraph)) : 0,
            .inlines = std::move(change.previous),
        });
    }
    if (comments.previousComments) {
        changes.comments = true;
        restores.commands.push_back(
            RestoreComments{.comments = std::move(*comments.previousComments)});
    }
    inverse = compound_of(std::move(restores), std::move(inverse));
}

// Whether the marks a restore takes out of its paragraph are the ones its
// payload puts back, in order: the paragraph then holds the marks it held.
bool restore_keeps_marks(const model::Paragraph& paragraph, const RestoreInlines& restore) {
    // Most paragraphs hold no mark: then no offset needs counting.
    if (std::ranges::none_of(paragraph.inlines, is_anchor_mark))
        return std::ranges::none_of(restore.inlines, is_anchor_mark);
    auto kept = restore.inlines | std::views::filter(is_anchor_mark);
    auto next = kept.begin();
    std::uint64_t position = 0;
    for (const model::Inline& item : paragraph.inlines) {
        if (position >= restore.to) break;
        if (position >= restore.from && is_anchor_mark(item)) {
            if (next == kept.end() || *next != item) return false;
            ++next;
        }
        position += model::inline_width(item);
    }
    return next == kept.end();
}

// A compound of text restores on distinct paragraphs outside header and
// footer stories whose payloads bring no drawing and no unknown media: what
// undoes a replace-all. Each member's checks pass before the first change,
// so none can fail once one has run, and the step needs no copy to put back.
struct TextRestores {
    std::vector<std::pair<model::Paragraph*, RestoreInlines*>> members;
    bool marks_kept = true;
    // The page's copy of the comments then needs them sent.
    bool in_comments = false;
};

std::optional<TextRestores> text_restores(DocState& state, WriteCommand& command) {
    auto* compound = std::get_if<Compound>(&command);
    if (!compound) return std::nullopt;
    TextRestores found;
    found.members.reserve(compound->commands.size());
    std::vector<std::uint64_t> blocks;
    blocks.reserve(compound->commands.size());
    for (WriteCommand& member : compound->commands) {
        auto* restore = std::get_if<RestoreInlines>(&member);
        if (!restore) return std::nullopt;
        blocks.push_back(restore->block);
        const bool plain = std::ranges::none_of(restore->inlines, [&](const model::Inline& item) {
            const model::InlineImage* image = model::image_in(item);
            return std::holds_alternative<model::Box<model::Drawing>>(item) ||
                   (image && !core::media_get(state.document.media, image->media));
        });
        if (!plain) return std::nullopt;
        auto paragraph = check_text_range(state, restore->block, restore->from, restore->to);
        const auto place = find_top_place(state, restore->block);
        const StoryFamily family =
            place ? story_family(state.document, place->ordinal) : StoryFamily::body;
        if (!paragraph || family == StoryFamily::header_footer) return std::nullopt;
        found.in_comments = found.in_comments || family == StoryFamily::comment;
        found.marks_kept = found.marks_kept && !holds_drawing(**paragraph) &&
                           restore_keeps_marks(**paragraph, *restore);
        found.members.emplace_back(*paragraph, restore);
    }
    // Sorted, repeats sit side by side: no node per paragraph.
    std::ranges::sort(blocks);
    if (std::ranges::adjacent_find(blocks) != blocks.end()) return std::nullopt;
    return found;
}

// The other stories' ids were gathered before the step, which may have
// given those stories new nodes or taken some away.
Applied finish_step(DocState& state, ChangeSet changes, WriteCommand inverse) {
    note_story_changes(state, changes);
    Patch patch = build_patch(state, std::move(changes));
    if (patch.notes || patch.sections || patch.comments) state.index.other_stories.reset();
    return Applied{.patch = std::move(patch), .inverse = std::move(inverse)};
}

// A refused command: what it changed is put back. What the index learnt
// during the step described a document that is no longer there.
[[gnu::cold, gnu::noinline]] void put_back(DocState& state, Snapshot& snapshot,
                                           const ChangeSet& changes, std::uint64_t revision) {
    const bool learnt = state.index.revision != revision;
    restore_snapshot(state, snapshot, changes);
    if (learnt) state.index.built = false;
    state.index.other_stories.reset();
}

// Undoing the step restores the sections as they were before normalising.
[[gnu::cold, gnu::noinline]] void note_sections_changed(Snapshot& snapshot, ChangeSet& changes,
                                                        WriteCommand& inverse) {
    changes.page = true;
    changes.sections = true;
    inverse =
        compound_of(std::move(inverse), RestoreSections{.sections = std::move(*snapshot.sections),
                                                        .page = std::move(*snapshot.page)});
}

} // namespace

std::expected<Applied, EngineError> apply_command(DocState& state, const WriteCommand& command) {
    Snapshot snapshot = take_snapshot(state, command);
    ChangeSet changes;
    const std::uint64_t revision = state.index.revision;
    auto handled = run_command(state, command, changes);
    if (!handled) [[unlikely]] {
        put_back(state, snapshot, changes, revision);
        return std::unexpected(std::move(handled.error()));
    }
    WriteCommand inverse = std::move(*handled);

    if (!changes.containers.empty()) add_trailing_paragraphs(state, changes, inverse);
    // A section whose break went (a join across it, a paragraph's section
    // end changed) goes with its header and footer stories and their marks,
    // whatever the command's kind.
    const bool sections_changed =
        snapshot.check_sections && model::normalize_sections(state.document);
    if (sections_changed) [[unlikely]]
        note_sections_changed(snapshot, changes, inverse);
    if (sections_changed ||
        (may_move_anchors(command) &&
         !(state.anchors_repaired &&
           (changes.marks_in_place || anchor_marks_kept(state, snapshot, changes)))))
        repair_anchors(state, command, changes, inverse);
    if (changes_list_labels(command)) refresh_list_labels(state, snapshot, changes);
    return finish_step(state, std::move(changes), std::move(inverse));
}

std::expected<Applied, EngineError> apply_consuming(DocState& state, WriteCommand& command) {
    auto restores = text_restores(state, command);
    if (!restores) return apply_command(state, command);
    ChangeSet changes;
    Compound undo;
    undo.commands.reserve(restores->members.size());
    for (auto [paragraph, restore] : restores->members)
        undo.commands.push_back(replace_checked_range(*paragraph, restore->from, restore->to,
                                                      std::move(restore->inlines), false, changes));
    std::ranges::reverse(undo.commands);
    changes.comments = restores->in_comments;
    WriteCommand inverse = std::move(undo);
    if (may_move_anchors(command) && !(state.anchors_repaired && restores->marks_kept))
        repair_anchors(state, command, changes, inverse);
    if (changes_list_labels(command)) label_lists(state, &changes);
    return finish_step(state, std::move(changes), std::move(inverse));
}

} // namespace fennory::write
