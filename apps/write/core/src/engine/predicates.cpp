/*
 * Tells from a command alone, without the document, whether it changes list labels, may move
 * anchors or may add them. The kind's row in a traits table gives the answer, and a compound is
 * asked member by member through the same public function. The content is walked only for kinds
 * whose anchors are carried, since there the kind alone cannot tell.
 */
#include "decode/all_kinds.hpp"
#include "fennory/write/engine.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>

namespace fennory::write {
namespace {

const KindTraits& traits_of(const WriteCommand& command) {
    // The row is found by the variant's index, so the table must keep the order of the command
    // alternatives.
    return kind_traits_table[command.index()];
}

// The predicates of a compound hold when one of its members' does.
bool any_member(const WriteCommand& command, bool (*predicate)(const WriteCommand&)) {
    // Throws for any other kind, so callers test for Compound first. An empty compound gives
    // false.
    const auto& members = std::get<Compound>(command).commands;
    return std::ranges::any_of(members, predicate);
}

bool holds_marks(const std::vector<model::Inline>& inlines) {
    return std::ranges::any_of(inlines, is_anchor_mark);
}

// Whether the content a kind carries in holds marks, for the kinds whose
// anchors are carried.
struct CarriesMarks {
    bool operator()(const InsertBlocks& c) const { return blocks_hold_anchor_marks(c.blocks); }
    bool operator()(const ReplaceBlocks& c) const { return blocks_hold_anchor_marks(c.blocks); }
    bool operator()(const ReplaceNote& c) const { return blocks_hold_anchor_marks(c.blocks); }
    bool operator()(const SetHeaderFooter& c) const {
        return c.blocks && blocks_hold_anchor_marks(*c.blocks);
    }
    bool operator()(const RestoreInlines& c) const { return holds_marks(c.inlines); }
    template <class Other>
    bool operator()(const Other&) const {
        // Fails the build when a carried kind has no overload above, instead of letting it answer
        // false here.
        static_assert(kind_traits(json::tag<Other>{}).anchors != Anchors::carried,
                      "a kind whose anchors are carried says where its content is");
        return false;
    }
};

} // namespace

bool changes_list_labels(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, changes_list_labels);
    return traits_of(command).list_labels;
}

bool may_move_anchors(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, may_move_anchors);
    // Add, carried and move all count, so a carried kind gives true even when its content holds no
    // mark.
    return traits_of(command).anchors != Anchors::stay;
}

bool may_add_anchors(const WriteCommand& command) {
    if (std::holds_alternative<Compound>(command)) return any_member(command, may_add_anchors);
    switch (traits_of(command).anchors) {
    case Anchors::add:
        return true;
    case Anchors::carried:
        return std::visit(CarriesMarks{}, static_cast<const WriteCommandVariant&>(command));
    case Anchors::stay:
    case Anchors::move:
        return false;
    }
    return false;
}

bool blocks_hold_anchor_marks(const model::BlockList& blocks) {
    // A mark that stands only in a drawing's text box is not counted.
    model::BlockCursor<const model::Block> cursor(blocks, model::TextBoxes::skip);
    while (const model::Block* block = cursor.next())
        if (const auto* paragraph = std::get_if<model::Paragraph>(block);
            paragraph && holds_marks(paragraph->inlines))
            return true;
    return false;
}

bool blocks_hold_anchor_marks(std::span<const NewBlock> blocks) {
    for (const NewBlock& block : blocks) {
        if (const auto* paragraph = std::get_if<NewParagraph>(&block)) {
            if (holds_marks(paragraph->inlines)) return true;
        } else if (const auto* table = std::get_if<NewTable>(&block)) {
            // Cells are searched by recursion, so tables within tables are covered.
            for (const auto& row : table->rows)
                for (const auto& cell : row.cells)
                    if (blocks_hold_anchor_marks(cell.blocks)) return true;
        }
    }
    return false;
}

} // namespace fennory::write
