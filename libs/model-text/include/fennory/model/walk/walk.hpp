#pragma once

// Walks over block lists without recursion, so that deeply nested tables and
// text boxes cannot exhaust the stack.

#include "fennory/model/records/blocks.hpp"

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::model {

// The deepest nesting that documents entering the model may have. Walks
// never recurse, but copies, comparisons and destruction of a value recurse
// once per level of tables, text boxes and drawing groups, so whoever brings
// outside content in refuses (or flattens) anything deeper.
inline constexpr std::size_t max_nesting_depth = 256;

// Levels of tables, text boxes and drawing groups inside `blocks`: 0 for
// paragraphs without any, 1 for a table of such paragraphs, and so on.
// Measured without recursion.
std::size_t nesting_depth(const BlockList& blocks);

// Whether a walk enters the bodies of drawings that stand directly in a
// paragraph (members of groups are never entered).
enum class TextBoxes : bool { skip, enter };

// Hands out the blocks of a list in document order, each block before what
// it holds: the blocks of its table cells, row by row and left to right, and
// with TextBoxes::enter the blocks of its drawings' text boxes. What a block
// holds is looked at only when the next block is asked for, so the caller
// may change a block it was given (but not the lists above it).
template <class BlockT>
class BlockCursor {
public:
    using List = std::conditional_t<std::is_const_v<BlockT>, const BlockList, BlockList>;

    BlockCursor(List& blocks, TextBoxes text_boxes);
    // A walk of one block and what it holds.
    BlockCursor(BlockT& block, TextBoxes text_boxes);

    // The next block, or null when the walk is over.
    BlockT* next();

private:
    using Iterator = decltype(std::declval<List&>().begin());
    struct Range {
        Iterator next;
        Iterator end;
    };

    std::vector<Range> pending_;
    BlockT* start_ = nullptr;
    BlockT* last_ = nullptr;
    TextBoxes text_boxes_;
};

extern template class BlockCursor<Block>;
extern template class BlockCursor<const Block>;

// Visits every block of `blocks` in the order of BlockCursor. The visitor
// returns false to stop; the result is false when the walk was stopped.
template <class Blocks, class Visitor>
    requires std::is_same_v<std::remove_const_t<Blocks>, BlockList>
bool walk_blocks(Blocks& blocks, TextBoxes text_boxes, Visitor&& visit) {
    using BlockT = std::conditional_t<std::is_const_v<Blocks>, const Block, Block>;
    BlockCursor<BlockT> cursor(blocks, text_boxes);
    while (BlockT* block = cursor.next())
        if (!visit(*block)) return false;
    return true;
}

// The paragraphs of a block list in document order, descending into table
// cells (nested tables flattened in place), skipping tables of contents and
// text boxes. An input range: iterate it once.
template <bool Mutable>
class BasicParagraphs {
public:
    using BlockT = std::conditional_t<Mutable, Block, const Block>;
    using ParagraphT = std::conditional_t<Mutable, Paragraph, const Paragraph>;
    using Blocks = std::conditional_t<Mutable, BlockList, const BlockList>;

    explicit BasicParagraphs(Blocks& blocks) : cursor_(blocks, TextBoxes::skip) { advance(); }
    BasicParagraphs(const BasicParagraphs&) = delete;
    BasicParagraphs& operator=(const BasicParagraphs&) = delete;

    class iterator {
    public:
        using value_type = Paragraph;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        ParagraphT& operator*() const { return *walk_->current_; }
        ParagraphT* operator->() const { return walk_->current_; }
        iterator& operator++() {
            walk_->advance();
            return *this;
        }
        void operator++(int) { walk_->advance(); }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.done(); }

    private:
        friend class BasicParagraphs;
        explicit iterator(BasicParagraphs* walk) : walk_(walk) {}
        bool done() const { return walk_->current_ == nullptr; }
        BasicParagraphs* walk_ = nullptr;
    };

    iterator begin() { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }

private:
    void advance() {
        current_ = nullptr;
        while (BlockT* block = cursor_.next()) {
            if (auto* paragraph = std::get_if<Paragraph>(block)) {
                current_ = paragraph;
                return;
            }
        }
    }

    BlockCursor<BlockT> cursor_;
    ParagraphT* current_ = nullptr;
};

using Paragraphs = BasicParagraphs<false>;
using ParagraphsMut = BasicParagraphs<true>;

inline Paragraphs paragraphs_in(const BlockList& blocks) {
    return Paragraphs(blocks);
}
inline ParagraphsMut paragraphs_in_mut(BlockList& blocks) {
    return ParagraphsMut(blocks);
}

} // namespace fennory::model
