#pragma once

// Comment threads and their anchors. A thread is a top-level comment (no
// parent) with its direct replies; only the top-level comment is anchored,
// by a commentStart and a later commentEnd mark of its id in the bookmark
// walk (see bookmarks.hpp).

#include "fennory/model/anchors/bookmarks.hpp"
#include "fennory/model/records/document.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fennory::model {

// The comment reached from `id` by following parent links, at most 64; a
// missing comment ends the walk at its id.
std::uint32_t comment_thread_root(const Document& document, std::uint32_t id);

// One more than the largest comment id, at least 1; never a used id.
std::uint32_t next_comment_id(const Document& document);

const Comment* find_comment(const Document& document, std::uint32_t id);

// The comment with that id and its direct replies, in list order.
std::vector<const Comment*> thread_comments(const Document& document, std::uint32_t id);

inline bool comments_equal(std::span<const Comment> a, std::span<const Comment> b) {
    return std::ranges::equal(a, b);
}

// Removes the comment marks of a paragraph, or of every paragraph of a
// table at any depth; sets `changed` when it removed any.
void strip_comment_marks(Block& block, bool& changed);

struct CommentRepair {
    std::vector<ParagraphChange> paragraphs;
    // The comment list as it was, when the repair changed it.
    std::optional<std::vector<Comment>> previousComments;
};

// Flattens threads, leaves every anchored top-level comment one start
// followed by one end, removes the marks of replies and unknown ids and of
// comment contents, and deletes top-level comments without marks with
// their replies.
CommentRepair repair_comment_anchors(Document& document);

} // namespace fennory::model
