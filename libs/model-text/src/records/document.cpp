/*
 * Finds blocks, drawings and notes in a document, hands out ids and converts notes between kinds.
 * The const and mutable forms of a lookup share one template, and block and drawing lookups stop
 * the walk by returning false from the visitor. The story iterator presents body, notes, headers,
 * footers and comments as one sequence, which note conversion uses to update references wherever
 * they stand. Returned pointers aim into the document and hold only while the lists they point
 * into stay unchanged.
 */
#include "fennory/model/records/document.hpp"

#include "fennory/model/records/drawing.hpp"
#include "records/ids.hpp"

#include <algorithm>
#include <limits>

namespace fennory::model {
namespace {

// Three header slots followed by three footer slots; settle() divides by this count to get the
// section and takes the remainder as the slot.
constexpr std::size_t slots_per_section = 6;

// The header and footer story of a section at slot 0..5.
template <class SectionT>
auto& header_footer_slot(SectionT& section, std::size_t slot) {
    auto& set = slot < 3 ? section.headers : section.footers;
    switch (slot % 3) {
    case 0:
        return set.default_;
    case 1:
        return set.first;
    default:
        return set.even;
    }
}

template <class DocumentT>
auto* find_block_in(DocumentT& document, std::uint64_t id) {
    using BlockT = std::conditional_t<std::is_const_v<DocumentT>, const Block, Block>;
    BlockT* found = nullptr;
    walk_document_blocks(document, TextBoxes::enter, [&](BlockT& block) {
        if (block_id(block) != id) return true;
        found = &block;
        return false;
    });
    return found;
}

template <class DocumentT>
auto* find_drawing_in(DocumentT& document, std::uint64_t id) {
    using DrawingT = std::conditional_t<std::is_const_v<DocumentT>, const Drawing, Drawing>;
    DrawingT* found = nullptr;
    // Only drawings standing directly in a paragraph are compared, so neither a group's children
    // nor drawings inside a text box are found here.
    walk_document_blocks(document, TextBoxes::skip, [&](auto& block) {
        if (auto* paragraph = std::get_if<Paragraph>(&block))
            for (auto& item : paragraph->inlines)
                if (auto* drawing = std::get_if<Box<Drawing>>(&item);
                    drawing && (*drawing)->id == id) {
                    found = drawing->get();
                    return false;
                }
        return true;
    });
    return found;
}

template <class DocumentT>
auto* find_paragraph_in(DocumentT& document, std::uint64_t id) {
    auto* block = find_block_in(document, id);
    return block == nullptr ? nullptr : std::get_if<Paragraph>(block);
}

template <class DocumentT>
auto* find_note_in(DocumentT& document, std::uint32_t id) {
    const auto found = std::ranges::find(document.notes, id, &Note::id);
    return found == document.notes.end() ? nullptr : &*found;
}

} // namespace

// Moves position_ forward to the next story that exists and points current_ at it. Positions run
// through the body, the notes, six slots per section, then the comments. With 2 notes and 1
// section, 0 is the body, 1 and 2 are the notes, 3 to 8 the header and footer slots, and comments
// start at 9. Past the last comment current_ stays null.
template <bool Mutable>
void BasicStories<Mutable>::iterator::settle() {
    const std::size_t notes = document_->notes.size();
    const std::size_t section_slots = document_->sections.size() * slots_per_section;
    const std::size_t comments_from = 1 + notes + section_slots;
    current_ = nullptr;
    for (;; ++position_) {
        if (position_ == 0) {
            current_ = &document_->body;
            return;
        }
        if (position_ <= notes) {
            current_ = &document_->notes[position_ - 1].blocks;
            return;
        }
        if (position_ < comments_from) {
            const std::size_t index = position_ - 1 - notes;
            auto& slot = header_footer_slot(document_->sections[index / slots_per_section],
                                            index % slots_per_section);
            if (slot) {
                current_ = &*slot;
                return;
            }
            // An unset header or footer has no blocks to show, so the loop steps on to the next
            // position.
            continue;
        }
        if (position_ - comments_from < document_->comments.size())
            current_ = &document_->comments[position_ - comments_from].content;
        return;
    }
}

template class BasicStories<false>;
template class BasicStories<true>;

// Raises the counter above an id already in use and returns its earlier value. With the counter at
// 5, id 9 moves it to 10 and id 3 leaves it at 5; both calls return 5. For the top id, adding one
// would wrap to 0, so the counter stops at the top instead.
std::uint64_t reserve_block_id(Document& document, std::uint64_t id) {
    const std::uint64_t before = document.nextBlockId;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t above = id == top ? top : id + 1;
    document.nextBlockId = std::max(document.nextBlockId, above);
    return before;
}

// A counter at the top value means the ids are used up; that value is never handed out, which
// keeps the increment from wrapping.
std::optional<std::uint64_t> take_block_id(Document& document) {
    if (document.nextBlockId == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
    return document.nextBlockId++;
}

const Block* find_block(const Document& document, std::uint64_t id) {
    return find_block_in(document, id);
}

Block* find_block_mut(Document& document, std::uint64_t id) {
    return find_block_in(document, id);
}

const Paragraph* find_paragraph(const Document& document, std::uint64_t id) {
    return find_paragraph_in(document, id);
}

Paragraph* find_paragraph_mut(Document& document, std::uint64_t id) {
    return find_paragraph_in(document, id);
}

const Drawing* find_drawing(const Document& document, std::uint64_t id) {
    return find_drawing_in(document, id);
}

Drawing* find_drawing_mut(Document& document, std::uint64_t id) {
    return find_drawing_in(document, id);
}

// walk_blocks returns false when the visitor stopped it, which here means the id was found.
bool blocks_contain_block(const BlockList& blocks, std::uint64_t id) {
    return !walk_blocks(blocks, TextBoxes::enter,
                        [&](const Block& block) { return block_id(block) != id; });
}

std::optional<DrawingAnchor> find_drawing_anchor(const Document& document, std::uint64_t id) {
    std::optional<DrawingAnchor> anchor;
    walk_document_blocks(document, TextBoxes::skip, [&](const Block& block) {
        const auto* paragraph = std::get_if<Paragraph>(&block);
        if (paragraph == nullptr) return true;
        for (const Inline& item : paragraph->inlines) {
            const auto* drawing = std::get_if<Box<Drawing>>(&item);
            if (drawing == nullptr) continue;
            // The id may name the drawing itself or a block within its text; either way the anchor
            // is this drawing and the paragraph holding it.
            if ((*drawing)->id == id ||
                ((*drawing)->text && blocks_contain_block((*drawing)->text->blocks, id))) {
                anchor = DrawingAnchor{paragraph->id, (*drawing)->id};
                return false;
            }
        }
        return true;
    });
    return anchor;
}

const Note* find_note(const Document& document, std::uint32_t id) {
    return find_note_in(document, id);
}

Note* find_note_mut(Document& document, std::uint32_t id) {
    return find_note_in(document, id);
}

const Note* note_containing_block(const Document& document, std::uint64_t block_id) {
    const auto found = std::ranges::find_if(document.notes, [&](const Note& note) {
        return blocks_contain_block(note.blocks, block_id);
    });
    return found == document.notes.end() ? nullptr : &*found;
}

std::optional<std::uint32_t> next_note_id(const Document& document) {
    return next_free_record_id(document.notes, 2);
}

// Without `ids` each note is considered, otherwise just the listed ones; ids that match no note
// are ignored. Notes already of the wanted kind are skipped, so the result holds only the notes
// that changed, in the order of document.notes.
std::vector<std::uint32_t> convert_notes(Document& document,
                                         std::optional<std::span<const std::uint32_t>> ids,
                                         NoteKind kind) {
    const std::string_view target = kind == NoteKind::end ? "EndnoteText" : "FootnoteText";
    const std::string_view source = kind == NoteKind::end ? "FootnoteText" : "EndnoteText";
    // Paragraphs are renamed only when the target style exists, so that the conversion never
    // points them at a missing style.
    const bool restyle = find_style(document.styles, target) != nullptr;
    std::vector<std::uint32_t> changed;
    for (Note& note : document.notes) {
        if (ids && std::ranges::find(*ids, note.id) == ids->end()) continue;
        if (note.kind == kind) continue;
        note.kind = kind;
        changed.push_back(note.id);
        if (restyle) rename_paragraph_style(note.blocks, source, target);
    }
    // References can stand outside the body, so each story is updated to keep them in step with
    // the kind of their note.
    if (!changed.empty())
        for (auto& story : stories_mut(document))
            set_note_ref_kinds(story, changed, kind);
    return changed;
}

// Gives one person per distinct comment author, in order of first appearance, passing over
// comments without an author. A recorded person is copied whole; otherwise one is built with the
// author's name as user id.
std::vector<Person> people_for_comments(const Document& document) {
    std::vector<Person> people;
    for (const Comment& comment : document.comments) {
        if (comment.author.empty() ||
            std::ranges::find(people, comment.author, &Person::author) != people.end())
            continue;
        const auto known = std::ranges::find(document.people, comment.author, &Person::author);
        if (known != document.people.end()) {
            people.push_back(*known);
        } else {
            Person person;
            person.author = comment.author;
            person.providerId = "None";
            person.userId = comment.author;
            people.push_back(std::move(person));
        }
    }
    return people;
}

} // namespace fennory::model
