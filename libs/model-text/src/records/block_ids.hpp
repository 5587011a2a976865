#pragma once

// Walks without recursion over every block held in a block list: table
// cells and the text boxes of drawings (group and canvas members included)
// at any depth, in document order, each block before what it holds. Also
// every id of the block id space met on the way.

#include "fennory/model/records/blocks.hpp"

#include <cstdint>
#include <ranges>
#include <type_traits>
#include <vector>

namespace fennory::model {

// `on_block` (block) returns false to stop the walk; `on_drawing` (drawing)
// sees every drawing of a paragraph, depth first, after the paragraph. The
// visitors may change inlines but not the drawings they hold. False when
// stopped.
template <class Blocks, class OnBlock, class OnDrawing>
bool walk_nested_blocks(Blocks& blocks, OnBlock&& on_block, OnDrawing&& on_drawing) {
    using BlockT = std::conditional_t<std::is_const_v<Blocks>, const Block, Block>;
    using DrawingT = std::conditional_t<std::is_const_v<Blocks>, const Drawing, Drawing>;
    using Range = std::ranges::subrange<decltype(blocks.begin())>;
    std::vector<Range> pending;
    if (!blocks.empty()) pending.emplace_back(blocks);
    std::vector<Range> inner;
    std::vector<DrawingT*> drawings;
    while (!pending.empty()) {
        auto& top = pending.back();
        BlockT& block = top.front();
        top.advance(1);
        if (top.empty()) pending.pop_back();
        if (!on_block(block)) return false;
        inner.clear();
        if (auto* paragraph = std::get_if<Paragraph>(&block)) {
            for (auto& item : paragraph->inlines) {
                auto* boxed = std::get_if<Box<Drawing>>(&item);
                if (boxed == nullptr) continue;
                drawings.assign(1, boxed->get());
                while (!drawings.empty()) {
                    DrawingT* drawing = drawings.back();
                    drawings.pop_back();
                    on_drawing(*drawing);
                    if (drawing->text && !drawing->text->blocks.empty())
                        inner.emplace_back(drawing->text->blocks);
                    for (auto child = drawing->children.rbegin(); child != drawing->children.rend();
                         ++child)
                        drawings.push_back(&*child);
                }
            }
        } else if (auto* table = std::get_if<Table>(&block)) {
            for (auto& row : table->rows)
                for (auto& cell : row.cells)
                    if (!cell.blocks.empty()) inner.emplace_back(cell.blocks);
        }
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
    return true;
}

// Every id of the block id space held in the list: paragraphs, tables,
// rows, cells, tables of contents and drawings; each block's own ids
// (table, rows and cells; paragraph, then its drawings) before what it
// holds. `on_block` and `on_drawing` see each block and drawing after its
// ids, so that one walk serves a caller that needs more than the ids.
template <class Blocks, class Visit, class OnBlock, class OnDrawing>
void visit_block_ids(Blocks& blocks, Visit&& visit, OnBlock&& on_block, OnDrawing&& on_drawing) {
    walk_nested_blocks(
        blocks,
        [&](auto& block) {
            if (auto* table = std::get_if<Table>(&block)) {
                visit(table->id);
                for (auto& row : table->rows) {
                    visit(row.id);
                    for (auto& cell : row.cells)
                        visit(cell.id);
                }
            } else if (auto* paragraph = std::get_if<Paragraph>(&block)) {
                visit(paragraph->id);
            } else {
                visit(std::get<Toc>(block).id);
            }
            on_block(block);
            return true;
        },
        [&](auto& drawing) {
            visit(drawing.id);
            on_drawing(drawing);
        });
}

template <class Blocks, class Visit>
void visit_block_ids(Blocks& blocks, Visit&& visit) {
    visit_block_ids(
        blocks, visit, [](auto&) {}, [](auto&) {});
}

} // namespace fennory::model
