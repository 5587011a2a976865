/*
 * Finds nodes by id in a document of stories, tables, cells, paragraphs and drawing text boxes,
 * and maintains the block index that keeps those lookups short. An id leads to a top-level block,
 * directly through index.top or by way of index.owner, and find_top_place checks that block
 * against the document before a lookup such as find_block or locate_block descends into it. After
 * a change to the body, note_body_change logs how positions shift and reindex_body files the nodes
 * under their blocks. For newly inserted blocks note_body_change has to come first, since
 * reindex_body gives up the whole index when it meets a block without a place. The remaining
 * functions are plain walks over a block's tree.
 */
#include "primitives/block_tree.hpp"

#include <algorithm>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;
using model::Drawing;
using model::Paragraph;
using model::Table;
using model::TableCell;

// Null for an inline that is not a drawing, so callers test the pointer instead of the variant.
const Drawing* drawing_of(const model::Inline& item) {
    const auto* boxed = std::get_if<model::Box<Drawing>>(&item);
    return boxed ? boxed->get() : nullptr;
}
Drawing* drawing_of(model::Inline& item) {
    auto* boxed = std::get_if<model::Box<Drawing>>(&item);
    return boxed ? boxed->get() : nullptr;
}

// The recursive step of locate_in_blocks: the nodes inside one block.
std::optional<BlockLocation> locate_inside(const Block& block, std::uint64_t id) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
        for (const auto& item : paragraph->inlines) {
            const Drawing* drawing = drawing_of(item);
            if (!drawing || !drawing->text) continue;
            // The drawing's id becomes the container of the hits in its text box, just as a cell's
            // id does for the blocks of a cell below.
            if (auto hit = locate_in_blocks(drawing->text->blocks, drawing->id, id)) return hit;
        }
    } else if (const auto* table = std::get_if<Table>(&block)) {
        for (const auto& row : table->rows)
            for (const auto& cell : row.cells)
                if (auto hit = locate_in_blocks(cell.blocks, cell.id, id)) return hit;
    }
    // Ids of rows, cells and drawings end here too: they are not blocks, so they have no container
    // and index to report.
    return std::nullopt;
}

// One body for the const and the mutable search: CellT carries the constness, and Blocks may be a
// whole list or a span over a single block.
template <class CellT, class Blocks>
CellT* find_cell_in(Blocks&& blocks, std::uint64_t id) {
    for (auto& block : blocks) {
        auto* table = std::get_if<Table>(&block);
        if (!table) continue;
        for (auto& row : table->rows)
            for (auto& cell : row.cells) {
                // The cell itself is tested before the tables nested in it, so the search goes in
                // document order and stops at the first match.
                if (cell.id == id) return &cell;
                if (auto* hit = find_cell_in<CellT>(cell.blocks, id)) return hit;
            }
    }
    return nullptr;
}

// Appends to the path on the way down and pops on the way back, so on failure the path is as it
// was given and on success it holds just the ancestors. A block in cell 12 of row 11 of table 10
// yields 10, 11, 12; cell 12 itself yields 10, 11. Text boxes are not entered.
template <class Blocks>
bool path_in(const Blocks& blocks, std::uint64_t id, std::vector<std::uint64_t>& path) {
    for (const auto& block : blocks) {
        if (model::block_id(block) == id) return true;
        const auto* table = std::get_if<Table>(&block);
        if (!table) continue;
        path.push_back(table->id);
        for (const auto& row : table->rows) {
            if (row.id == id) return true;
            path.push_back(row.id);
            for (const auto& cell : row.cells) {
                if (cell.id == id) return true;
                path.push_back(cell.id);
                if (path_in(cell.blocks, id, path)) return true;
                path.pop_back();
            }
            path.pop_back();
        }
        path.pop_back();
    }
    return false;
}

// Pre-order: the drawing, then the nodes of its text box, then the group members with theirs.
void push_drawing_ids(const Drawing& drawing, std::vector<std::uint64_t>& out) {
    out.push_back(drawing.id);
    if (drawing.text)
        for (const auto& block : drawing.text->blocks)
            push_block_ids(block, out);
    for (const auto& child : drawing.children)
        push_drawing_ids(child, out);
}

bool drawing_holds_node(const Drawing& drawing, std::uint64_t id);

// Whether the node (block, row, cell or drawing) lies in the block's tree:
// the nodes push_block_ids lists, without gathering them.
bool holds_node(const Block& block, std::uint64_t id) {
    // Has to reach the same nodes as push_block_ids. If it reached fewer, indexed_place would
    // reject nodes that the index rightly lists, and each lookup of one would rebuild the index in
    // vain.
    if (model::block_id(block) == id) return true;
    if (const auto* table = std::get_if<Table>(&block)) {
        for (const auto& row : table->rows) {
            if (row.id == id) return true;
            for (const auto& cell : row.cells)
                if (cell.id == id || std::ranges::any_of(cell.blocks, [&](const Block& inner) {
                        return holds_node(inner, id);
                    }))
                    return true;
        }
    } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
        for (const auto& item : paragraph->inlines)
            if (const Drawing* drawing = drawing_of(item);
                drawing && drawing_holds_node(*drawing, id))
                return true;
    }
    return false;
}

bool drawing_holds_node(const Drawing& drawing, std::uint64_t id) {
    if (drawing.id == id) return true;
    if (drawing.text && std::ranges::any_of(drawing.text->blocks, [&](const Block& block) {
            return holds_node(block, id);
        }))
        return true;
    return std::ranges::any_of(drawing.children,
                               [&](const Drawing& child) { return drawing_holds_node(child, id); });
}

// Calls f on a paragraph before walking its inlines, so f may merge or replace them without
// upsetting the loop. The same f is handed down the recursion, so state it captures carries on in
// tree order.
template <class F>
void for_each_paragraph_with_boxes(Block& block, F&& f) {
    if (auto* paragraph = std::get_if<Paragraph>(&block)) {
        f(*paragraph);
        for (auto& item : paragraph->inlines)
            if (Drawing* drawing = drawing_of(item); drawing && drawing->text)
                for (auto& inner : drawing->text->blocks)
                    for_each_paragraph_with_boxes(inner, f);
    } else if (auto* table = std::get_if<Table>(&block)) {
        for (auto& row : table->rows)
            for (auto& cell : row.cells)
                for (auto& inner : cell.blocks)
                    for_each_paragraph_with_boxes(inner, f);
    }
}

bool is_bookmark_mark(const model::Inline& item) {
    return std::holds_alternative<model::BookmarkStart>(item) ||
           std::holds_alternative<model::BookmarkEnd>(item);
}

// Counts the ordinal down over the stories, 0 being the body, and gives null past the last one.
// The ordinals come from rebuild_index, so model::stories and model::stories_mut must list the
// stories in the same order.
model::BlockList* story_at(model::Document& document, std::uint32_t ordinal) {
    for (auto& story : model::stories_mut(document))
        if (ordinal-- == 0) return &story;
    return nullptr;
}

} // namespace

void rebuild_index(DocState& state) {
    BlockIndex& index = state.index;
    index.owner.clear();
    index.top.clear();
    // The positions taken below already include every logged move, so a leftover log would shift
    // them twice.
    index.body_moves.clear();
    index.other_stories.reset();
    ++index.revision;
    std::uint32_t ordinal = 0;
    std::vector<std::uint64_t> ids;
    for (const auto& story : model::stories(state.document)) {
        for (std::size_t i = 0; i < story.size(); ++i) {
            const std::uint64_t top = model::block_id(story[i]);
            index.top[top] = {.story = ordinal, .position = static_cast<std::uint32_t>(i)};
            ids.clear();
            push_block_ids(story[i], ids);
            // push_block_ids lists the block itself first, and that one belongs in index.top
            // alone. With try_emplace the first block found to hold an id keeps it.
            for (const std::uint64_t id : ids)
                if (id != top) index.owner.try_emplace(id, top);
        }
        ++ordinal;
    }
    index.built = true;
}

namespace {

// Carries a body place through the moves logged since it was taken, and
// keeps the result for the next look.
void follow_body_moves(const BlockIndex& index, BlockIndex::Top& place) {
    // Moves are logged for the body only; places in other stories have nothing to follow.
    if (place.story != 0) return;
    // A move applies to places at or after its `from`. If the block at 4 gives way to three, the
    // move is from 5 by +2: a place at 7 becomes 9 and one at 3 stays. The moves must be applied
    // in order, as each `from` refers to the list as it stood after the earlier ones.
    std::int64_t position = place.position;
    for (std::size_t i = place.moves; i < index.body_moves.size(); ++i)
        if (position >= index.body_moves[i].from) position += index.body_moves[i].by;
    place.position = static_cast<std::uint32_t>(std::max<std::int64_t>(position, 0));
    // Marks the log as followed up to here, so that the next look does not apply the same moves
    // again.
    place.moves = static_cast<std::uint32_t>(index.body_moves.size());
}

// The place the index gives top-level block `top`, if that block is still
// there and holds node `id`.
std::optional<TopPlace> indexed_place(DocState& state, BlockIndex::Top& place, std::uint64_t top,
                                      std::uint64_t id) {
    // The position is only a proposal: the tests below confirm that it is within the story, that
    // the expected block stands there and that it still holds the node. An outdated entry thus
    // gives none, not a wrong block.
    follow_body_moves(state.index, place);
    model::BlockList* story = story_at(state.document, place.story);
    if (!story || place.position >= story->size()) return std::nullopt;
    const Block& block = (*story)[place.position];
    if (model::block_id(block) != top) return std::nullopt;
    if (id != top && !holds_node(block, id)) return std::nullopt;
    return TopPlace{.story = story, .position = place.position, .ordinal = place.story};
}

// Tries the id as a top-level block first, then through its owner. A failed first try is not
// final, because a block that once stood at the top may since have moved into a cell and be filed
// under another block.
std::optional<TopPlace> checked_place(DocState& state, std::uint64_t id) {
    BlockIndex& index = state.index;
    if (const auto top = index.top.find(id); top != index.top.end())
        if (auto place = indexed_place(state, top->second, id, id)) return place;
    const auto owner = index.owner.find(id);
    if (owner == index.owner.end()) return std::nullopt;
    const auto top = index.top.find(owner->second);
    if (top == index.top.end()) return std::nullopt;
    return indexed_place(state, top->second, owner->second, id);
}

// `no` can be relied on without a further search, while `unsure` means that the index and the body
// disagree and the index has to be rebuilt before asking again.
enum class Held : std::uint8_t { yes, no, unsure };

// Whether the body block the index places for `top` holds node `id`; unsure
// where that block is not at its place.
Held body_block_holds(DocState& state, std::uint64_t top, std::uint64_t id) {
    const auto entry = state.index.top.find(top);
    // A block of another story counts as `no`, since the question is about the body alone;
    // document_holds_id looks through the other stories separately.
    if (entry == state.index.top.end() || entry->second.story != 0) return Held::no;
    follow_body_moves(state.index, entry->second);
    const model::BlockList& body = state.document.body;
    const std::uint32_t position = entry->second.position;
    if (position >= body.size() || model::block_id(body[position]) != top) return Held::unsure;
    return holds_node(body[position], id) ? Held::yes : Held::no;
}

// A body block gone from the body leaves the index's places, and a node
// moved into another block is indexed under it by the step, so a node the
// index does not lead to is not in the body.
Held body_holds(DocState& state, std::uint64_t id) {
    // Both `yes` and `unsure` end the search here. After `no` the node may still be inside another
    // block, which the owner entry tells.
    if (state.index.top.contains(id))
        if (const Held held = body_block_holds(state, id, id); held != Held::no) return held;
    const auto owner = state.index.owner.find(id);
    return owner == state.index.owner.end() ? Held::no : body_block_holds(state, owner->second, id);
}

std::unordered_set<std::uint64_t> other_story_ids(const model::Document& document) {
    std::vector<std::uint64_t> ids;
    bool body = true;
    for (const auto& story : model::stories(document)) {
        // The exchange yields true for the first story only, which skips the body; its nodes are
        // covered by body_holds.
        if (!std::exchange(body, false))
            for (const auto& block : story)
                push_block_ids(block, ids);
    }
    return {ids.begin(), ids.end()};
}

// The drawing inline with that id in the paragraphs of the block and its
// cells; text boxes and group members are not searched.
Drawing* drawing_in(Block& block, std::uint64_t id) {
    // The cursor goes through nested tables by itself, so only paragraphs need a look here.
    model::BlockCursor<Block> cursor(block, model::TextBoxes::skip);
    while (Block* current = cursor.next()) {
        auto* paragraph = std::get_if<Paragraph>(current);
        if (!paragraph) continue;
        for (auto& item : paragraph->inlines)
            if (Drawing* drawing = drawing_of(item); drawing && drawing->id == id) return drawing;
    }
    return nullptr;
}

} // namespace

// The index counts within the innermost list holding the block: the second block of cell 40 is
// reported as container 40, index 1, whatever container was passed in.
std::optional<BlockLocation> locate_in_blocks(const model::BlockList& blocks,
                                              ContainerRef container, std::uint64_t id) {
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        if (model::block_id(blocks[n]) == id)
            return BlockLocation{.container = container, .index = n};
        if (auto hit = locate_inside(blocks[n], id)) return hit;
    }
    return std::nullopt;
}

// The index narrows the search to one top-level block, and only that block's tree is walked.
std::optional<BlockLocation> locate_block(DocState& state, std::uint64_t id) {
    const auto place = find_top_place(state, id);
    if (!place) return std::nullopt;
    Block& top = (*place->story)[place->position];
    if (place->ordinal == 0) {
        if (model::block_id(top) == id)
            return BlockLocation{.container = std::nullopt, .index = place->position};
        // Finds blocks in cells and text boxes at any depth, but none for the id of a row, cell or
        // drawing.
        return locate_inside(top, id);
    }
    // Outside the body only the text boxes of drawing inlines count.
    model::BlockCursor<Block> cursor(top, model::TextBoxes::skip);
    while (Block* current = cursor.next()) {
        auto* paragraph = std::get_if<Paragraph>(current);
        if (!paragraph) continue;
        for (auto& item : paragraph->inlines) {
            const Drawing* drawing = drawing_of(item);
            if (!drawing || !drawing->text ||
                !model::blocks_contain_block(drawing->text->blocks, id))
                continue;
            // The container reported may also be a cell, when the text box has a table holding the
            // block.
            return locate_in_blocks(drawing->text->blocks, drawing->id, id);
        }
    }
    return std::nullopt;
}

model::BlockList* container_blocks_mut(DocState& state, ContainerRef container) {
    if (!container) return &state.document.body;
    // Cells are tried first; a drawing's id matches no cell and goes on to the search below. A
    // cell of a table outside the body matches neither and gives null.
    if (TableCell* cell = find_body_cell(state, *container)) return &cell->blocks;
    const auto place = find_top_place(state, *container);
    if (!place) return nullptr;
    Drawing* drawing = drawing_in((*place->story)[place->position], *container);
    // A drawing without a text box has no list to hand out, and none is created for it.
    if (!drawing || !drawing->text) return nullptr;
    return &drawing->text->blocks;
}

TableCell* find_cell(model::BlockList& blocks, std::uint64_t id) {
    return find_cell_in<TableCell>(blocks, id);
}
const TableCell* find_cell(const model::BlockList& blocks, std::uint64_t id) {
    return find_cell_in<const TableCell>(blocks, id);
}

// Wraps the one top-level block in a span, so that the shared search covers it and not the whole
// body. The pointer leads into the document and lasts only as long as the lists around the cell
// are not changed.
TableCell* find_body_cell(DocState& state, std::uint64_t id) {
    const auto place = find_top_place(state, id);
    if (!place || place->ordinal != 0) return nullptr;
    return find_cell_in<TableCell>(std::span<Block>(&(*place->story)[place->position], 1), id);
}

bool block_path(const model::BlockList& blocks, std::uint64_t id,
                std::vector<std::uint64_t>& path) {
    return path_in(blocks, id, path);
}

// Any earlier content of `path` is dropped. A node in a text box has a place in the index, but
// path_in does not enter paragraphs, so the result for it is false with an empty path.
bool body_block_path(DocState& state, std::uint64_t id, std::vector<std::uint64_t>& path) {
    path.clear();
    const auto place = find_top_place(state, id);
    if (!place || place->ordinal != 0) return false;
    if (path_in(std::span<const Block>(&(*place->story)[place->position], 1), id, path))
        return true;
    path.clear();
    return false;
}

std::optional<std::uint64_t> top_level_owner(DocState& state, std::uint64_t id) {
    std::vector<std::uint64_t> path;
    if (!body_block_path(state, id, path) || path.empty()) return std::nullopt;
    // The path runs in groups of table, row and cell, and this picks the start of the last group.
    // Sizes 1 to 3 (a row, a cell, a block in a cell) give path[0]; sizes 4 to 6, one table
    // deeper, give path[3]. A nested table has a path of 3, so it yields the table around it, not
    // itself.
    return path[3 * ((path.size() - 1) / 3)];
}

// rebuild_index and reindex_body file nodes from this list, so a kind of node left out here could
// not be found by id. Ids are appended; callers that reuse the vector clear it first.
void push_block_ids(const Block& block, std::vector<std::uint64_t>& out) {
    out.push_back(model::block_id(block));
    if (const auto* table = std::get_if<Table>(&block)) {
        for (const auto& row : table->rows) {
            out.push_back(row.id);
            for (const auto& cell : row.cells) {
                out.push_back(cell.id);
                for (const auto& inner : cell.blocks)
                    push_block_ids(inner, out);
            }
        }
    } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
        for (const auto& item : paragraph->inlines)
            if (const Drawing* drawing = drawing_of(item)) push_drawing_ids(*drawing, out);
    }
}

std::vector<std::uint64_t> document_node_ids(const model::Document& document) {
    std::vector<std::uint64_t> ids;
    for (const auto& story : model::stories(document))
        for (const auto& block : story)
            push_block_ids(block, ids);
    return ids;
}

// A table counts even if it has no rows, and a drawing even if it has no text box, since its own
// id is a node below the paragraph.
bool holds_nodes_below(const Block& block) {
    if (std::holds_alternative<Table>(block)) return true;
    const auto* paragraph = std::get_if<Paragraph>(&block);
    return paragraph && std::ranges::any_of(paragraph->inlines, [](const model::Inline& item) {
               return drawing_of(item) != nullptr;
           });
}

void push_inline_ids(std::span<const model::Inline> inlines, std::vector<std::uint64_t>& out) {
    for (const auto& item : inlines)
        if (const Drawing* drawing = drawing_of(item)) push_drawing_ids(*drawing, out);
}

const model::BlockList& drawing_text_blocks(const Drawing& drawing) {
    // The shared empty list lets the function return a reference for a drawing without a text box;
    // it outlives the call.
    static const model::BlockList none;
    return drawing.text ? drawing.text->blocks : none;
}

void normalize_block_runs(Block& block) {
    for_each_paragraph_with_boxes(
        block, [](Paragraph& paragraph) { model::normalize_runs(paragraph.inlines); });
}

// Erases the drawings, and their text boxes go with them, so only table cells need the recursion.
void visit_block_drawings(Block& block) {
    if (auto* paragraph = std::get_if<Paragraph>(&block)) {
        std::erase_if(paragraph->inlines, [](const model::Inline& item) {
            return std::holds_alternative<model::Box<Drawing>>(item);
        });
    } else if (auto* table = std::get_if<Table>(&block)) {
        for (auto& row : table->rows)
            for (auto& cell : row.cells)
                for (auto& inner : cell.blocks)
                    visit_block_drawings(inner);
    }
}

void lend_list_labels(Block& block, const std::unordered_map<std::uint64_t, std::string>& labels,
                      std::vector<std::optional<std::string>>& held) {
    for_each_paragraph_with_boxes(block, [&](Paragraph& paragraph) {
        const auto label = labels.find(paragraph.id);
        // Adds one entry for each paragraph, even where it held no label, because
        // take_back_list_labels matches entries to paragraphs by order alone.
        held.push_back(std::exchange(paragraph.listLabel, label == labels.end()
                                                              ? std::nullopt
                                                              : std::optional(label->second)));
    });
}

// Needs the same paragraphs in the same order as when the labels were lent, and `held` must have
// an entry for each from `next` on, as no bound is checked. After lending blocks of 2 and 3
// paragraphs, taking back the first moves `next` from 0 to 2 and the second from 2 to 5.
void take_back_list_labels(Block& block, std::vector<std::optional<std::string>>& held,
                           std::size_t& next) {
    for_each_paragraph_with_boxes(
        block, [&](Paragraph& paragraph) { paragraph.listLabel = std::move(held[next++]); });
}

bool has_bookmark_marks(const model::Document& document) {
    for (const auto& story : model::stories(document))
        for (const Paragraph& paragraph : model::paragraphs_in(story))
            if (std::ranges::any_of(paragraph.inlines, is_bookmark_mark)) return true;
    return false;
}

// Either mark of the bookmark will do. When its start and end lie in different paragraphs, the one
// that comes first in story order is returned.
const Paragraph* paragraph_with_bookmark(const model::Document& document, std::uint32_t bookmark) {
    for (const auto& story : model::stories(document))
        for (const Paragraph& paragraph : model::paragraphs_in(story))
            for (const auto& item : paragraph.inlines) {
                if (const auto* start = std::get_if<model::BookmarkStart>(&item);
                    start && start->id == bookmark)
                    return &paragraph;
                if (const auto* end = std::get_if<model::BookmarkEnd>(&item);
                    end && end->id == bookmark)
                    return &paragraph;
            }
    return nullptr;
}

// The id is taken as given, so the caller has to supply one that no other node uses, or lookups by
// id become ambiguous.
Drawing new_picture_drawing(std::uint64_t id, std::uint32_t media, std::int64_t width,
                            std::int64_t height) {
    Drawing drawing;
    drawing.id = id;
    drawing.kind = model::DrawingKind::picture;
    drawing.width = width;
    drawing.height = height;
    drawing.preset = "rect";
    drawing.picture = model::DrawingPicture{.media = media, .format = {}};
    drawing.line.width = 9525;
    return drawing;
}

Block* find_block(DocState& state, std::uint64_t id) {
    const auto place = find_top_place(state, id);
    if (!place) return nullptr;
    Block& top = (*place->story)[place->position];
    // Spares the tree walk when the id is the top-level block's own.
    if (model::block_id(top) == id) return &top;
    model::BlockCursor<Block> cursor(top, model::TextBoxes::enter);
    while (Block* current = cursor.next())
        if (model::block_id(*current) == id) return current;
    // Reached for the id of a row, cell or drawing: it has a place in the index but is not a
    // block.
    return nullptr;
}

Paragraph* find_paragraph(DocState& state, std::uint64_t id) {
    Block* block = find_block(state, id);
    return block ? std::get_if<Paragraph>(block) : nullptr;
}

// Rebuilds the index at most once per call, when it is not built or its answer fails the check. An
// id found nowhere in the document therefore costs a full walk; document_holds_id can mostly
// answer that question without one.
std::optional<TopPlace> find_top_place(DocState& state, std::uint64_t id) {
    if (state.index.built)
        if (auto place = checked_place(state, id)) return place;
    rebuild_index(state);
    return checked_place(state, id);
}

// Follows the order body, notes, headers and footers, comments. With 2 notes and one section
// having a default header and a first footer, ordinals 1 and 2 are notes, 3 and 4 header_footer,
// and 5 a comment. Only headers and footers that exist take an ordinal. Anything beyond is called
// a comment, without a check that the story exists.
StoryFamily story_family(const model::Document& document, std::uint32_t ordinal) {
    if (ordinal == 0) return StoryFamily::body;
    std::size_t rest = ordinal - 1;
    if (rest < document.notes.size()) return StoryFamily::note;
    rest -= document.notes.size();
    std::size_t stories = 0;
    for (const auto& section : document.sections)
        for (const auto* set : {&section.headers, &section.footers})
            stories += set->default_.has_value() + set->first.has_value() + set->even.has_value();
    return rest < stories ? StoryFamily::header_footer : StoryFamily::comment;
}

void note_body_change(DocState& state, std::size_t at, std::span<const std::uint64_t> removed,
                      std::span<const std::uint64_t> inserted) {
    BlockIndex& index = state.index;
    // Nothing to keep up: the next lookup builds the index from the document as it then stands.
    if (!index.built) return;
    // A long log makes every old place slow to follow: take the places
    // afresh, a walk over the body once in so many moves. The walk comes
    // less often in a longer body, so that its share of each edit is the
    // same at any length; a place not looked at since follows at most that
    // many moves, once.
    const std::size_t most_moves = std::max<std::size_t>(1024, state.document.body.size() / 16);
    // Removal comes before insertion, so that a block present in both lists ends up with its new
    // place.
    for (const std::uint64_t id : removed)
        index.top.erase(id);
    // The body already holds the inserted blocks, so this walk places them too and the change
    // itself need not be logged.
    if (index.body_moves.size() >= most_moves) {
        const auto& body = state.document.body;
        index.body_moves.clear();
        for (std::size_t i = 0; i < body.size(); ++i)
            index.top[model::block_id(body[i])] = {
                .story = 0, .position = static_cast<std::uint32_t>(i), .moves = 0};
        return;
    }
    const auto by =
        static_cast<std::int64_t>(inserted.size()) - static_cast<std::int64_t>(removed.size());
    // A replacement by equally many blocks shifts nothing behind it and is not logged.
    if (by != 0)
        index.body_moves.push_back({.from = static_cast<std::uint32_t>(at + removed.size()),
                                    .by = static_cast<std::int32_t>(by)});
    // Taken after the new move is logged, so the inserted blocks, whose positions are already
    // final, do not follow it.
    const auto moves = static_cast<std::uint32_t>(index.body_moves.size());
    for (std::size_t i = 0; i < inserted.size(); ++i)
        index.top[inserted[i]] = {
            .story = 0, .position = static_cast<std::uint32_t>(at + i), .moves = moves};
}

// Entries of nodes that have left a block are not removed from index.owner; the holds_node check
// of a lookup turns those down.
void reindex_body(DocState& state, std::span<const std::uint64_t> ids) {
    BlockIndex& index = state.index;
    if (!index.built || ids.empty()) return;
    std::vector<std::uint64_t> nodes;
    for (const std::uint64_t id : ids) {
        auto top = index.top.find(id);
        if (top == index.top.end())
            if (const auto owner = index.owner.find(id); owner != index.owner.end())
                top = index.top.find(owner->second);
        if (top != index.top.end() && top->second.story != 0) {
            // Only the gathered id set is dropped. A new node there gets no owner entry yet, so
            // the first lookup of it goes through the rebuild in find_top_place.
            index.other_stories.reset();
            continue;
        }
        const auto place = top == index.top.end()
                               ? std::nullopt
                               : indexed_place(state, top->second, top->first, top->first);
        if (!place) {
            // Giving up at the first node without a confirmed place is enough, as the rebuild
            // indexes the remaining ids as well.
            index.built = false;
            return;
        }
        nodes.clear();
        push_block_ids((*place->story)[place->position], nodes);
        // Assignment, unlike the try_emplace of rebuild_index, replaces the old owner of a node
        // that was moved here from another block.
        for (const std::uint64_t node : nodes)
            if (node != top->first) index.owner[node] = top->first;
    }
    ++index.revision;
}

bool document_holds_id(DocState& state, std::uint64_t id) {
    if (!state.index.built) rebuild_index(state);
    Held held = body_holds(state, id);
    // Right after a rebuild the blocks stand where the index says, so asking a second time settles
    // it.
    if (held == Held::unsure) {
        rebuild_index(state);
        held = body_holds(state, id);
    }
    if (held == Held::yes) return true;
    BlockIndex& index = state.index;
    // Gathered on first need and kept until rebuild_index or reindex_body drops it, so that
    // repeated checks of ids not in the body do not walk the other stories each time.
    if (!index.other_stories) index.other_stories = other_story_ids(state.document);
    return index.other_stories->contains(id);
}

} // namespace fennory::write
