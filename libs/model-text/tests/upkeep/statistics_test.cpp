/*
 * Checks the word and character counts of a document, the search for blocks that use a style, and
 * the removal of a style together with the references to it. The counting tests run small bodies
 * against full expected results. The style tests share styled_document, whose block ids and body
 * positions the expectations rely on: blocks_with_style lists the users, and remove_document_style
 * must report the blocks it changed and leave no reference behind. When it refuses, the document
 * must stay as it was.
 */
#include "builders.hpp"
#include "fennory/model/styles/style_catalogue.hpp"
#include "fennory/model/styles/style_removal.hpp"
#include "fennory/model/upkeep/statistics.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using testing::cell;
using testing::paragraph;
using testing::row;
using testing::text_paragraph;
using testing::text_run;
using Ids = std::vector<std::uint64_t>;

Document body_of(BlockList body) {
    Document document;
    document.body = std::move(body);
    return document;
}

Inline picture() {
    return InlineImage{};
}

Inline bookmark_start() {
    BookmarkStart mark;
    mark.name = "b";
    return mark;
}

// Takes the four counts in the order words, characters without spaces, characters with spaces,
// paragraphs.
DocumentStatistics stats(std::uint64_t words, std::uint64_t characters, std::uint64_t with_spaces,
                         std::uint64_t paragraphs) {
    DocumentStatistics result;
    result.words = words;
    result.characters = characters;
    result.charactersWithSpaces = with_spaces;
    result.paragraphs = paragraphs;
    return result;
}

TEST(DocumentStatistics, CountsOfTheBody) {
    struct Case {
        const char* what;
        std::vector<Inline> inlines;
        DocumentStatistics expected;
    };
    // Three kinds of inline behave differently between "ab" and "cd". A picture or note reference
    // ends the word and adds no character. A line break ends it too and counts as a space, giving
    // 4 and 5. A column break or bookmark does not end it and counts as a character, giving one
    // word of 5. That is also why a bookmark alone between spaces is a word. Paragraphs without
    // any counted word add nothing to the paragraph count.
    const Case cases[] = {
        {"two words", {text_run("hello world")}, stats(2, 10, 11, 1)},
        {"spaces and a picture", {text_run("   "), picture()}, stats(0, 0, 0, 0)},
        {"only a field", {Field{}}, stats(0, 0, 0, 0)},
        {"picture between words", {text_run("ab"), picture(), text_run("cd")}, stats(2, 4, 4, 1)},
        {"column break inside a word",
         {text_run("ab"), BreakKind::column, text_run("cd")},
         stats(1, 5, 5, 1)},
        {"line break between words",
         {text_run("ab"), BreakKind::line, text_run("cd")},
         stats(2, 4, 5, 1)},
        {"bookmark inside a word",
         {text_run("ab"), bookmark_start(), text_run("cd")},
         stats(1, 5, 5, 1)},
        {"lone mark between spaces",
         {text_run("a "), bookmark_start(), text_run(" b")},
         stats(3, 3, 5, 1)},
        {"note reference cuts", {text_run("ab"), NoteRef{}, text_run("cd")}, stats(2, 4, 4, 1)},
        {"unicode white space",
         {text_run("\xC3\xA9t\xC3\xA9\xC2\xA0\xE2\x80\x83x")},
         stats(2, 4, 6, 1)},
    };
    for (const Case& c : cases) {
        const Document document = body_of({paragraph(1, c.inlines)});
        EXPECT_EQ(document_statistics(document), c.expected) << c.what;
        // count_words is a separate entry point and has to agree with the full statistics.
        EXPECT_EQ(count_words(document), c.expected.words) << c.what;
    }
    EXPECT_EQ(document_statistics(Document{}), stats(0, 0, 0, 0));
}

TEST(DocumentStatistics, TablesCountNotesAndHeadersDoNot) {
    Document document =
        body_of({text_paragraph(1, "one"),
                 testing::table(2, {row(3, {cell(4, {text_paragraph(5, "two three")})})})});
    Note note;
    note.blocks = {text_paragraph(6, "not counted")};
    document.notes.push_back(note);
    Section section;
    section.headers.default_ = BlockList{text_paragraph(7, "header words")};
    document.sections.push_back(section);
    // The body gives "one" with 3 characters and "two three" with 8, or 9 with its space: 11 and
    // 12 in all, over two paragraphs. The note and the header would add words if they were
    // counted.
    EXPECT_EQ(document_statistics(document), stats(3, 11, 12, 2));
}

// Normal (default), Heading1 with partner Heading1Char, TableGrid: every
// story holds users.
Document styled_document() {
    Document document;
    document.styles = builtin_style_sheet();
    Paragraph normal_own = text_paragraph(1, "a");
    normal_own.props.style = "Normal";
    Paragraph heading = text_paragraph(2, "b");
    heading.props.style = "Heading1";
    Paragraph plain = text_paragraph(3, "c");
    Paragraph missing = text_paragraph(4, "d");
    missing.props.style = "Missing";
    Paragraph char_run = text_paragraph(5, "e");
    std::get<model::Run>(char_run.inlines[0]).style = "Heading1Char";
    Table inner = testing::table(30, {row(31, {cell(32, {text_paragraph(33, "f")})})});
    inner.props.style = "TableGrid";
    // The heading is placed a second time, so id 2 occurs twice in this document. It is never
    // settled, and searches are expected to report both places.
    Table outer = testing::table(20, {row(21, {cell(22, {Block(inner), heading})})});
    outer.props.style = "PlainTable1";
    // Tests address these blocks by position: 1 is the heading, 2 the paragraph without a style, 4
    // the one with the styled run and 5 the outer table.
    document.body = {normal_own, heading, plain, missing, char_run, outer};
    Note note;
    note.id = 2;
    note.blocks = {text_paragraph(40, "note")};
    document.notes.push_back(note);
    return document;
}

TEST(BlocksWithStyle, ParagraphRunAndTableUsers) {
    const Document document = styled_document();
    // Paragraph 4 names a missing style: it stands on the default style too.
    EXPECT_EQ(blocks_with_style(document, "Normal"), (Ids{1, 3, 4, 5, 33, 40}));
    // A linked style is also used through its partner: paragraph 5 counts because its run has
    // Heading1Char. The reverse does not hold, as the next check finds paragraph 5 alone. Ids come
    // in document order and are not made unique.
    EXPECT_EQ(blocks_with_style(document, "Heading1"), (Ids{2, 5, 2}));
    EXPECT_EQ(blocks_with_style(document, "Heading1Char"), (Ids{5}));
    EXPECT_EQ(blocks_with_style(document, "TableGrid"), (Ids{30}));
    EXPECT_EQ(blocks_with_style(document, "PlainTable1"), (Ids{20}));
    EXPECT_TRUE(blocks_with_style(document, "Unknown").empty());
    EXPECT_TRUE(blocks_with_style(document, "Strong").empty());
}

template <class Operation>
StyleError refused(Document& document, Operation operation) {
    const Document before = document;
    auto result = operation(document);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(document, before);
    // If the operation succeeds against expectation there is no error to read, so a value is
    // returned that no caller here expects, and the caller's comparison fails as well.
    return result ? StyleError(style_error::EmptyIdOrName{}) : result.error();
}

TEST(RemoveDocumentStyle, RefusalsLeaveTheDocumentAlone) {
    Document document = styled_document();
    Style custom = new_style("Custom", "Custom", StyleKind::linked);
    custom.link = "CustomChar";
    Style custom_char = new_style("CustomChar", "Custom Char", StyleKind::character);
    custom_char.link = "Custom";
    document.styles.styles.push_back(custom);
    document.styles.styles.push_back(custom_char);

    const auto remove = [](std::string_view id, std::optional<std::string_view> replacement) {
        // The inner lambda copies the string views, not the text. That is enough here because the
        // arguments are string literals.
        return [=](Document& d) { return remove_document_style(d, id, replacement); };
    };
    EXPECT_EQ(refused(document, remove("Custom", "Custom")),
              StyleError(style_error::UnknownStyle{"Custom"}));
    // CustomChar would disappear along with its partner Custom, but the kind is checked first, so
    // the error names the kind.
    EXPECT_EQ(refused(document, remove("Custom", "CustomChar")),
              StyleError(style_error::WrongKind{"CustomChar", StyleKind::paragraph}));
    // The kind of the replacement is checked before its sameness.
    Style marker = new_style("Marker", "Marker", StyleKind::character);
    document.styles.styles.push_back(marker);
    EXPECT_EQ(refused(document, remove("Marker", "Marker")),
              StyleError(style_error::WrongKind{"Marker", StyleKind::paragraph}));
    EXPECT_EQ(refused(document, remove("Custom", "Nowhere")),
              StyleError(style_error::UnknownStyle{"Nowhere"}));
    // The error carries the style's name, "heading 1", and not the id that was passed in.
    EXPECT_EQ(refused(document, remove("Heading1", std::nullopt)),
              StyleError(style_error::BuiltinNotDeletable{"heading 1"}));
    EXPECT_EQ(refused(document, remove("Nope", std::nullopt)),
              StyleError(style_error::UnknownStyle{"Nope"}));

    // A replacement that the removal itself takes away.
    Style child = new_style("Child", "Child", StyleKind::linked);
    child.link = "ChildChar";
    // The partner is given paragraph kind so that it passes the check of the kind. Only then does
    // the refusal show that a style removed along with its partner cannot be the replacement.
    Style child_char = new_style("ChildChar", "Child Char", StyleKind::paragraph);
    child_char.link = "Child";
    document.styles.styles.push_back(child);
    document.styles.styles.push_back(child_char);
    EXPECT_EQ(refused(document, remove("Child", "ChildChar")),
              StyleError(style_error::UnknownStyle{"ChildChar"}));
}

TEST(RemoveDocumentStyle, RepairsEveryReference) {
    Document document = styled_document();
    // Built-in styles cannot be removed, so these two are first marked as custom.
    for (const char* id : {"Heading1", "PlainTable1"})
        find_style(document.styles, id)->custom = true;
    Paragraph in_note = text_paragraph(41, "x");
    in_note.props.style = "Heading1";
    document.notes[0].blocks.push_back(in_note);
    Style child = new_style("Child", "Child", StyleKind::paragraph);
    child.basedOn = "Heading1";
    child.next = "Heading1";
    document.styles.styles.push_back(child);

    const auto changed = remove_document_style(document, "Heading1", "Title");
    ASSERT_TRUE(changed);
    // The list covers the users of the partner style as well: paragraph 5 is changed only through
    // its run, and paragraph 41 lies in the note.
    EXPECT_EQ(*changed, (Ids{2, 5, 2, 41}));
    EXPECT_EQ(find_style(document.styles, "Heading1"), nullptr);
    EXPECT_EQ(find_style(document.styles, "Heading1Char"), nullptr);
    // A style based on the removed one moves to Normal and not to the replacement Title, while its
    // link to a following style is cleared.
    EXPECT_EQ(find_style(document.styles, "Child")->basedOn, "Normal");
    EXPECT_FALSE(find_style(document.styles, "Child")->next.has_value());
    EXPECT_EQ(std::get<Paragraph>(document.body[1]).props.style, "Title");
    // The run loses its character style altogether; the replacement applies to paragraphs.
    EXPECT_FALSE(
        std::get<model::Run>(std::get<Paragraph>(document.body[4]).inlines[0]).style.has_value());
    EXPECT_EQ(std::get<Paragraph>(document.notes[0].blocks[1]).props.style, "Title");
    EXPECT_TRUE(blocks_with_style(document, "Heading1").empty());

    // The default paragraph style as replacement: the paragraphs fall back.
    Style custom = new_style("Custom", "Custom", StyleKind::paragraph);
    document.styles.styles.push_back(custom);
    std::get<Paragraph>(document.body[2]).props.style = "Custom";
    const auto to_default = remove_document_style(document, "Custom", "Normal");
    ASSERT_TRUE(to_default);
    EXPECT_EQ(*to_default, (Ids{3}));
    // Falling back to the default means having no style set, rather than naming Normal explicitly.
    EXPECT_FALSE(std::get<Paragraph>(document.body[2]).props.style.has_value());

    const auto table_style = remove_document_style(document, "PlainTable1", "");
    ASSERT_TRUE(table_style);
    EXPECT_EQ(*table_style, (Ids{20}));
    EXPECT_FALSE(std::get<Table>(document.body[5]).props.style.has_value());
}

} // namespace
} // namespace fennory::model
