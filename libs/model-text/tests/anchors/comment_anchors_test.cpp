/*
 * Checks how comments are grouped into threads and how repair brings the comment list and the
 * marks in the text back into agreement. The fixtures pair a list of comments with paragraphs
 * holding start and end marks, and small helpers turn both results into short strings. Repair
 * changes the document in place and returns two kinds of undo data: the earlier inlines of changed
 * paragraphs, and the earlier comment list when that list was altered. The expected results show
 * one anchor per thread, held by its top-level comment, with replies pointing straight at that
 * comment.
 */
#include "builders.hpp"
#include "fennory/model/anchors/comment_anchors.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::paragraph;
using testing::text_run;

Comment comment(std::uint32_t id, std::optional<std::uint32_t> parent = std::nullopt) {
    Comment result;
    result.id = id;
    result.parent = parent;
    result.author = "A";
    return result;
}

Inline cs(std::uint32_t id) {
    return CommentStart{id};
}
Inline ce(std::uint32_t id) {
    return CommentEnd{id};
}

std::string marks_of(const Paragraph& p) {
    std::string out;
    for (const Inline& item : p.inlines) {
        if (const auto* s = std::get_if<CommentStart>(&item)) out += "s" + std::to_string(s->id);
        if (const auto* e = std::get_if<CommentEnd>(&item)) out += "e" + std::to_string(e->id);
        // Runs show up as a bare "t", so the position of a mark relative to text is checked while
        // the wording is not.
        if (std::holds_alternative<model::Run>(item)) out += "t";
    }
    return out;
}

std::vector<std::string> body_marks(const Document& document) {
    std::vector<std::string> out;
    for (const Paragraph& p : body_paragraphs(document))
        out.push_back(marks_of(p));
    return out;
}

// Comment ids with their parents, as text: "1", "2>1".
std::vector<std::string> threads(const Document& document) {
    std::vector<std::string> out;
    for (const Comment& c : document.comments)
        out.push_back(std::to_string(c.id) + (c.parent ? ">" + std::to_string(*c.parent) : ""));
    return out;
}

TEST(CommentLookups, RootsIdsAndThreads) {
    Document document;
    document.comments = {comment(1), comment(2, 1), comment(3, 2), comment(4, 9), comment(5, 5)};
    // The walk follows parents, 3 to 2 to 1. For comment 4 it stops at 9, an id no comment has,
    // and returns that id. Comment 5 is its own parent, and the walk still has to finish.
    EXPECT_EQ(comment_thread_root(document, 3), 1u);
    EXPECT_EQ(comment_thread_root(document, 4), 9u);
    EXPECT_EQ(comment_thread_root(document, 5), 5u);
    // Only ids of existing comments count: 9 appears just as a parent, so the highest is 5.
    EXPECT_EQ(next_comment_id(document), 6u);
    EXPECT_EQ(next_comment_id(Document{}), 1u);

    Document list;
    list.comments = {comment(1), comment(5, 1), comment(7), comment(6, 1)};
    std::vector<std::uint32_t> ids;
    // The root comes first and its replies follow in list order; 7 belongs to another thread.
    for (const Comment* c : thread_comments(list, 1))
        ids.push_back(c->id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 5, 6}));
    // The result points into the document's own list rather than to a copy.
    EXPECT_EQ(find_comment(list, 7), &list.comments[2]);
    EXPECT_EQ(find_comment(list, 8), nullptr);
}

TEST(CommentRepair, Cases) {
    struct Case {
        const char* name;
        std::vector<Comment> comments;
        BlockList body;
        std::vector<std::string> marks;
        std::vector<std::string> threads;
        // Whether repair must hand back the earlier comment list, which it does only if that list
        // changed; edits to marks alone leave it unset.
        bool previous;
    };
    // A lone end gets its start at the front of the same paragraph, and a lone start gets its end
    // at the back of its own paragraph, not of the last one. Marks of replies and of unknown ids
    // go. A thread whose top-level comment has no marks is deleted with its replies. In the chain
    // ending at missing comment 9, comment 2 becomes top-level, 3 and 4 attach to it, and the
    // marks of 3 vanish because it is a reply. With the repeated id, the last comment's chain
    // leads through 6 back to 5, its own id, so its parent is cleared.
    const Case cases[] = {
        {"sound anchor",
         {comment(1)},
         {paragraph(1, {cs(1), text_run("a")}), paragraph(2, {ce(1)})},
         {"s1t", "e1"},
         {"1"},
         false},
        {"only an end",
         {comment(1)},
         {paragraph(1, {text_run("a"), ce(1)})},
         {"s1te1"},
         {"1"},
         false},
        {"only a start",
         {comment(1)},
         {paragraph(1, {cs(1), text_run("a")}), paragraph(2, {text_run("b")})},
         {"s1te1", "t"},
         {"1"},
         false},
        {"end before start",
         {comment(1)},
         {paragraph(1, {ce(1)}), paragraph(2, {cs(1)}), paragraph(3, {ce(1)})},
         {"", "s1", "e1"},
         {"1"},
         false},
        {"reply and unknown marks removed",
         {comment(1), comment(2, 1)},
         {paragraph(1, {cs(1), cs(2), cs(8), ce(2), ce(1)})},
         {"s1e1"},
         {"1", "2>1"},
         false},
        {"chain flattened",
         {comment(1), comment(2, 1), comment(3, 2)},
         {paragraph(1, {cs(1), ce(1)})},
         {"s1e1"},
         {"1", "2>1", "3>1"},
         true},
        {"unanchored thread deleted",
         {comment(1), comment(2, 1), comment(3)},
         {paragraph(1, {cs(3), ce(3)})},
         {"s3e3"},
         {"3"},
         true},
        {"reply to a missing comment becomes top-level",
         {comment(2, 9)},
         {paragraph(1, {cs(2), ce(2)})},
         {"s2e2"},
         {"2"},
         true},
        {"chain ending at a missing comment: its replies stay in the thread",
         {comment(2, 9), comment(3, 2), comment(4, 3)},
         {paragraph(1, {cs(3), ce(3)}), paragraph(2, {cs(2), ce(2)})},
         {"", "s2e2"},
         {"2", "3>2", "4>2"},
         true},
        {"repeated id: a reply never becomes its own parent",
         {comment(5), comment(6, 5), comment(5, 6)},
         {paragraph(1, {cs(5), ce(5)})},
         {"s5e5"},
         {"5", "6>5", "5"},
         true},
        {"mutual parents: the first is top-level",
         {comment(1, 2), comment(2, 1)},
         {paragraph(1, {cs(1), ce(1), cs(2), ce(2)})},
         {"s1e1"},
         {"1", "2>1"},
         true},
    };
    for (const Case& c : cases) {
        Document document;
        document.comments = c.comments;
        document.body = c.body;
        const Document before = document;
        const CommentRepair repair = repair_comment_anchors(document);
        EXPECT_EQ(body_marks(document), c.marks) << c.name;
        EXPECT_EQ(threads(document), c.threads) << c.name;
        EXPECT_EQ(repair.previousComments.has_value(), c.previous) << c.name;
        if (repair.previousComments) {
            // The whole list comes back, including comments that repair left alone or deleted.
            EXPECT_EQ(*repair.previousComments, c.comments) << c.name;
        }
        for (const ParagraphChange& change : repair.paragraphs)
            EXPECT_EQ(change.previous, find_paragraph(before, change.paragraph)->inlines) << c.name;
        // Comparing whole documents also catches a second run that changes something without
        // reporting it.
        const Document settled = document;
        const CommentRepair again = repair_comment_anchors(document);
        EXPECT_TRUE(again.paragraphs.empty()) << c.name;
        EXPECT_FALSE(again.previousComments.has_value()) << c.name;
        EXPECT_EQ(document, settled) << c.name;
    }
}

TEST(CommentRepair, AnchorInsideATextBoxKeepsTheComment) {
    Document document;
    document.comments = {comment(1)};
    // The only marks are in the nested paragraph 51. If repair looked just at the outer paragraph,
    // the comment would seem unanchored and be deleted.
    Drawing box = new_text_box_drawing(50, 10, 10, {paragraph(51, {cs(1), text_run("in"), ce(1)})});
    document.body = {paragraph(1, {testing::drawing_inline(box)})};
    const CommentRepair repair = repair_comment_anchors(document);
    EXPECT_TRUE(repair.paragraphs.empty());
    EXPECT_FALSE(repair.previousComments.has_value());
    EXPECT_EQ(document.comments.size(), 1u);
}

TEST(CommentRepair, StripsMarksFromCommentContent) {
    Document document;
    Comment c = comment(1);
    c.content = {paragraph(9, {cs(1), text_run("t"), ce(1)})};
    document.comments = {c};
    // The body needs a valid anchor of its own, as the marks inside the comment's content do not
    // serve as one.
    document.body = {paragraph(1, {cs(1), ce(1)})};
    const CommentRepair repair = repair_comment_anchors(document);
    EXPECT_EQ(marks_of(std::get<Paragraph>(document.comments[0].content[0])), "t");
    // Content is part of the comment list, so stripping it is recorded here, and c still holds the
    // unstripped state to compare with.
    ASSERT_TRUE(repair.previousComments.has_value());
    EXPECT_EQ(*repair.previousComments, std::vector<Comment>{c});
}

} // namespace
} // namespace fennory::model
