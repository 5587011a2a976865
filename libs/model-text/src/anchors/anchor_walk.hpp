#pragma once

// The walk over the paragraphs that can anchor bookmarks and comments: the
// body, the notes and the header and footer stories in story order (never a
// comment's content); in each, the paragraphs in document order, descending
// into table cells and into the text boxes of drawings (group members
// included), a paragraph before what its drawings hold.

#include "fennory/model/records/document.hpp"
#include "records/block_ids.hpp"

namespace fennory::model {

template <class DocumentT, class Visit>
bool for_each_anchor_story(DocumentT& document, Visit&& visit) {
    if (!visit(document.body)) return false;
    for (auto& note : document.notes)
        if (!visit(note.blocks)) return false;
    for (auto& section : document.sections)
        for (auto* set : {&section.headers, &section.footers})
            for (auto* story : {&set->default_, &set->first, &set->even})
                if (*story && !visit(**story)) return false;
    return true;
}

// Visits every paragraph of the list as described above; the visitor
// returns false to stop. It may change a paragraph's inlines but not the
// drawings they hold.
template <class Blocks, class Visit>
bool walk_all_paragraphs(Blocks& blocks, Visit&& visit) {
    return walk_nested_blocks(
        blocks,
        [&](auto& block) {
            auto* paragraph = std::get_if<Paragraph>(&block);
            return paragraph == nullptr || visit(*paragraph);
        },
        [](auto&) {});
}

template <class DocumentT, class Visit>
bool walk_anchor_paragraphs(DocumentT& document, Visit&& visit) {
    return for_each_anchor_story(document,
                                 [&](auto& story) { return walk_all_paragraphs(story, visit); });
}

} // namespace fennory::model
