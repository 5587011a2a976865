/*
 * Builds the document model in memory, block by block, then passes it through
 * write::load_doc_state to get the state that commands run on; the result depends only on the two
 * arguments, so runs of equal size work on equal text.
 */
#pragma once

// The document the write benchmarks share: `paragraphs` paragraphs of one
// short sentence each, ids 1 to `paragraphs`. Marked, every tenth paragraph
// holds a bookmark around its sentence and every fiftieth a comment, as a
// long reviewed document does.

#include <cstdlib>
#include <fennory/write/engine.hpp>
#include <string>

namespace fennory::bench {

enum class Marks : bool { none, marked };

inline write::DocState sentence_document(std::size_t paragraphs, Marks marks = Marks::none) {
    model::Document document = model::new_document();
    // Drops whatever body a new document starts with, so that the paragraph with id i sits at body
    // index i - 1.
    document.body.clear();
    for (std::size_t i = 1; i <= paragraphs; ++i) {
        model::Paragraph paragraph;
        paragraph.id = i;
        paragraph.inlines.push_back(model::Run{.props = {},
                                               .text = "Paragraph " + std::to_string(i) +
                                                       " holds a short sentence of the text.",
                                               .style = std::nullopt,
                                               .link = std::nullopt});
        // One number serves as both bookmark and comment id: paragraph 50 uses 50 for each.
        const auto mark = static_cast<std::uint32_t>(i);
        if (marks == Marks::marked && i % 10 == 0) {
            paragraph.inlines.insert(
                paragraph.inlines.begin(),
                model::BookmarkStart{.id = mark, .name = "place" + std::to_string(i)});
            paragraph.inlines.push_back(model::BookmarkEnd{.id = mark});
        }
        // Runs after the bookmark step so the comment encloses it: paragraph 50 reads
        // CommentStart, BookmarkStart, run, BookmarkEnd, CommentEnd.
        if (marks == Marks::marked && i % 50 == 0) {
            paragraph.inlines.insert(paragraph.inlines.begin(), model::CommentStart{.id = mark});
            paragraph.inlines.push_back(model::CommentEnd{.id = mark});
            document.comments.push_back(model::Comment{.id = mark,
                                                       .author = "Reviewer",
                                                       .initials = "R",
                                                       .date = std::nullopt,
                                                       .content = {},
                                                       .parent = std::nullopt,
                                                       .resolved = false});
        }
        document.body.push_back(std::move(paragraph));
    }
    // One past the highest id used, 2001 for 2000 paragraphs, so new blocks do not collide with
    // existing ones.
    document.nextBlockId = paragraphs + 1;
    auto state = write::load_doc_state(std::move(document));
    if (!state) std::abort();
    return std::move(*state);
}

} // namespace fennory::bench
