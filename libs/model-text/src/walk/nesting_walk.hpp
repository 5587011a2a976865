#pragma once

// A walk without recursion that also measures how deep the lists nest, so
// that a check of every block and drawing costs one pass, not two.

#include "fennory/model/records/blocks.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace fennory::model {

// Calls `on_block` (block) for every block held in `blocks` and
// `on_drawing` (drawing) for every drawing (table cells, text boxes and
// group members at any depth, in no promised order); returns the deepest
// level, as nesting_depth counts it.
template <class OnBlock, class OnDrawing>
std::size_t walk_measuring_depth(const std::vector<Block>& blocks, OnBlock&& on_block,
                                 OnDrawing&& on_drawing) {
    // A block list, or a drawing (whose body and members lie one level down).
    struct Pending {
        std::span<const Block> blocks;
        const Drawing* drawing = nullptr;
        std::size_t depth = 0;
    };
    std::vector<Pending> pending{{blocks, nullptr, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, item.depth);
        if (item.drawing != nullptr) {
            on_drawing(*item.drawing);
            if (item.drawing->text)
                pending.push_back({item.drawing->text->blocks, nullptr, item.depth + 1});
            for (const Drawing& child : item.drawing->children)
                pending.push_back({{}, &child, item.depth + 1});
            continue;
        }
        for (const Block& block : item.blocks) {
            on_block(block);
            if (const auto* table = std::get_if<Table>(&block)) {
                for (const auto& row : table->rows)
                    for (const auto& cell : row.cells)
                        pending.push_back({cell.blocks, nullptr, item.depth + 1});
            } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                for (const auto& each : paragraph->inlines)
                    if (const auto* drawing = std::get_if<Box<Drawing>>(&each))
                        pending.push_back({{}, drawing->get(), item.depth});
            }
        }
    }
    return deepest;
}

} // namespace fennory::model
