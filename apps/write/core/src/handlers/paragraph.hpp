#pragma once

// Enter and Backspace at a paragraph's start: splitting a paragraph at an
// offset and appending a paragraph to the one before it.
//
// In the body, table cells and text boxes the inverse is a precise
// replaceBlocks that puts the paragraphs back with their ids. Paragraphs
// standing directly in a note or a header or footer story are split and
// joined on their story, undone by restoring the whole note list or the
// sections, because those parts are sent to the page whole.
//
// A split keeps the section end on the second half and a join moves the
// appended paragraph's section end to the joined one, so that split then
// join never deletes a section.

#include "handlers/handler.hpp"
#include "primitives/inline_range.hpp"

#include <span>
#include <unordered_set>

namespace fennory::write {

HandlerResult split_paragraph(DocState& state, const SplitParagraph& command, ChangeSet& changes);
HandlerResult join_with_previous(DocState& state, const JoinWithPrevious& command,
                                 ChangeSet& changes);

// The style the second half of a split takes: the `next` style of the
// paragraph's style (the default paragraph style's when it has none) when
// that names another existing style, none when it is the default paragraph
// style; otherwise the paragraph's own style.
std::optional<std::string> style_after_split(const model::StyleSheet& sheet,
                                             const std::optional<std::string>& style);

// The sheet's default paragraph style id, if any.
std::optional<std::string> default_paragraph_style_id(const model::StyleSheet& sheet);

// The common loop of the commands that change paragraph properties: every
// id checked first, then each paragraph changed once, in the order given,
// its old properties kept for the restoreParagraphProps inverse.
template <class Change>
HandlerResult change_paragraph_props(DocState& state, std::span<const std::uint64_t> ids,
                                     ChangeSet& changes, const Change& change) {
    if (auto checked = expect_paragraphs(state, ids); !checked)
        return std::unexpected(std::move(checked.error()));
    std::unordered_set<std::uint64_t> seen;
    RestoreParagraphProps inverse;
    for (const std::uint64_t id : ids) {
        if (!seen.insert(id).second) continue;
        model::Paragraph* paragraph = find_paragraph(state, id);
        if (!paragraph) return std::unexpected(unknown_block(id));
        inverse.items.emplace_back(id, paragraph->props);
        change(id, paragraph->props);
        changes.mark_changed(id);
    }
    return inverse;
}

} // namespace fennory::write
