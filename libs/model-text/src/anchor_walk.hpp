#pragma once

// The walk over the paragraphs that can anchor bookmarks and comments: the
// body, the notes and the header and footer stories in story order (never a
// comment's content); in each, the paragraphs in document order, descending
// into table cells and into the text boxes of drawings (group members
// included), a paragraph before what its drawings hold.

#include "fennory/model/document.hpp"

#include <algorithm>
#include <span>
#include <type_traits>
#include <vector>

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
            if (!visit(*paragraph)) return false;
            for (auto& item : paragraph->inlines) {
                auto* boxed = std::get_if<Box<Drawing>>(&item);
                if (boxed == nullptr) continue;
                drawings.assign(1, boxed->get());
                while (!drawings.empty()) {
                    DrawingT* drawing = drawings.back();
                    drawings.pop_back();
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

template <class DocumentT, class Visit>
bool walk_anchor_paragraphs(DocumentT& document, Visit&& visit) {
    return for_each_anchor_story(document,
                                 [&](auto& story) { return walk_all_paragraphs(story, visit); });
}

} // namespace fennory::model
