/*
 * Flattens comment threads, repairs the marks that anchor them and offers lookups on the comment
 * list. repair_comment_anchors first settles which comments are top-level, because that decides
 * which marks may stay. It then reduces the marks of each such comment to one start and one end,
 * strips marks from the comments' own content, and removes threads that have no anchor. The
 * previous comment list is reported only when the final one differs from it.
 */
#include "fennory/model/comment_anchors.hpp"

#include "ids.hpp"
#include "mark_table.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace fennory::model {
namespace {

bool is_comment_mark(const Inline& item) {
    return std::holds_alternative<CommentStart>(item) || std::holds_alternative<CommentEnd>(item);
}

// The parent each comment gets when threads are flattened: the top of its
// chain of parents. A chain that ends at a missing comment makes the
// comment top-level; a loop is rooted at its member that comes first in
// the list.
std::vector<std::optional<std::uint32_t>> flattened_parents(const std::vector<Comment>& comments) {
    std::unordered_map<std::uint32_t, std::size_t> index_of;
    for (std::size_t i = 0; i < comments.size(); ++i)
        index_of.try_emplace(comments[i].id, i);
    // The index of the comment a link leads to, or none at the end of a chain.
    const auto link = [&](std::size_t i) -> std::optional<std::size_t> {
        const Comment& comment = comments[i];
        // A missing parent and a parent equal to the comment's own id both end the chain here. The
        // caller tells them apart from a link to an unknown comment.
        if (!comment.parent || *comment.parent == comment.id) return std::nullopt;
        const auto found = index_of.find(*comment.parent);
        if (found == index_of.end()) return std::nullopt;
        return found->second;
    };
    // An entry left empty means top-level, which is how roots and comments without a root come
    // out.
    std::vector<std::optional<std::uint32_t>> parents(comments.size());
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < comments.size(); ++i) {
        path.assign(1, i);
        std::optional<std::size_t> root;
        for (;;) {
            const std::size_t current = path.back();
            const auto next = link(current);
            if (!next) {
                const Comment& end = comments[current];
                // The last comment names a parent that is not in the list, so no root is set and
                // the comment being resolved becomes top-level. If 1 replies to 2 and 2 to a
                // missing 9, then 1 and 2 both end up top-level.
                const bool dangling = end.parent && *end.parent != end.id;
                if (!dangling) root = current;
                break;
            }
            // Finding the next comment on the path already means a loop, and without this test the
            // walk would not end. The search starts at the front of the path, so a long chain
            // costs more per step.
            const auto seen = std::ranges::find(path, *next);
            if (seen != path.end()) {
                // The minimum is taken from the repeated member on, leaving out comments that only
                // lead into the loop. For the path 0, 2, 1 with a link from 1 back to 2, the root
                // is 1, so 0 and 2 become its replies.
                root = *std::min_element(seen, path.end());
                break;
            }
            path.push_back(*next);
        }
        if (root && *root != i) parents[i] = comments[*root].id;
    }
    return parents;
}

} // namespace

std::uint32_t comment_thread_root(const Document& document, std::uint32_t id) {
    std::uint32_t current = id;
    for (int followed = 0;;) {
        const Comment* comment = find_comment(document, current);
        if (comment == nullptr || !comment->parent || *comment->parent == comment->id)
            return current;
        // Stops after 64 links, so parents that form a loop still give an answer, though which
        // member it is depends on the length of the loop.
        if (++followed == 64) return *comment->parent;
        current = *comment->parent;
    }
}

std::uint32_t next_comment_id(const Document& document) {
    std::vector<std::uint32_t> ids;
    for (const Comment& comment : document.comments)
        ids.push_back(comment.id);
    // Gives 0 when next_free_id finds no id. Only ids in the comment list are considered, not
    // those of marks in the text.
    return next_free_id(std::move(ids), 1).value_or(0);
}

const Comment* find_comment(const Document& document, std::uint32_t id) {
    const auto found = std::ranges::find(document.comments, id, &Comment::id);
    // The address of the element in the list, so it holds only while document.comments is not
    // resized or replaced.
    return found == document.comments.end() ? nullptr : &*found;
}

std::vector<const Comment*> thread_comments(const Document& document, std::uint32_t id) {
    std::vector<const Comment*> thread;
    // An empty parent never equals `id`, so other top-level comments are not picked up. A reply to
    // a reply is not either, unless the threads have been flattened.
    for (const Comment& comment : document.comments)
        if (comment.id == id || comment.parent == id) thread.push_back(&comment);
    return thread;
}

void strip_comment_marks(Block& block, bool& changed) {
    if (std::holds_alternative<Toc>(block)) return;
    BlockCursor<Block> cursor(std::span<Block>(&block, 1), TextBoxes::enter);
    // The cursor enters text boxes, so marks in paragraphs inside drawings go as well. The flag is
    // only ever raised, which lets the caller pass the same one for every block.
    while (Block* each = cursor.next())
        if (auto* paragraph = std::get_if<Paragraph>(each))
            if (std::erase_if(paragraph->inlines, is_comment_mark) > 0) changed = true;
}

CommentRepair repair_comment_anchors(Document& document) {
    CommentRepair repair;
    // Copied before the first change, as the parents, the content and the list itself may all be
    // altered below.
    const std::vector<Comment> before = document.comments;
    bool comments_changed = false;
    const auto parents = flattened_parents(document.comments);
    for (std::size_t i = 0; i < document.comments.size(); ++i) {
        if (document.comments[i].parent == parents[i]) continue;
        document.comments[i].parent = parents[i];
        comments_changed = true;
    }
    std::unordered_set<std::uint32_t> top_level;
    for (const Comment& comment : document.comments)
        if (!comment.parent) top_level.insert(comment.id);

    // Gives the id with true for a start and false for an end, and nothing for other inlines.
    MarkTable marks = collect_marks(document, [](const Inline& item) {
        std::optional<std::pair<std::uint32_t, bool>> mark;
        if (const auto* start = std::get_if<CommentStart>(&item)) mark.emplace(start->id, true);
        if (const auto* end = std::get_if<CommentEnd>(&item)) mark.emplace(end->id, false);
        return mark;
    });
    std::unordered_set<std::uint32_t> anchored;
    for (const auto& [id, records] : marks.by_id()) {
        // Marks of replies and of ids with no comment are all removed; a thread is anchored by its
        // top comment alone.
        if (!top_level.contains(id)) {
            for (const std::size_t r : records)
                marks.remove(r);
            continue;
        }
        anchored.insert(id);
        const auto is_start = [&](std::size_t r) { return marks.records[r].start; };
        const auto start = std::ranges::find_if(records, is_start);
        // An end that stands before the first start is not its partner. For the records end,
        // start, end the last two stay and the first is removed.
        const auto end = start == records.end()
                             ? std::ranges::find_if_not(records, is_start)
                             : std::find_if_not(start + 1, records.end(), is_start);
        for (const std::size_t r : records)
            if ((start == records.end() || r != *start) && (end == records.end() || r != *end))
                marks.remove(r);
        // Supplies the missing half next to the surviving one: a start before the content of the
        // end's paragraph, or an end after the content of the start's paragraph.
        if (start == records.end())
            marks.prepend(*end, CommentStart{id});
        else if (end == records.end())
            marks.append(*start, CommentEnd{id});
    }
    repair.paragraphs = marks.rewrite();

    for (Comment& comment : document.comments)
        for (Block& block : comment.content)
            strip_comment_marks(block, comments_changed);
    std::unordered_set<std::uint32_t> unanchored;
    // A top-level comment is anchored if even one mark of it was found, since the other half has
    // been supplied above.
    for (const std::uint32_t id : top_level)
        if (!anchored.contains(id)) unanchored.insert(id);
    if (!unanchored.empty()) {
        remove_comment_threads(document.comments, unanchored);
        comments_changed = true;
    }
    if (comments_changed && !comments_equal(before, document.comments))
        repair.previousComments = before;
    return repair;
}

} // namespace fennory::model
