/*
 * Builds small documents in memory and checks how bookmarks are collected, looked up, numbered and
 * repaired. Paragraph ids tie each fixture to its expectations: a test puts marks into numbered
 * paragraphs and then looks for the same ids in the result. Repair edits the document in place and
 * returns one record per changed paragraph, so the table of repair cases keeps a copy from before
 * the call. Collecting is more lenient than repairing: it reports a range whose end precedes its
 * start, while repair drops such an early end when a later one exists.
 */
#include "builders.hpp"
#include "fennory/model/anchors/bookmarks.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::paragraph;
using testing::text_run;

Inline start(std::uint32_t id, std::string name) {
    return BookmarkStart{id, std::move(name)};
}
Inline end(std::uint32_t id) {
    return BookmarkEnd{id};
}

Document body_of(BlockList blocks) {
    Document document;
    document.body = std::move(blocks);
    return document;
}

// The marks left in a paragraph, as text: "s<id>" and "e<id>".
std::string marks_of(const Document& document, std::uint64_t id) {
    std::string out;
    // The lookup result is dereferenced unchecked, so the id must belong to a paragraph of the
    // document. Text is skipped, so the string fixes the order of the marks but not their place
    // among the runs.
    for (const Inline& item : find_paragraph(document, id)->inlines) {
        if (const auto* s = std::get_if<BookmarkStart>(&item)) out += "s" + std::to_string(s->id);
        if (const auto* e = std::get_if<BookmarkEnd>(&item)) out += "e" + std::to_string(e->id);
    }
    return out;
}

TEST(Bookmarks, CollectsRangesWithOffsets) {
    const Document document =
        body_of({paragraph(1, {text_run("ab"), start(1, "One"), text_run("cd"), end(1)}),
                 paragraph(2, {start(2, "open")}), paragraph(3, {end(3), start(3, "late")})});
    const auto ranges = collect_bookmarks(document);
    ASSERT_EQ(ranges.size(), 2u);
    // After name and id come the start paragraph and offset, then the end paragraph and offset. A
    // mark occupies one position itself: "ab" puts the start at 2, and the mark plus "cd" puts the
    // end at 5.
    EXPECT_EQ(ranges[0], (BookmarkRange{"One", 1, 1, 2, 1, 5}));
    // Here the end sits at offset 0 and the start at 1, yet the pair is still a range. Bookmark 2
    // has no end and yields none.
    EXPECT_EQ(ranges[1], (BookmarkRange{"late", 3, 3, 1, 3, 0}));
    EXPECT_EQ(bookmark_text(document, ranges[0]), "cd");
}

TEST(Bookmarks, TextJoinsParagraphsWithASpace) {
    const Document document =
        body_of({paragraph(1, {text_run("ab"), start(1, "x"), text_run("cd")}),
                 paragraph(2, {text_run("ef"), end(1), text_run("gh")}),
                 paragraph(3, {start(2, "blank"), text_run("  "), BreakKind::line, end(2)})});
    // The paragraph boundary becomes one space, and "gh" lies beyond the end mark.
    EXPECT_EQ(bookmark_text(document, *find_bookmark(document, "X")), "cd ef");
    // Two spaces and a line break are whitespace only, which comes out as empty text.
    EXPECT_EQ(bookmark_text(document, *find_bookmark(document, "blank")), "");
}

TEST(Bookmarks, FindsByAsciiCaseOnly) {
    const Document document = body_of({paragraph(1, {start(1, "Fig"), end(1)})});
    EXPECT_TRUE(find_bookmark(document, "fIG").has_value());
    // Non-ASCII bytes replace the "i", so ignoring ASCII case is not enough to match "Fig".
    EXPECT_FALSE(find_bookmark(document, "F\xC4\xB1g").has_value());
}

TEST(Bookmarks, IdsAndNames) {
    Document document = body_of({paragraph(1, {start(3, "_Ref100000008"), end(7)})});
    Comment comment;
    comment.id = 1;
    comment.content = {paragraph(9, {start(40, "c"), end(40)})};
    document.comments.push_back(comment);
    // End marks count too, making 7 the highest id in the body. The 40 inside the comment has no
    // influence.
    EXPECT_EQ(next_bookmark_id(document), 8u);
    EXPECT_EQ(next_bookmark_id(Document{}), 1u);
    // The start with id 3 has no end, so its name reserves nothing.
    EXPECT_EQ(new_ref_bookmark_name(document), "_Ref100000008");
    // This start pairs with the end 7 in paragraph 1, so its name now counts as taken. The
    // comparison ignores case, which pushes the new name on to the next number.
    document.body.push_back(paragraph(2, {start(7, "_REF100000008")}));
    EXPECT_EQ(new_ref_bookmark_name(document), "_Ref100000009");

    EXPECT_TRUE(is_hidden_bookmark_name("_Toc1"));
    EXPECT_FALSE(is_hidden_bookmark_name(""));
    EXPECT_FALSE(is_hidden_bookmark_name("Toc"));
}

TEST(Bookmarks, NextIdNeverWrapsToAUsedId) {
    const Document document = body_of({paragraph(1, {start(0xFFFFFFFF, "a"), end(1)})});
    // One past the highest id would overflow to 0, so a low id is given instead. The end mark
    // already uses 1, which leaves 2.
    EXPECT_EQ(next_bookmark_id(document), 2u);
}

TEST(Bookmarks, RepairCases) {
    struct Case {
        const char* name;
        BlockList body;
        std::vector<std::pair<std::uint64_t, std::string>> expected;
        // Ids of the paragraphs repair must report, in this order; empty means nothing may be
        // touched.
        std::vector<std::uint64_t> changed;
    };
    // Of two bookmarks with clashing names the earlier one stays, and the later one loses both its
    // marks. The clash is found even where the differing letters are non-ASCII, so repair folds
    // case more widely than find_bookmark does.
    const Case cases[] = {
        {"missing end appended",
         {paragraph(1, {start(1, "a"), text_run("x")})},
         {{1, "s1e1"}},
         {1}},
        {"second start removed",
         {paragraph(1, {start(2, "a"), start(2, "a"), end(2)})},
         {{1, "s2e2"}},
         {1}},
        {"end before the start removed",
         {paragraph(1, {end(3)}), paragraph(2, {start(3, "a")}), paragraph(3, {end(3)})},
         {{1, ""}, {2, "s3"}, {3, "e3"}},
         {1}},
        {"goback and nameless dropped",
         {paragraph(1, {start(1, "_GoBack"), end(1), start(2, ""), end(2)})},
         {{1, ""}},
         {1}},
        {"case-insensitive duplicate dropped",
         {paragraph(1, {start(1, "\xC3\x84pfel"), end(1)}),
          paragraph(2, {start(2, "\xC3\xA4PFEL"), end(2)})},
         {{1, "s1e1"}, {2, ""}},
         {2}},
        {"end without start removed", {paragraph(1, {end(5), text_run("x")})}, {{1, ""}}, {1}},
        {"sound bookmark unchanged",
         {paragraph(1, {start(1, "a")}), paragraph(2, {end(1)})},
         {{1, "s1"}, {2, "e1"}},
         {}},
    };
    for (const Case& c : cases) {
        Document document = body_of(c.body);
        // Repair overwrites the inlines, so the recorded previous contents can only be checked
        // against a copy.
        const Document before = document;
        const auto changes = repair_bookmarks(document);
        for (const auto& [id, marks] : c.expected)
            EXPECT_EQ(marks_of(document, id), marks) << c.name;
        std::vector<std::uint64_t> changed;
        for (const ParagraphChange& change : changes) {
            changed.push_back(change.paragraph);
            EXPECT_EQ(change.previous, find_paragraph(before, change.paragraph)->inlines) << c.name;
        }
        EXPECT_EQ(changed, c.changed) << c.name;
        // A second run must find nothing left to do.
        EXPECT_TRUE(repair_bookmarks(document).empty()) << c.name;
    }
}

TEST(Bookmarks, RepairEntersTextBoxesAndClearsComments) {
    // The bookmark lies two levels down, in a box inside a group, and lacks its end.
    Drawing box = new_text_box_drawing(50, 10, 10, {paragraph(51, {start(1, "inner")})});
    Drawing group = new_group_drawing(52, 10, 10, {box});
    Document document = body_of({paragraph(1, {testing::drawing_inline(group)})});
    Comment comment;
    comment.content = {paragraph(9, {start(4, "c"), end(4), text_run("t")})};
    document.comments.push_back(comment);
    const auto changes = repair_bookmarks(document);
    // The one change names paragraph 51, which holds the mark, not the outer paragraph 1. Marks
    // cleared from the comment are not reported.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].paragraph, 51u);
    const auto& inner =
        std::get<Paragraph>(std::get<Box<Drawing>>(std::get<Paragraph>(document.body[0]).inlines[0])
                                ->children[0]
                                .text->blocks[0]);
    EXPECT_EQ(inner.inlines.size(), 2u);
    EXPECT_EQ(std::get<Paragraph>(document.comments[0].content[0]).inlines.size(), 1u);
    EXPECT_EQ(collect_bookmarks(document).size(), 1u);
}

} // namespace
} // namespace fennory::model
