/*
 * Keeps comment threads and the marks that anchor them in step. Threads are flattened to one
 * level, so a comment is either top-level or a direct reply, and only top-level comments keep
 * marks in the text. The repair runs in that order: parents first, then marks, then the blocks
 * inside comments, and last the top-level comments left without a mark. It returns the previous
 * inlines of the paragraphs it rewrote and, if the comment list changed, the previous list. The
 * lookups below read the list directly and do no repair.
 */
#include "fennory/model/anchors/comment_anchors.hpp"

#include "anchors/mark_table.hpp"
#include "records/ids.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace fennory::model {
namespace {

bool is_comment_mark(const Inline& item) {
    return std::holds_alternative<CommentStart>(item) || std::holds_alternative<CommentEnd>(item);
}

// A read-only test, so the repair can copy the comment list before strip_comment_marks alters a
// block, and skip the copy when there is nothing to strip.
bool holds_comment_marks(const Block& block) {
    BlockCursor<const Block> cursor(block, TextBoxes::enter);
    while (const Block* each = cursor.next())
        if (const auto* paragraph = std::get_if<Paragraph>(each);
            paragraph != nullptr && std::ranges::any_of(paragraph->inlines, is_comment_mark))
            return true;
    return false;
}

// The parent each comment gets when threads are flattened: the top of its
// chain of parents. A chain that ends at a missing comment ends at its last
// existing member, which becomes top-level; a loop is rooted at its member
// that comes first in the list. Each comment is walked once, so long chains
// cost no more than short ones.
std::vector<std::optional<std::uint32_t>> flattened_parents(const std::vector<Comment>& comments) {
    std::unordered_map<std::uint32_t, std::size_t> index_of;
    for (std::size_t i = 0; i < comments.size(); ++i)
        index_of.try_emplace(comments[i].id, i);
    // The index of the comment a link leads to, or none at the end of a chain.
    const auto link = [&](std::size_t i) -> std::optional<std::size_t> {
        const Comment& comment = comments[i];
        // A comment that names itself as parent counts as the end of a chain, not as a loop.
        if (!comment.parent || *comment.parent == comment.id) return std::nullopt;
        const auto found = index_of.find(*comment.parent);
        if (found == index_of.end()) return std::nullopt;
        return found->second;
    };
    constexpr std::size_t unknown = std::numeric_limits<std::size_t>::max();
    // The root of every comment walked so far, and the place on the path of
    // the members of the path being walked.
    std::vector<std::size_t> root_of(comments.size(), unknown);
    std::vector<std::size_t> place(comments.size(), unknown);
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < comments.size(); ++i) {
        if (root_of[i] != unknown) continue;
        path.assign(1, i);
        place[i] = 0;
        std::size_t root = unknown;
        for (;;) {
            const std::size_t current = path.back();
            const auto next = link(current);
            if (!next) {
                root = current;
                break;
            }
            // The path has run into one walked earlier, whose root holds for this path too. This
            // is what keeps a comment from being walked twice.
            if (root_of[*next] != unknown) {
                root = root_of[*next];
                break;
            }
            if (place[*next] != unknown) {
                // Only the part of the path from the repeated member on is the loop; what comes
                // before merely leads into it. With links 0 to 2, 2 to 1 and 1 to 2, the path is
                // 0, 2, 1 and the loop is 2, 1, so the root is 1 although 0 is lower.
                root = *std::min_element(path.begin() + static_cast<std::ptrdiff_t>(place[*next]),
                                         path.end());
                break;
            }
            place[*next] = path.size();
            path.push_back(*next);
        }
        for (const std::size_t member : path) {
            root_of[member] = root;
            place[member] = unknown;
        }
    }
    std::vector<std::optional<std::uint32_t>> parents(comments.size());
    // Ids are compared, not indexes, so a comment never becomes its own parent even when two
    // comments share an id. Roots keep an empty parent.
    for (std::size_t i = 0; i < comments.size(); ++i)
        if (comments[root_of[i]].id != comments[i].id) parents[i] = comments[root_of[i]].id;
    return parents;
}

} // namespace

// Follows parent links as they stand, before any flattening. An unknown id comes back unchanged,
// and a chain that leads to a missing comment gives that missing id.
std::uint32_t comment_thread_root(const Document& document, std::uint32_t id) {
    std::uint32_t current = id;
    for (int followed = 0;;) {
        const Comment* comment = find_comment(document, current);
        if (comment == nullptr || !comment->parent || *comment->parent == comment->id)
            return current;
        // The limit of 64 links ends the walk on a loop. With 1 and 2 as each other's parent,
        // starting at 1 returns 1 after the 64th link.
        if (++followed == 64) return *comment->parent;
        current = *comment->parent;
    }
}

std::uint32_t next_comment_id(const Document& document) {
    std::vector<std::uint32_t> ids;
    for (const Comment& comment : document.comments)
        ids.push_back(comment.id);
    return next_free_id(std::move(ids), 1).value_or(0);
}

// Returns the first comment with the id, or null. The pointer leads into document.comments and is
// invalid once that list is resized or replaced.
const Comment* find_comment(const Document& document, std::uint32_t id) {
    const auto found = std::ranges::find(document.comments, id, &Comment::id);
    return found == document.comments.end() ? nullptr : &*found;
}

std::vector<const Comment*> thread_comments(const Document& document, std::uint32_t id) {
    std::vector<const Comment*> thread;
    // Looks one level down only, so it gives the full thread when threads are flat and `id` is the
    // top comment. The result keeps list order.
    for (const Comment& comment : document.comments)
        if (comment.id == id || comment.parent == id) thread.push_back(&comment);
    return thread;
}

// `changed` is set but never cleared, so one flag can gather the outcome of many calls. A table of
// contents is left untouched.
void strip_comment_marks(Block& block, bool& changed) {
    if (std::holds_alternative<Toc>(block)) return;
    BlockCursor<Block> cursor(block, TextBoxes::enter);
    while (Block* each = cursor.next())
        if (auto* paragraph = std::get_if<Paragraph>(each))
            if (std::erase_if(paragraph->inlines, is_comment_mark) > 0) changed = true;
}

CommentRepair repair_comment_anchors(Document& document) {
    MarkTable marks = collect_anchor_marks(document).comments;
    return repair_comment_anchors(document, marks);
}

CommentRepair repair_comment_anchors(Document& document, MarkTable& marks) {
    CommentRepair repair;
    // The list as it was on entry, copied only when the repair is about to
    // change it: a sound document, the usual case after an edit, costs no
    // copy of every comment.
    std::optional<std::vector<Comment>> before;
    // Has to run before each change to the comment list; only the first call copies, so later
    // calls cannot overwrite the entry state.
    const auto keep_before = [&] {
        if (!before) before = document.comments;
    };
    bool comments_changed = false;
    const auto parents = flattened_parents(document.comments);
    for (std::size_t i = 0; i < document.comments.size(); ++i) {
        if (document.comments[i].parent == parents[i]) continue;
        keep_before();
        document.comments[i].parent = parents[i];
        comments_changed = true;
    }
    // Read after the parents are flattened, so a comment that has just become a reply is already
    // missing here and its marks are removed below.
    std::unordered_set<std::uint32_t> top_level;
    for (const Comment& comment : document.comments)
        if (!comment.parent) top_level.insert(comment.id);

    std::unordered_set<std::uint32_t> anchored;
    for (const auto& [id, records] : marks.by_id()) {
        if (!top_level.contains(id)) {
            for (const std::size_t r : records)
                marks.remove(r);
            continue;
        }
        anchored.insert(id);
        const auto is_start = [&](std::size_t r) { return marks.records[r].start; };
        const auto start = std::ranges::find_if(records, is_start);
        // With a start, only an end after it will do; without one, the first end is taken. For the
        // records end, start, the old end is removed and a new one is appended after the start.
        const auto end = start == records.end()
                             ? std::ranges::find_if_not(records, is_start)
                             : std::find_if_not(start + 1, records.end(), is_start);
        for (const std::size_t r : records)
            if ((start == records.end() || r != *start) && (end == records.end() || r != *end))
                marks.remove(r);
        // A group has at least one record, so when no start exists `end` points at a real one. The
        // missing start goes to the front of that end's paragraph, a missing end to the back of
        // the start's paragraph.
        if (start == records.end())
            marks.prepend(*end, CommentStart{id});
        else if (end == records.end())
            marks.append(*start, CommentEnd{id});
    }
    repair.paragraphs = marks.rewrite();

    for (Comment& comment : document.comments)
        for (Block& block : comment.content)
            if (holds_comment_marks(block)) {
                keep_before();
                strip_comment_marks(block, comments_changed);
            }
    std::unordered_set<std::uint32_t> unanchored;
    // Only top-level comments are tested, since replies have no marks of their own and depend on
    // their thread's anchor.
    for (const std::uint32_t id : top_level)
        if (!anchored.contains(id)) unanchored.insert(id);
    if (!unanchored.empty()) {
        keep_before();
        remove_comment_threads(document.comments, unanchored);
        comments_changed = true;
    }
    // The flag says that something was touched; the comparison then drops the case where the list
    // ends up equal to what it was, and previousComments stays empty.
    if (comments_changed && before && !comments_equal(*before, document.comments))
        repair.previousComments = std::move(before);
    return repair;
}

} // namespace fennory::model
