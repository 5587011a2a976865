#pragma once

// Every id of the block id space held in a block list: paragraphs, tables,
// rows, cells, tables of contents and drawings with all their members and
// text-box contents. Visited without recursion, each block's own ids
// (table, rows and cells; paragraph and its drawings) before what it holds.

#include "fennory/model/blocks.hpp"

#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace fennory::model {

template <class Blocks, class Visit>
void visit_block_ids(Blocks& blocks, Visit&& visit) {
    using BlockT = std::conditional_t<std::is_const_v<Blocks>, const Block, Block>;
    using DrawingT = std::conditional_t<std::is_const_v<Blocks>, const Drawing, Drawing>;
    std::vector<std::span<BlockT>> pending;
    if (!blocks.empty()) pending.emplace_back(blocks);
    std::vector<std::span<BlockT>> inner;
    std::vector<DrawingT*> drawings;
    while (!pending.empty()) {
        auto& top = pending.back();
        BlockT& block = top.front();
        top = top.subspan(1);
        if (top.empty()) pending.pop_back();
        inner.clear();
        if (auto* paragraph = std::get_if<Paragraph>(&block)) {
            visit(paragraph->id);
            for (auto& item : paragraph->inlines) {
                auto* boxed = std::get_if<Box<Drawing>>(&item);
                if (boxed == nullptr) continue;
                drawings.assign(1, boxed->get());
                while (!drawings.empty()) {
                    DrawingT* drawing = drawings.back();
                    drawings.pop_back();
                    visit(drawing->id);
                    if (drawing->text && !drawing->text->blocks.empty())
                        inner.emplace_back(drawing->text->blocks);
                    for (auto child = drawing->children.rbegin(); child != drawing->children.rend();
                         ++child)
                        drawings.push_back(&*child);
                }
            }
        } else if (auto* table = std::get_if<Table>(&block)) {
            visit(table->id);
            for (auto& row : table->rows) {
                visit(row.id);
                for (auto& cell : row.cells) {
                    visit(cell.id);
                    if (!cell.blocks.empty()) inner.emplace_back(cell.blocks);
                }
            }
        } else {
            visit(std::get<Toc>(block).id);
        }
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
}

} // namespace fennory::model
