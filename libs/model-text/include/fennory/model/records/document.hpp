#pragma once

// The in-memory document, the fixed order of its stories and the lookups by
// id. Story order: the body; every note in list order; for every section
// its headers default, first, even, then its footers in the same order;
// every comment's content. Lookups take the first match in that order.

#include "fennory/core/media.hpp"
#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/doc_properties.hpp"
#include "fennory/model/records/notes.hpp"
#include "fennory/model/records/numbering.hpp"
#include "fennory/model/records/sections.hpp"
#include "fennory/model/records/styles.hpp"
#include "fennory/model/walk/walk.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace fennory::model {

using core::MediaStore;

struct Document {
    BlockList body{};
    StyleSheet styles;
    Numbering numbering;
    // The page of the final section.
    PageSetup page{};
    MediaStore media{};
    std::vector<Section> sections{};
    std::vector<Note> notes{};
    std::vector<Comment> comments{};
    std::vector<Person> people{};
    NoteSeparators separators{};
    CoreProperties properties{};
    DocumentSettings settings;
    // Greater than every block id in use; never goes down.
    std::uint64_t nextBlockId = 1;

    bool operator==(const Document&) const = default;
};

// The stories of a document in story order, without descending into tables
// or text boxes. A forward range of block lists.
template <bool Mutable>
class BasicStories {
public:
    using DocumentT = std::conditional_t<Mutable, Document, const Document>;
    using Story = std::conditional_t<Mutable, BlockList, const BlockList>;

    class iterator {
    public:
        using value_type = BlockList;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        Story& operator*() const { return *current_; }
        Story* operator->() const { return current_; }
        iterator& operator++() {
            ++position_;
            settle();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) {
            return a.current_ == b.current_;
        }
        friend bool operator==(const iterator& it, std::default_sentinel_t) {
            return it.current_ == nullptr;
        }

    private:
        friend class BasicStories;
        explicit iterator(DocumentT* document) : document_(document) { settle(); }
        // Moves to the first present story at or after `position_`.
        void settle();

        DocumentT* document_ = nullptr;
        // Body 0, notes, then six slots per section, then comments.
        std::size_t position_ = 0;
        Story* current_ = nullptr;
    };

    explicit BasicStories(DocumentT& document) : document_(&document) {}
    iterator begin() const { return iterator(document_); }
    std::default_sentinel_t end() const { return {}; }

private:
    DocumentT* document_;
};

extern template class BasicStories<false>;
extern template class BasicStories<true>;

using Stories = BasicStories<false>;
using StoriesMut = BasicStories<true>;

inline Stories stories(const Document& document) {
    return Stories(document);
}
inline StoriesMut stories_mut(Document& document) {
    return StoriesMut(document);
}
inline Paragraphs body_paragraphs(const Document& document) {
    return Paragraphs(document.body);
}

// Visits every block of every story, in story order and in the order of
// BlockCursor within each story. False when the visitor stopped the walk.
template <class DocumentT, class Visitor>
    requires std::is_same_v<std::remove_const_t<DocumentT>, Document>
bool walk_document_blocks(DocumentT& document, TextBoxes text_boxes, Visitor&& visit) {
    for (auto& story : BasicStories<!std::is_const_v<DocumentT>>(document))
        if (!walk_blocks(story, text_boxes, visit)) return false;
    return true;
}

// Returns the counter before the call and raises it to at least `id` + 1
// (to the top of the range for the largest id); never lowers it.
std::uint64_t reserve_block_id(Document& document, std::uint64_t id);

// A fresh block id: the counter's value, after which it is raised by one.
// None once the counter has reached the top of the range (it never wraps).
std::optional<std::uint64_t> take_block_id(Document& document);

// The first paragraph, table or table of contents with that id, searching
// table cells and the text boxes of drawings in paragraphs. Rows, cells and
// drawings never match.
const Block* find_block(const Document& document, std::uint64_t id);
Block* find_block_mut(Document& document, std::uint64_t id);
// The block of find_block, when it is a paragraph.
const Paragraph* find_paragraph(const Document& document, std::uint64_t id);
Paragraph* find_paragraph_mut(Document& document, std::uint64_t id);

// The first drawing inline with that id in the paragraphs of the stories and
// their table cells; group members and text boxes are not searched.
const Drawing* find_drawing(const Document& document, std::uint64_t id);
Drawing* find_drawing_mut(Document& document, std::uint64_t id);

struct DrawingAnchor {
    std::uint64_t paragraph = 0;
    std::uint64_t drawing = 0;

    bool operator==(const DrawingAnchor&) const = default;
};

// The first paragraph (stories and table cells) holding a drawing inline
// that has that id or whose text box holds a block with that id.
std::optional<DrawingAnchor> find_drawing_anchor(const Document& document, std::uint64_t id);

// True when the blocks hold a block with that id by the rules of find_block.
bool blocks_contain_block(const BlockList& blocks, std::uint64_t id);

const Note* find_note(const Document& document, std::uint32_t id);
Note* find_note_mut(Document& document, std::uint32_t id);
const Note* note_containing_block(const Document& document, std::uint64_t block_id);

// One more than the largest note id, at least 2. When the largest id is the
// top of the range, the smallest unused id from 2; none when all are taken.
std::optional<std::uint32_t> next_note_id(const Document& document);

// Turns the listed notes (every note when absent) into `kind`, restyles
// their paragraphs between "FootnoteText" and "EndnoteText" when the sheet
// holds the target style, and updates the reference marks. Returns the ids
// of the notes changed, in note order.
std::vector<std::uint32_t>
convert_notes(Document& document, std::optional<std::span<const std::uint32_t>> ids, NoteKind kind);

// One person per distinct non-empty comment author, in order of first
// appearance: the first matching entry of `people`, else a "None" identity.
std::vector<Person> people_for_comments(const Document& document);

} // namespace fennory::model
