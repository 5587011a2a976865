/*
 * Walks nested blocks without recursion, so deep nesting costs heap memory and not call stack.
 * BlockCursor hands out a block before what it holds, from a stack of unfinished ranges.
 * nesting_depth keeps a stack of its own and visits in another order, since it wants just the
 * deepest level.
 */
#include "fennory/model/walk/walk.hpp"

#include <algorithm>

namespace fennory::model {

template <class BlockT>
BlockCursor<BlockT>::BlockCursor(List& blocks, TextBoxes text_boxes) : text_boxes_(text_boxes) {
    if (!blocks.empty()) pending_.push_back({blocks.begin(), blocks.end()});
}

template <class BlockT>
BlockCursor<BlockT>::BlockCursor(BlockT& block, TextBoxes text_boxes)
    : start_(&block), text_boxes_(text_boxes) {}

// Returns null once nothing is left. The cursor keeps iterators into the lists, so a list still
// being walked must not grow or shrink; edits inside the block just returned are seen, as its
// children are read on the next call.
template <class BlockT>
BlockT* BlockCursor<BlockT>::next() {
    if (start_ != nullptr) {
        last_ = std::exchange(start_, nullptr);
        return last_;
    }
    if (last_ != nullptr) {
        // Open what the block handed out last holds, first child on top.
        const std::size_t mark = pending_.size();
        if (auto* table = std::get_if<Table>(last_)) {
            for (auto& row : table->rows)
                for (auto& cell : row.cells)
                    if (!cell.blocks.empty())
                        pending_.push_back({cell.blocks.begin(), cell.blocks.end()});
        } else if (auto* paragraph = std::get_if<Paragraph>(last_);
                   paragraph != nullptr && text_boxes_ == TextBoxes::enter) {
            for (auto& item : paragraph->inlines)
                if (auto* drawing = std::get_if<Box<Drawing>>(&item))
                    if ((*drawing)->text && !(*drawing)->text->blocks.empty())
                        pending_.push_back(
                            {(*drawing)->text->blocks.begin(), (*drawing)->text->blocks.end()});
        }
        // The ranges were added in reading order; reversing just the new ones puts the first cell
        // on top, with older ranges still beneath.
        std::reverse(pending_.begin() + static_cast<std::ptrdiff_t>(mark), pending_.end());
        last_ = nullptr;
    }
    if (pending_.empty()) return nullptr;
    auto& top = pending_.back();
    last_ = &*top.next;
    // An exhausted range goes at once, so each range on the stack has a block left to give.
    if (++top.next == top.end) pending_.pop_back();
    return last_;
}

template class BlockCursor<Block>;
template class BlockCursor<const Block>;

std::size_t nesting_depth(const BlockList& blocks) {
    // A block list, or a drawing (whose body and members lie one level down).
    struct Pending {
        const BlockList* blocks = nullptr;
        const Drawing* drawing = nullptr;
        std::size_t depth = 0;
    };
    std::vector<Pending> pending{{&blocks, nullptr, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, item.depth);
        if (item.drawing != nullptr) {
            if (item.drawing->text)
                pending.push_back({&item.drawing->text->blocks, nullptr, item.depth + 1});
            for (const Drawing& child : item.drawing->children)
                pending.push_back({nullptr, &child, item.depth + 1});
            continue;
        }
        for (const Block& block : *item.blocks) {
            if (const auto* table = std::get_if<Table>(&block)) {
                for (const auto& row : table->rows)
                    for (const auto& cell : row.cells)
                        pending.push_back({&cell.blocks, nullptr, item.depth + 1});
            } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                // A drawing keeps its paragraph's depth and only its body and members add one: a
                // text box in the body gives 1, one in a group there gives 2.
                for (const auto& each : paragraph->inlines)
                    if (const auto* drawing = std::get_if<Box<Drawing>>(&each))
                        pending.push_back({nullptr, drawing->get(), item.depth});
            }
        }
    }
    return deepest;
}

} // namespace fennory::model
