/*
 * Changes block lists in place and returns, for each change, the command that undoes it. Each
 * handler resolves its container or story list, refuses bad input before it touches that list,
 * moves blocks in or out, and records the change. Inserting is undone by deleting the new ids,
 * deleting by inserting the removed blocks behind their old neighbours, and replacing by the
 * opposite replacement. Replacing also reaches lists of stories that no container covers, through
 * a search of its own.
 */
#include "handlers/block.hpp"

#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"

#include <iterator>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;

EngineError container_vanished() {
    return invalid_command("container vanished");
}

std::vector<std::uint64_t> top_ids(const model::BlockList& blocks) {
    std::vector<std::uint64_t> ids;
    ids.reserve(blocks.size());
    for (const Block& block : blocks)
        ids.push_back(model::block_id(block));
    return ids;
}

std::optional<std::size_t> index_in(const model::BlockList& blocks, std::uint64_t id) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (model::block_id(blocks[i]) == id) return i;
    return std::nullopt;
}

// Where a replaced block lies: a container's list, or a list of a story no
// container covers (a note, header, footer or comment, their table cells
// included), where the table commands of such tables put their undo.
struct Place {
    model::BlockList* list = nullptr;
    std::size_t index = 0;
    std::optional<ContainerRef> container{};
    StoryFamily family = StoryFamily::body;
};

// Walks the story's own list and, through the pending stack, the cells of its tables at any depth.
// Text boxes are not entered. The result has no container, which tells replace_blocks to record
// the change by story family instead.
std::optional<Place> place_in_story(DocState& state, std::uint64_t id) {
    const auto top = find_top_place(state, id);
    if (!top) return std::nullopt;
    std::vector<model::BlockList*> pending{top->story};
    while (!pending.empty()) {
        model::BlockList* list = pending.back();
        pending.pop_back();
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (model::block_id((*list)[i]) == id)
                return Place{.list = list,
                             .index = i,
                             .container = std::nullopt,
                             .family = story_family(state.document, top->ordinal)};
            if (auto* table = std::get_if<model::Table>(&(*list)[i]))
                for (auto& row : table->rows)
                    for (auto& cell : row.cells)
                        pending.push_back(&cell.blocks);
        }
    }
    return std::nullopt;
}

// The container lookup goes first, so the story search runs only for blocks it does not locate. A
// located block whose container has no list gives no place at all.
std::optional<Place> place_of(DocState& state, std::uint64_t id) {
    if (const auto location = locate_block(state, id)) {
        model::BlockList* list = container_blocks_mut(state, location->container);
        if (!list) return std::nullopt;
        return Place{.list = list, .index = location->index, .container = location->container};
    }
    return place_in_story(state, id);
}

void record_story_change(ChangeSet& changes, StoryFamily family) {
    switch (family) {
    case StoryFamily::note:
        changes.notes = true;
        break;
    case StoryFamily::header_footer:
        changes.sections = true;
        break;
    case StoryFamily::comment:
        changes.comments = true;
        break;
    // No flag is set for the body here; changes inside a container are recorded through
    // record_inserted_blocks.
    case StoryFamily::body:
        break;
    }
}

} // namespace

HandlerResult insert_blocks(DocState& state, const InsertBlocks& command, ChangeSet& changes) {
    if (command.blocks.empty()) return refused(invalid_command("no blocks to insert"));
    const model::BlockList* container = container_blocks_mut(state, command.parent);
    if (!container) return refused(unknown_block(*command.parent));
    // Without an `after` the blocks go to the front of the container; with an `after` at index 2
    // they start at index 3.
    std::size_t at = 0;
    if (command.after) {
        const auto after = index_in(*container, *command.after);
        if (!after) return refused(unknown_block(*command.after));
        at = *after + 1;
    }
    IdAllocator ids = new_id_allocator(state, changes, {});
    auto built = build_blocks(ids, state.document, changes, command.blocks);
    if (!built) return refused(std::move(built.error()));
    std::vector<std::uint64_t> inserted = top_ids(*built);
    // The list is looked up again instead of keeping the earlier pointer across build_blocks,
    // which works on the document. The index `at` is still the one found before building.
    model::BlockList* blocks = container_blocks_mut(state, command.parent);
    if (!blocks) return refused(container_vanished());
    blocks->insert(blocks->begin() + static_cast<std::ptrdiff_t>(at),
                   std::make_move_iterator(built->begin()), std::make_move_iterator(built->end()));
    record_inserted_blocks(changes, state, command.parent, at, inserted, {});
    return DeleteBlocks{.ids = std::move(inserted)};
}

HandlerResult delete_blocks(DocState& state, const DeleteBlocks& command, ChangeSet& changes) {
    // Every id is checked before the first removal, so an unknown id late in the list refuses the
    // command while the blocks are still in place.
    for (const std::uint64_t id : command.ids)
        if (!locate_block(state, id)) return refused(unknown_block(id));
    // A block that goes with an enclosing block of the list is not taken out
    // on its own first: the enclosing block's undo brings it back as it was,
    // where taking it out first would leave its cell empty in that undo.
    std::unordered_set<std::uint64_t> enclosed;
    if (command.ids.size() > 1) {
        std::vector<std::uint64_t> inside;
        for (const std::uint64_t id : command.ids) {
            const Block* block = find_block(state, id);
            if (!block) continue;
            inside.clear();
            push_block_ids(*block, inside);
            for (const std::uint64_t inner : inside)
                if (inner != id) enclosed.insert(inner);
        }
    }
    std::vector<WriteCommand> inverses;
    // The position is looked up anew for each id, because every removal shifts the siblings behind
    // it. The neighbour in `after` is the one present at that moment, so the inverses only work in
    // reverse order. Deleting A and B from A B C stores "A at the front", then "B at the front";
    // undoing B first and A second gives A B C again.
    for (const std::uint64_t id : command.ids) {
        if (enclosed.contains(id)) continue;
        const auto place = locate_block(state, id);
        // An id that is already gone, such as the second of a duplicate, is skipped and adds no
        // inverse.
        if (!place) continue;
        model::BlockList* blocks = container_blocks_mut(state, place->container);
        if (!blocks || place->index >= blocks->size()) return refused(container_vanished());
        const auto position = blocks->begin() + static_cast<std::ptrdiff_t>(place->index);
        const std::optional<std::uint64_t> after =
            place->index > 0 ? std::optional(model::block_id((*blocks)[place->index - 1]))
                             : std::nullopt;
        Block removed = std::move(*position);
        blocks->erase(position);
        std::vector<NewBlock> payload;
        payload.push_back(to_new_block(std::move(removed)));
        inverses.push_back(
            InsertBlocks{.after = after, .parent = place->container, .blocks = std::move(payload)});
        const std::uint64_t removed_ids[] = {id};
        record_inserted_blocks(changes, state, place->container, place->index, {}, removed_ids);
    }
    return reversed_compound(std::move(inverses));
}

HandlerResult replace_blocks(DocState& state, const ReplaceBlocks& command, ChangeSet& changes) {
    if (command.ids.empty()) return refused(invalid_command("no blocks to replace"));
    // With nothing to put in, this is a plain deletion, and its undo is made of insertions, since
    // a replacement needs at least one id to stand for the place.
    if (command.blocks.empty())
        return delete_blocks(state, DeleteBlocks{.ids = command.ids}, changes);
    const auto place = place_of(state, command.ids.front());
    if (!place) return refused(unknown_block(command.ids.front()));
    std::vector<std::uint64_t> freed;
    // The ids must match a run of the list starting at the first one: for ids {7, 8} with 7 at
    // index 2, index 3 must hold 8. A mismatch is told apart as an unknown id or as a known block
    // in the wrong place. The ids inside each matched block are gathered too, so the allocator
    // knows they become free with the replacement.
    for (std::size_t k = 0; k < command.ids.size(); ++k) {
        const std::size_t i = place->index + k;
        if (i < place->list->size() && model::block_id((*place->list)[i]) == command.ids[k]) {
            push_block_ids((*place->list)[i], freed);
            continue;
        }
        if (!find_block(state, command.ids[k])) return refused(unknown_block(command.ids[k]));
        return refused(invalid_command("replaced blocks must be consecutive siblings in order"));
    }
    IdAllocator ids = new_id_allocator(state, changes, freed);
    auto built = build_blocks(ids, state.document, changes, command.blocks);
    if (!built) return refused(std::move(built.error()));
    std::vector<std::uint64_t> inserted = top_ids(*built);
    // Building touches no block list, so the place still holds.
    model::BlockList& blocks = *place->list;
    const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(place->index);
    const auto last = first + static_cast<std::ptrdiff_t>(command.ids.size());
    // The old blocks are moved out before the erase, which then drops only emptied elements. The
    // iterator it returns marks the gap, and is valid even when the run ended the list.
    model::BlockList removed(std::make_move_iterator(first), std::make_move_iterator(last));
    const auto gap = blocks.erase(first, last);
    blocks.insert(gap, std::make_move_iterator(built->begin()),
                  std::make_move_iterator(built->end()));
    if (place->container)
        record_inserted_blocks(changes, state, *place->container, place->index, inserted,
                               command.ids);
    else
        record_story_change(changes, place->family);
    return ReplaceBlocks{.ids = std::move(inserted),
                         .blocks = collect_removed_blocks(std::move(removed))};
}

} // namespace fennory::write
