/*
 * Checks the text that one field evaluates to, given a document and a table of the page each block
 * is on. The helpers append a field to a paragraph in a copy of the document, build the field
 * tables from that copy and evaluate the one paragraph. A result carries the block id, the offset
 * of the field and its new text. A field without a result shows up as nullopt, which is distinct
 * from a result with a fixed text for a missing reference or style.
 */
#include "fennory/model/fields/field_evaluation.hpp"
#include "field_fixture.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using namespace testing;

Inline mark_start(std::uint32_t id, std::string name) {
    return BookmarkStart{id, std::move(name)};
}

// Evaluates the paragraph with that id.
std::vector<FieldResult> evaluate(const Document& document, std::uint64_t id,
                                  const PageTable& pages = {}) {
    // The tables are built anew for each call, so they reflect edits a test made to the document
    // since the last one.
    const FieldTables tables = build_field_tables(document, pages);
    std::vector<FieldResult> results;
    evaluate_field(tables, *find_paragraph(document, id), results);
    return results;
}

// The one result of the field placed at the end of paragraph `holder`.
std::optional<std::string> result_of(Document document, std::uint64_t holder, FieldKind kind,
                                     const PageTable& pages = {}) {
    // The document is taken by value, so the added field stays out of the caller's copy and one
    // document can serve many cases. The holder must have no other field that yields a result:
    // with two results the size check fails, and front() is the earlier field's text.
    find_paragraph_mut(document, holder)->inlines.push_back(field_of(std::move(kind)));
    const auto results = evaluate(document, holder, pages);
    if (results.empty()) return std::nullopt;
    EXPECT_EQ(results.size(), 1u);
    return results.front().text;
}

field::Ref ref(std::string bookmark, bool number = false, bool relative = false, bool full = false,
               bool position = false) {
    return field::Ref{std::move(bookmark), false, number, relative, full, position};
}

// 1. Intro / 2. Second / 2.1. Sub (bookmark Fig1) / Plain (bookmark Plain) /
// 2.2. Other.
Document reference_document() {
    Paragraph sub = numbered(text_paragraph(3, "Sub"), 1);
    // The start mark goes to the front and the end mark, with the same id, to the back, so the
    // bookmark spans the whole text of the paragraph.
    sub.inlines.insert(sub.inlines.begin(), mark_start(1, "Fig1"));
    sub.inlines.push_back(BookmarkEnd{1});
    Paragraph plain = text_paragraph(4, "Plain");
    plain.inlines.insert(plain.inlines.begin(), mark_start(2, "Plain"));
    plain.inlines.push_back(BookmarkEnd{2});
    // Two paragraphs at level 0 give "1." and "2.", so the level 1 paragraph gets "2.1.". The
    // unnumbered paragraph between does not restart the count, and the last one gets "2.2.".
    return numbered_document({numbered(styled(1, "Heading1", "Intro"), 0),
                              numbered(text_paragraph(2, "Second"), 0), sub, plain,
                              numbered(text_paragraph(5, "Other"), 1)});
}

TEST(FieldEvaluation, DocumentProperties) {
    Document document =
        numbered_document({text_paragraph(1, "h\xC3\xA9llo"), text_paragraph(2, "x")});
    find_paragraph_mut(document, 1)->inlines.push_back(InlineImage{});
    // An unset title and an empty one both give no result, so the field is not blanked.
    EXPECT_EQ(result_of(document, 1, field::Title{}), std::nullopt);
    document.properties.title = "";
    EXPECT_EQ(result_of(document, 1, field::Title{}), std::nullopt);
    document.properties.title = "Report";
    document.properties.company = "Acme";
    find_paragraph_mut(document, 1)->inlines.push_back(field_of(field::Title{}));
    // The offset counts characters, not bytes: the text is five characters in six bytes and the
    // image adds one, which puts the field at 6.
    EXPECT_EQ(evaluate(document, 1), (std::vector<FieldResult>{{1, 6, "Report"}}));
    // Property names match without regard to case. A property that has no value, like Manager
    // below, gives no result.
    EXPECT_EQ(result_of(document, 2, field::DocProperty{"COMPANY"}), "Acme");
    EXPECT_EQ(result_of(document, 2, field::DocProperty{"Manager"}), std::nullopt);
    EXPECT_EQ(result_of(document, 2, field::Page{}), std::nullopt);

    Field locked = field_of(field::Title{});
    // The title is set by now, so only the lock can keep this field from yielding a result.
    locked.locked = true;
    find_paragraph_mut(document, 2)->inlines = {locked};
    EXPECT_TRUE(evaluate(document, 2).empty());
}

TEST(FieldEvaluation, References) {
    const Document document = reference_document();
    struct Case {
        const char* name;
        std::uint64_t holder;
        FieldKind kind;
        std::optional<std::string> result;
    };
    // The label "2.1." loses its final dot in a result. Seen from paragraph 5, numbered "2.2.",
    // the relative number drops the shared "2" and leaves "1"; seen from paragraph 3 itself the
    // last component still remains, so the result is not empty. Paragraph 4 follows Fig1, hence
    // "above", and paragraph 2 precedes Plain, hence "below". Asking for the number of an
    // unnumbered paragraph falls back to the bookmarked text.
    const Case cases[] = {
        {"text, other case", 4, ref("FIG1"), "Sub"},
        {"missing", 4, ref("nowhere"), std::string(missing_reference_text)},
        {"number", 4, ref("Fig1", true), "2.1"},
        {"full", 4, ref("Fig1", false, false, true), "2.1"},
        {"relative", 5, ref("Fig1", false, true), "1"},
        {"relative, same context", 3, ref("Fig1", false, true), "1"},
        {"position above", 4, ref("Fig1", false, false, false, true), "above"},
        {"number and position", 4, ref("Fig1", true, false, false, true), "2.1 above"},
        {"position below in the same paragraph", 2, ref("Plain", false, false, false, true),
         "below"},
        {"number of an unnumbered paragraph", 5, ref("Plain", true), "Plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(result_of(document, c.holder, c.kind), c.result) << c.name;

    Document same = reference_document();
    Paragraph& plain = *find_paragraph_mut(same, 4);
    // The field is put in front of the bookmark start, so within one paragraph the order of the
    // inlines decides between "above" and "below".
    plain.inlines.insert(plain.inlines.begin(), field_of(ref("Plain", false, false, false, true)));
    EXPECT_EQ(evaluate(same, 4).at(0).text, "below");
}

TEST(FieldEvaluation, NumberComponents) {
    struct Case {
        std::string_view label;
        std::string_view component;
    };
    // The component is what follows the last inner dot once closing punctuation is gone: "1.2.3."
    // gives "3". Brackets around a letter are dropped, a label without an inner dot keeps its
    // words, and a label made only of dots leaves an empty text.
    const Case cases[] = {
        {"1.2.3.", "3"}, {"(a)", "a"}, {"Article 4.", "Article 4"}, {"IV)", "IV"}, {"..", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(number_component(c.label), c.component) << c.label;
}

TEST(FieldEvaluation, PageReferences) {
    Document document = reference_document();
    // The bookmark exists but its page is unknown, so there is no result. An unknown bookmark, in
    // the last check, gives the missing reference text instead.
    EXPECT_EQ(result_of(document, 4, field::PageRef{"Fig1", true}), std::nullopt);
    document.sections[0].pageNumberFormat = NumberFormat::lowerRoman;
    // Paragraph 3, which holds Fig1, is on page 4, and the section's lower roman format turns that
    // into "iv".
    EXPECT_EQ(result_of(document, 4, field::PageRef{"Fig1", false}, PageTable{{3, 4}}), "iv");
    EXPECT_EQ(result_of(document, 4, field::PageRef{"x", false}, PageTable{{3, 4}}),
              std::string(missing_reference_text));
}

TEST(FieldEvaluation, PageReferencesFollowTheSectionOfTheBookmark) {
    // Section 1 (roman) ends at paragraph 1; section 2 (letters) holds a
    // table whose cell holds a text box; the header is decimal.
    Paragraph first = paragraph(1, {mark_start(1, "first"), BookmarkEnd{1}});
    // The last paragraph of a section carries the id of that section. Section 2 runs to the end of
    // the body and needs no such mark.
    first.props.sectionEnd = 1;
    Drawing box =
        new_text_box_drawing(20, 1, 1, {paragraph(21, {mark_start(2, "boxed"), BookmarkEnd{2}})});
    Document document = numbered_document({});
    document.body.emplace_back(std::move(first));
    // The bookmark sits in paragraph 21, inside a drawing in paragraph 13, inside a table. Only
    // the table is a direct child of the body, so the section has to be found through these
    // enclosing blocks.
    document.body.emplace_back(
        table(10, {row(11, {cell(12, {paragraph(13, {drawing_inline(box)})})})}));
    document.body.emplace_back(text_paragraph(30, "field"));
    document.sections = {new_section(1, PageSetup{}), new_section(2, PageSetup{})};
    document.sections[0].pageNumberFormat = NumberFormat::lowerRoman;
    document.sections[1].pageNumberFormat = NumberFormat::lowerLetter;
    document.sections[1].headers.default_ = {
        paragraph(40, {mark_start(3, "header"), BookmarkEnd{3}})};
    // All three bookmarks are on page 3, so the texts "iii", "c" and "3" differ only by the number
    // format that was chosen.
    const PageTable pages{{1, 3}, {21, 3}, {40, 3}};
    EXPECT_EQ(result_of(document, 30, field::PageRef{"first", false}, pages), "iii");
    EXPECT_EQ(result_of(document, 30, field::PageRef{"boxed", false}, pages), "c");
    // The header belongs to section 2, yet its page is written as a decimal and not as a letter.
    EXPECT_EQ(result_of(document, 30, field::PageRef{"header", false}, pages), "3");
    EXPECT_EQ(page_number_text(document, 21, 3), "c");
    EXPECT_EQ(page_number_text(document, 40, 3), "3");
}

TEST(FieldEvaluation, NoteReferences) {
    const auto note_ref = [](std::uint32_t id, NoteKind kind) { return NoteRef{id, kind, {}}; };
    Paragraph second =
        paragraph(2, {mark_start(1, "foot2"), note_ref(7, NoteKind::foot), BookmarkEnd{1}});
    Paragraph end =
        paragraph(3, {mark_start(2, "end1"), note_ref(8, NoteKind::end), BookmarkEnd{2}});
    Paragraph none = paragraph(4, {mark_start(3, "empty"), testing::text_run("x"), BookmarkEnd{3}});
    // Note 5 is referred to twice but counts once, so note 7 is number 2 and not 3. End notes have
    // a count of their own, which makes note 8 the first, written "i".
    Document document =
        numbered_document({paragraph(1, {note_ref(5, NoteKind::foot), note_ref(5, NoteKind::foot)}),
                           second, end, none, text_paragraph(6, "holder")});
    EXPECT_EQ(result_of(document, 6, field::NoteRef{"FOOT2", false, false}), "2");
    EXPECT_EQ(result_of(document, 6, field::NoteRef{"end1", false, true}), "i");
    // This bookmark is found but spans only text, and a bookmark without a note reference is
    // treated like a missing one.
    EXPECT_EQ(result_of(document, 6, field::NoteRef{"empty", false, false}),
              std::string(missing_reference_text));
}

TEST(FieldEvaluation, StyleReferencesInTheBody) {
    Document document =
        numbered_document({styled(1, "Heading1", "First"), text_paragraph(2, "body"),
                           styled(3, "Heading1", "  Second  "), text_paragraph(4, "holder"),
                           styled(5, "Heading2", "Later")});
    struct Case {
        const char* name;
        field::StyleRef kind;
        std::optional<std::string> result;
    };
    // The holder is paragraph 4, so paragraph 3 is the nearest earlier heading, and the spaces
    // around its text are trimmed. A bare digit, also trimmed, stands for the heading style of
    // that level. The unstyled holder matches "NORMAL" itself, so its text is "holder" followed by
    // the cached "old" of the field just added. A heading that is found but has no number gives no
    // result, while a style that is not found gives the missing style text.
    const Case cases[] = {
        {"nearest earlier by name", {"heading 1", false, false}, "Second"},
        {"later when none before", {"Heading2", false, false}, "Later"},
        {"heading level number", {" 1 ", false, false}, "Second"},
        {"normal matches unstyled, itself included", {"NORMAL", false, false}, "holderold"},
        {"no such style", {"Quote", false, false}, std::string(missing_style_text)},
        {"number without label", {"heading 1", false, true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(result_of(document, 4, c.kind), c.result) << c.name;

    // No level 0 paragraph comes before this one, and the absent upper level counts as 1, so the
    // label is "1.1." and the result "1.1".
    document.body[2] = numbered(styled(3, "Heading1", "Second"), 1);
    EXPECT_EQ(result_of(document, 4, field::StyleRef{"heading 1", false, true}), "1.1");
}

TEST(FieldEvaluation, StyleReferencesInAHeader) {
    Document document = numbered_document(
        {styled(1, "Heading1", "Before"), styled(2, "Heading1", "A"), text_paragraph(3, "x"),
         styled(4, "Heading1", "B"), styled(5, "Heading1", "Next page")});
    document.sections[0].headers.default_ = BlockList{text_paragraph(50, "")};
    // Page 3 holds paragraphs 2 to 4, page 4 holds paragraph 5, and paragraph 1 has no known page.
    const PageTable pages{{2, 3}, {3, 3}, {4, 3}, {5, 4}};
    // With the last flag the header takes the final match on page 3, "B"; without it the first one
    // there, "A". When no pages are known, the first match of the section, "Before", is used.
    EXPECT_EQ(result_of(document, 50, field::StyleRef{"heading 1", true, false}, pages), "B");
    EXPECT_EQ(result_of(document, 50, field::StyleRef{"heading 1", false, false}, pages), "A");
    EXPECT_EQ(result_of(document, 50, field::StyleRef{"heading 1", false, false}), "Before");
    // The five body paragraphs count, and the header paragraph 50 does not.
    EXPECT_EQ(section_paragraphs(document, 0).size(), 5u);
    EXPECT_EQ(paragraphs_on_page(section_paragraphs(document, 0), pages, 4).size(), 1u);
}

} // namespace
} // namespace fennory::model
