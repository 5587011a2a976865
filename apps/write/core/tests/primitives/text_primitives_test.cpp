/*
 * Checks the functions that cut, copy, splice, format and normalise the inlines of a paragraph,
 * each on a small hand-built list compared with the exact list expected. Offsets run over the
 * whole list: a character of text takes one unit and so does a bookmark or comment mark. Cutting,
 * splicing, formatting and normalising change their argument in place, so later checks in a test
 * start from what the earlier ones left.
 */
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::bold;
using fixtures::paragraph;
using fixtures::run;
using model::Inline;

model::Hyperlink link_to(std::string url) {
    return model::Hyperlink{
        .target = model::UrlTarget{std::move(url)}, .tooltip = std::nullopt, .field = false};
}

TEST(RunCutting, CutsBetweenCharactersAndKeepsFormatting) {
    model::Run styled = run("aé€", bold());
    styled.style = "Strong";
    std::vector<Inline> inlines{styled};
    // Offsets count characters, not UTF-8 bytes: é takes two bytes, so a cut at byte 2 would fall
    // inside it. The result is the index of the inline that now starts at the offset.
    EXPECT_EQ(split_inlines_at(inlines, 2), 1u);
    ASSERT_EQ(inlines.size(), 2u);
    model::Run first = styled;
    first.text = "aé";
    model::Run second = styled;
    second.text = "€";
    EXPECT_EQ(inlines[0], Inline(first));
    EXPECT_EQ(inlines[1], Inline(second));
}

TEST(RunCutting, OffsetsAtTheEdgesCutNothing) {
    std::vector<Inline> inlines{run("ab"), model::BookmarkEnd{.id = 1}, run("cd")};
    // The mark fills offset 2 to 3, so the list is 5 units long. Offset 2 gives the index of the
    // mark, 5 is the exact end, and 9, past it, gives the same index 3.
    EXPECT_EQ(split_inlines_at(inlines, 0), 0u);
    EXPECT_EQ(split_inlines_at(inlines, 2), 1u);
    EXPECT_EQ(split_inlines_at(inlines, 5), 3u);
    EXPECT_EQ(split_inlines_at(inlines, 9), 3u);
    EXPECT_EQ(inlines.size(), 3u);
}

TEST(Splicing, InsertedTextLandsBeforeMarksAtTheOffset) {
    for (const Inline& mark :
         {Inline(model::BookmarkStart{.id = 1, .name = "b"}), Inline(model::CommentEnd{.id = 2})}) {
        model::Paragraph p = paragraph(1, {run("ab"), mark, run("cd")});
        // An empty range removes nothing and only inserts. The mark itself starts at offset 2, and
        // X goes in front of it whether it opens or closes something.
        const auto removed = splice_inlines(p, 2, 2, {run("X")});
        EXPECT_TRUE(removed.empty());
        EXPECT_EQ(p.inlines, (std::vector<Inline>{run("ab"), run("X"), mark, run("cd")}));
    }
}

TEST(Splicing, CopyAndSpliceTakeTheSameRange) {
    model::Paragraph p =
        paragraph(1, {run("abc"), model::BookmarkStart{.id = 1, .name = "b"}, run("defg")});
    // Offset 2 is "c", 3 the bookmark and 4 "d"; the end, 5, is not included. Both runs are sliced
    // and the mark between them comes along.
    const auto copy = copy_inline_range(p, 2, 5);
    EXPECT_EQ(copy, (std::vector<Inline>{run("c"), model::BookmarkStart{.id = 1, .name = "b"},
                                         run("d")}));
    const auto removed = splice_inlines(p, 2, 5, {});
    EXPECT_EQ(removed, copy);
    EXPECT_EQ(paragraph_text(p), "abefg");
    // What is left is "ab" and "efg", so offset 2 is the seam between two runs.
    EXPECT_TRUE(copy_inline_range(p, 2, 2).empty());
    // Inside a run as well: no empty slice of it.
    EXPECT_TRUE(copy_inline_range(p, 1, 1).empty());
    EXPECT_TRUE(copy_inline_range(p, 4, 4).empty());
}

TEST(TypingFormat, FollowsTheTextBeforeTheOffset) {
    const model::Paragraph p = paragraph(1, {run("", bold()), run("ab")});
    // No text lies before offset 0, so the empty bold run there decides. From offset 1 on, the
    // character before belongs to the plain run.
    EXPECT_EQ(formatting_before_offset(p, 0).props, bold());
    EXPECT_EQ(formatting_before_offset(p, 1).props, model::RunProperties{});
    EXPECT_EQ(formatting_before_offset(p, 2).props, model::RunProperties{});
    const model::Paragraph image_only = paragraph(2, {model::InlineImage{}});
    // With no run to take formatting from, both functions give a default run.
    EXPECT_EQ(formatting_before_offset(image_only, 0), model::Run{});
    EXPECT_EQ(formatting_at_offset(image_only, 0), model::Run{});
}

TEST(TypingFormat, ContinuesALinkOnlyInsideIt) {
    model::Run linked = run("site");
    linked.link = link_to("https://example.org");
    linked.style = "Hyperlink";
    const model::Paragraph p = paragraph(1, {linked});
    // Offset 4 is the end of "site": text typed there must not lengthen the link, so the link and
    // its style are both dropped.
    const model::Run at_end = formatting_before_offset(p, 4);
    EXPECT_FALSE(at_end.link);
    EXPECT_FALSE(at_end.style);
    const model::Run inside = formatting_before_offset(p, 2);
    EXPECT_EQ(inside.link, linked.link);
    EXPECT_EQ(inside.style, "Hyperlink");
}

TEST(EndMarks, CountsTheEndMarksFollowingAnOffset) {
    const std::vector<Inline> inlines{run("ab"), model::CommentEnd{.id = 1},
                                      model::BookmarkEnd{.id = 2}, run("c")};
    // The result is a number of marks, not an offset, and the last argument caps it. Offset 1 lies
    // inside "ab", where no mark follows directly.
    EXPECT_EQ(offset_after_end_marks(inlines, 2, 9), 2u);
    EXPECT_EQ(offset_after_end_marks(inlines, 2, 1), 1u);
    EXPECT_EQ(offset_after_end_marks(inlines, 1, 9), 0u);
    EXPECT_EQ(offset_after_end_marks({}, 0, 9), 0u);
}

TEST(RangeWalkers, FormatOnlyTheRunsOfTheRange) {
    model::Paragraph p = paragraph(1, {run("abcd")});
    apply_run_props_range(p, 1, 3, bold(), {});
    EXPECT_EQ(p.inlines, (std::vector<Inline>{run("a"), run("bc", bold()), run("d")}));
    ToggleMask clear{};
    // Entry 0 of the mask stands for bold and wins over the bold in the properties passed with it,
    // so the text ends up plain. The three pieces are joined again only by normalising.
    clear[0] = true;
    apply_run_props_range(p, 0, 4, bold(), clear);
    normalize_paragraph(p);
    EXPECT_EQ(p.inlines, (std::vector<Inline>{run("abcd")}));

    model::Paragraph marks = paragraph(2, {run("ab"), model::BookmarkEnd{.id = 1}, run("cd")});
    // Offsets 2 to 3 hold just the mark, so there is no text to style and neither neighbour is
    // touched.
    set_run_style_range(marks, 2, 3, "Strong");
    EXPECT_EQ(marks.inlines,
              (std::vector<Inline>{run("ab"), model::BookmarkEnd{.id = 1}, run("cd")}));
}

TEST(RangeWalkers, LinksSetAndRemoved) {
    model::Paragraph p = paragraph(1, {run("abc")});
    set_run_links(p, 0, 3, link_to("https://a"), "Hyperlink");
    auto* linked = std::get_if<model::Run>(&p.inlines[0]);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->style, "Hyperlink");
    // Passing no link and no style clears both, which makes the run equal to a plain one again.
    set_run_links(p, 0, 3, std::nullopt, std::nullopt);
    EXPECT_EQ(p.inlines, (std::vector<Inline>{run("abc")}));
}

TEST(Normalising, MergesEqualNeighboursAcrossEmptyRunsOnly) {
    // Dropping the empty run lets "a" and "b" meet and merge. The bookmark end keeps "c" apart
    // although its formatting is equal.
    model::Paragraph p = paragraph(1, {run("a", bold()), run("", bold()), run("b", bold()),
                                       model::BookmarkEnd{.id = 1}, run("c", bold())});
    normalize_paragraph(p);
    EXPECT_EQ(p.inlines, (std::vector<Inline>{run("ab", bold()), model::BookmarkEnd{.id = 1},
                                              run("c", bold())}));
    model::Paragraph empty = paragraph(2, {run("")});
    normalize_paragraph(empty);
    EXPECT_TRUE(empty.inlines.empty());
}

} // namespace
} // namespace fennory::write
