/*
 * Checks how a paragraph's inlines map to text positions and what text comes out of them. A run
 * takes one position for each Unicode scalar value and any other inline tested takes exactly one.
 * The two text functions differ on purpose: append_paragraph_text writes one character per
 * position, so offsets stay valid, while paragraph_text_range gives readable text whose length may
 * differ from the range. The last test covers the removal of bookmark marks.
 */
#include "builders.hpp"
#include "fennory/model/walk/paragraph_text.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::drawing_inline;
using testing::paragraph;
using testing::text_run;

Field field_with(std::string cached) {
    Field field;
    field.kind = field::Page{};
    field.cached = std::move(cached);
    return field;
}

NoteRef note_ref(std::uint32_t id) {
    NoteRef ref;
    ref.id = id;
    return ref;
}

TEST(ParagraphPositions, RunsCountScalarValuesOtherInlinesOne) {
    const Paragraph p = paragraph(1, {text_run("ab"), BreakKind::page, text_run("cd")});
    EXPECT_EQ(paragraph_length(p), 5u);
    EXPECT_EQ(paragraph_text_range(p, 2, 3), " ") << "the break sits at offset 2";
    EXPECT_EQ(paragraph_text_range(p, 3, 4), "c") << "the second run starts at offset 3";

    // An accented letter, a euro sign and a character outside the BMP.
    EXPECT_EQ(inline_width(text_run("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")), 3u);
    EXPECT_EQ(inline_width(CommentStart{7}), 1u);
    EXPECT_EQ(paragraph_length(paragraph(2)), 0u);
}

TEST(AppendParagraphText, ProjectsOneCharacterPerPosition) {
    InlineImage image;
    const Paragraph p = paragraph(
        1, {text_run("a"), image, drawing_inline(new_shape_drawing(5, "rect", 1, 1)),
            field_with("12"), BreakKind::line, BreakKind::page, BreakKind::column, note_ref(2),
            CommentStart{1}, CommentEnd{1}, BookmarkStart{3, "b"}, BookmarkEnd{3}});
    // Starting with text in the string shows that the function appends and does not overwrite.
    std::string text = "x";
    append_paragraph_text(p, text);
    const std::string mark = "\xEF\xBB\xBF";
    const std::string object = "\xEF\xBF\xBC";
    // The field yields a single placeholder although its cached text "12" has two characters.
    // Without that, the offsets of everything behind it would shift.
    EXPECT_EQ(text,
              "xa" + object + object + object + "\x0B\x0C\x0E\x02" + mark + mark + mark + mark);
}

TEST(ParagraphTextRange, TakesWhatOverlapsTheRange) {
    InlineImage image;
    const Paragraph p =
        paragraph(1, {text_run("h\xC3\xA9llo"), image, field_with("42"), BreakKind::line,
                      note_ref(2), BookmarkStart{1, "x"}, text_run("end")});
    // Positions: run 0-4, image 5, field 6, break 7, note 8, mark 9, run 10-12.
    struct Case {
        std::size_t from;
        std::size_t to;
        std::string expected;
    };
    // The end of a range is exclusive and may lie beyond the paragraph. Positions 4 to 7 give "o",
    // nothing for the image, the field's whole cached "42" and a space for the break. Note
    // references and marks give nothing, so 8 to 10 leave just "e".
    const Case cases[] = {
        {0, 2, "h\xC3\xA9"}, {1, 5, "\xC3\xA9llo"}, {4, 8, "o42 "},
        {5, 6, ""},          {8, 11, "e"},          {11, 100, "nd"},
        {3, 3, ""},          {20, 30, ""},          {0, 100, "h\xC3\xA9llo42 end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paragraph_text_range(p, c.from, c.to), c.expected) << c.from << ".." << c.to;
}

TEST(StripBookmarkMarks, RemovesMarksFromParagraphsAndNestedCells) {
    const auto marked = [](std::uint64_t id) {
        return paragraph(id,
                         {BookmarkStart{1, "a"}, text_run("t"), BookmarkEnd{1}, CommentStart{2}});
    };
    // Only bookmark marks go; the comment mark has to stay.
    const std::vector<Inline> expected = {text_run("t"), CommentStart{2}};

    Block single = marked(1);
    strip_bookmark_marks(single);
    EXPECT_EQ(std::get<Paragraph>(single).inlines, expected);

    Block nested = testing::table(
        10,
        {testing::row(
            11,
            {testing::cell(12, {testing::table(
                                   13, {testing::row(14, {testing::cell(15, {marked(16)})})})})})});
    strip_bookmark_marks(nested);
    const auto& inner = std::get<Table>(std::get<Table>(nested).rows[0].cells[0].blocks[0]);
    EXPECT_EQ(std::get<Paragraph>(inner.rows[0].cells[0].blocks[0]).inlines, expected);

    Block contents = testing::toc(20);
    // A title gives the comparison below some content that a careless change could lose.
    std::get<Toc>(contents).title = "Contents";
    const Block before = contents;
    strip_bookmark_marks(contents);
    EXPECT_EQ(contents, before);
}

} // namespace
} // namespace fennory::model
