#pragma once

// Where nodes lie in the block tree and the walks that change every
// paragraph of one. Each walk enters exactly what its comment says: some
// follow table cells only, some also the text box of each drawing inline,
// group members only where stated.
//
// The walks recurse once per level of tables and text boxes; documents
// entering the model are held to model::max_nesting_depth levels, which
// bounds the recursion.
//
// Lookups by id go through the state's block index, so that finding the
// paragraph of a keystroke costs the same in a long document as in a short
// one; every answer is checked against the document (see BlockIndex).

#include "fennory/write/doc_state.hpp"

#include <cstddef>
#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fennory::write {

// A block list that holds blocks: none = the body, else the id of a table
// cell or of a drawing whose text box holds blocks.
using ContainerRef = std::optional<std::uint64_t>;

struct BlockLocation {
    ContainerRef container{};
    std::size_t index = 0;

    bool operator==(const BlockLocation&) const = default;
};

// Searches the list, the cells of its tables and the text box of each
// drawing inline (not group members); the first hit wins.
std::optional<BlockLocation> locate_in_blocks(const model::BlockList& blocks,
                                              ContainerRef container, std::uint64_t id);

// A block of the body (cells and text boxes included), or of the text box of
// a drawing inline of any story. Paragraphs directly in notes, comments,
// headers and footers are not found.
std::optional<BlockLocation> locate_block(DocState& state, std::uint64_t id);

// The body, a cell of a body table (any depth) or a drawing's text box.
model::BlockList* container_blocks_mut(DocState& state, ContainerRef container);

// A cell of the tables of the list, nested tables included; paragraphs (and
// so text boxes) are not entered.
model::TableCell* find_cell(model::BlockList& blocks, std::uint64_t id);
const model::TableCell* find_cell(const model::BlockList& blocks, std::uint64_t id);
// The same over the body, through the index.
model::TableCell* find_body_cell(DocState& state, std::uint64_t id);

// The table, row and cell ids enclosing the node in the list, outermost
// first (empty for a block of the list itself); false when not found.
bool block_path(const model::BlockList& blocks, std::uint64_t id, std::vector<std::uint64_t>& path);
// block_path over the body, through the index.
bool body_block_path(DocState& state, std::uint64_t id, std::vector<std::uint64_t>& path);

// The innermost table of the body holding the node; none for a top-level
// block or a node outside the body.
std::optional<std::uint64_t> top_level_owner(DocState& state, std::uint64_t id);

// The ids of the block and of everything inside it, in pre-order: rows,
// cells, drawings with their members, the blocks of their text boxes.
void push_block_ids(const model::Block& block, std::vector<std::uint64_t>& out);
// The ids of every node of every story, in the stories' order.
std::vector<std::uint64_t> document_node_ids(const model::Document& document);
// Whether the block can hold nodes below it: a table, or a paragraph with a
// drawing.
bool holds_nodes_below(const model::Block& block);
// The ids of the drawings among the inlines, with their members and the
// nodes of their text boxes.
void push_inline_ids(std::span<const model::Inline> inlines, std::vector<std::uint64_t>& out);

const model::BlockList& drawing_text_blocks(const model::Drawing& drawing);

// Merges the runs of every paragraph of the tree (cells and text boxes).
void normalize_block_runs(model::Block& block);
// Removes every drawing inline from the tree (cells included).
void visit_block_drawings(model::Block& block);
// Gives every paragraph of the tree (cells and text boxes) the label the
// map holds for it, or none, for as long as the document's block is written
// out: what each paragraph held is appended to `held`, in the tree's order,
// and take_back_list_labels puts it back from `next` on, moving `next` past.
void lend_list_labels(model::Block& block,
                      const std::unordered_map<std::uint64_t, std::string>& labels,
                      std::vector<std::optional<std::string>>& held);
void take_back_list_labels(model::Block& block, std::vector<std::optional<std::string>>& held,
                           std::size_t& next);

// Whether a paragraph of any story (cells included, text boxes not) holds a
// bookmark mark; stops at the first.
bool has_bookmark_marks(const model::Document& document);
const model::Paragraph* paragraph_with_bookmark(const model::Document& document,
                                                std::uint32_t bookmark);

// A picture drawing of a media entry with a thin outline, nothing else set.
model::Drawing new_picture_drawing(std::uint64_t id, std::uint32_t media, std::int64_t width,
                                   std::int64_t height);

// Lookups through the index with the meaning of model::find_block and
// model::find_paragraph (every story, cells and text boxes).
model::Block* find_block(DocState& state, std::uint64_t id);
model::Paragraph* find_paragraph(DocState& state, std::uint64_t id);

// Where the index places a node: its story and the top-level block holding
// it, checked against the document.
struct TopPlace {
    model::BlockList* story = nullptr;
    std::size_t position = 0;
    std::uint32_t ordinal = 0;
};
std::optional<TopPlace> find_top_place(DocState& state, std::uint64_t id);

// Indexes every node of the document afresh.
void rebuild_index(DocState& state);

enum class StoryFamily : std::uint8_t { body, note, header_footer, comment };
// The family of the story with that ordinal (see BlockIndex::Top).
StoryFamily story_family(const model::Document& document, std::uint32_t ordinal);

// Tells the index that the body's blocks `removed`, which stood from `at`
// on, gave way to `inserted`, which stand there now.
void note_body_change(DocState& state, std::size_t at, std::span<const std::uint64_t> removed,
                      std::span<const std::uint64_t> inserted);

// Brings the index up to date after a step: the nodes of the body blocks
// holding the given nodes (or being them) are indexed again, and the ids
// gathered from the other stories dropped where a node lies in one of them.
// A node the index cannot place, or a block not at the place the index gives
// it, has the index built afresh on next need, so that no node of the body
// is left out.
void reindex_body(DocState& state, std::span<const std::uint64_t> ids);

// Whether a node of any story has the id, from the index where it knows
// every node of the body (see BlockIndex), else after indexing afresh.
bool document_holds_id(DocState& state, std::uint64_t id);

} // namespace fennory::write
