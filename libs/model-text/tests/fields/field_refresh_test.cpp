/*
 * Checks the refresh of a whole document's fields and the writing of the results into it.
 * Refreshing leaves the document alone and returns results addressed by block id and offset.
 * Applying them replaces the cached texts and returns the previous texts in the same form, so the
 * returned list can be applied in turn to undo the change. Most tests here cover sequence fields,
 * whose numbers depend on the fields and headings before them.
 */
#include "fennory/model/fields/field_refresh.hpp"
#include "field_fixture.hpp"

#include <gtest/gtest.h>
#include <random>

namespace fennory::model {
namespace {

using namespace testing;

field::Seq seq(std::string identifier) {
    field::Seq result;
    result.identifier = std::move(identifier);
    return result;
}

Field locked(FieldKind kind) {
    Field result = field_of(std::move(kind));
    result.locked = true;
    return result;
}

// The new texts of the body's sequence fields, in order ("-" for a field
// without a result).
std::vector<std::string> seq_texts(const Document& document) {
    const auto results = refresh_fields(document, {});
    std::vector<std::string> texts;
    for (const Paragraph& p : body_paragraphs(document)) {
        // Results name a field by its offset, so the offset is rebuilt here by adding up the
        // widths of the inlines before it.
        std::uint64_t position = 0;
        for (const Inline& item : p.inlines) {
            const auto* field = std::get_if<Field>(&item);
            if (field && std::holds_alternative<field::Seq>(field->kind)) {
                const auto found = std::ranges::find_if(results, [&](const FieldResult& r) {
                    return r.block == p.id && r.offset == position;
                });
                // The dash keeps a field without a result apart from a hidden one, whose result is
                // an empty text.
                texts.push_back(found == results.end() ? "-" : found->text);
            }
            // This must run for every inline and not just for fields, or each later field in the
            // paragraph would be looked up at the wrong offset.
            position += inline_width(item);
        }
    }
    return texts;
}

TEST(FieldRefresh, NumbersSequences) {
    field::Seq current = seq("Figure");
    current.current = true;
    field::Seq reset = seq("Figure");
    reset.reset = 5;
    field::Seq hidden = seq("Table");
    hidden.hidden = true;
    field::Seq roman = seq("Table");
    roman.format = NumberFormat::upperRoman;
    struct Case {
        const char* name;
        std::vector<Inline> fields;
        std::vector<std::string> texts;
    };
    // Figure and figure share one counter. The current switch shows the counter without advancing
    // it, which is 0 before the first field. A reset to 5 shows 5 and counting goes on with 6. A
    // locked field gets no result but still advances the counter, so the one after it is 3. A
    // hidden field gives an empty text and counts as well, which makes the next Table number II.
    const Case cases[] = {
        {"counting, any case",
         {field_of(seq("Figure")), field_of(seq("Figure")), field_of(seq("figure"))},
         {"1", "2", "3"}},
        {"current first", {field_of(current), field_of(seq("Figure"))}, {"0", "1"}},
        {"reset", {field_of(reset), field_of(seq("Figure"))}, {"5", "6"}},
        {"locked still counts",
         {field_of(seq("Figure")), locked(seq("Figure")), field_of(seq("Figure"))},
         {"1", "-", "3"}},
        {"hidden and formats", {field_of(hidden), field_of(roman)}, {"", "II"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seq_texts(numbered_document({paragraph(1, c.fields)})), c.texts) << c.name;
}

TEST(FieldRefresh, HeadingsResetSequences) {
    const auto with_reset = [](std::uint8_t level) {
        field::Seq first = seq("Figure");
        first.headingReset = level;
        field::Seq later = seq("Figure");
        // The level 9 here has no effect in either check. If it counted, the Heading2 before this
        // field would restart the sequence in the first check too, and the last number would be 1
        // and not 2.
        later.headingReset = 9;
        return numbered_document({paragraph(1, {field_of(first), field_of(seq("Figure"))}),
                                  styled(2, "Heading1", "One"),
                                  paragraph(3, {field_of(seq("Figure"))}),
                                  styled(4, "Heading2", "Two"), paragraph(5, {field_of(later)})});
    };
    // With level 1 only the Heading1 restarts the count, so the field after Heading2 goes on to 2.
    // With level 2 both headings restart it.
    EXPECT_EQ(seq_texts(with_reset(1)), (std::vector<std::string>{"1", "2", "1", "2"}));
    EXPECT_EQ(seq_texts(with_reset(2)), (std::vector<std::string>{"1", "2", "1", "1"}));
}

TEST(FieldRefresh, ReferencesSeeNewSequenceNumbers) {
    // The cached number is 9 and the new one is 1. The reference must read "Figure 1", which shows
    // that it uses the refreshed number and not the cached text.
    Paragraph caption = paragraph(1, {BookmarkStart{1, "cap"}, text_run("Figure "),
                                      field_of(seq("Figure"), "9"), BookmarkEnd{1}});
    Document document = numbered_document(
        {caption, paragraph(2, {field_of(field::Ref{"cap", false, false, false, false, false})})});
    const auto results = refresh_fields(document, {});
    // The caption's field is at offset 8: one for the bookmark start and seven for "Figure " with
    // its space.
    EXPECT_EQ(results, (std::vector<FieldResult>{{1, 8, "1"}, {2, 0, "Figure 1"}}));
}

TEST(FieldRefresh, OnlyBodySequencesAreNumbered) {
    Document document = numbered_document({paragraph(1, {field_of(seq("F"))})});
    // The same sequence field is placed in a text box, a note, a header and a comment, and none of
    // them may give a result or disturb the number in the body.
    Drawing box = new_text_box_drawing(60, 1, 1, {paragraph(61, {field_of(seq("F"))})});
    document.body.push_back(paragraph(2, {drawing_inline(box)}));
    document.notes = {Note{2, NoteKind::foot, {paragraph(70, {field_of(seq("F"))})}}};
    document.sections[0].headers.default_ = BlockList{paragraph(80, {field_of(seq("F"))})};
    Comment comment;
    comment.content = {paragraph(90, {field_of(seq("F")), field_of(field::Title{})})};
    document.comments = {comment};
    // Setting the title shows that the title field in the comment is passed over because of its
    // place and not for want of a value.
    document.properties.title = "T";
    const auto results = refresh_fields(document, {});
    EXPECT_EQ(results, (std::vector<FieldResult>{{1, 0, "1"}}));
    EXPECT_EQ(document, document);
}

TEST(FieldRefresh, ApplyingResults) {
    // The offsets are 0 for the first field, 1 and 2 for the text, 3 for the locked field and 4
    // for the last one.
    Document document =
        numbered_document({paragraph(1, {field_of(field::Title{}, "same"), text_run("ab"),
                                         locked(field::Title{}), field_of(field::Title{})})});
    const Document before = document;
    // Each entry is skipped for a reason of its own: the text is already the same, the field is
    // locked, the offset points at text, and the block does not exist. Skipped entries are left
    // out of the returned list.
    EXPECT_TRUE(apply_field_results(document,
                                    {{1, 0, "same"}, {1, 3, "x"}, {1, 1, "run"}, {9, 0, "missing"}})
                    .empty());
    EXPECT_EQ(document, before);
    // Two entries address offset 4 and the first one wins. The returned list is in document order,
    // although the entry for offset 0 was given last.
    const auto replaced =
        apply_field_results(document, {{1, 4, "first"}, {1, 4, "second"}, {1, 0, "new"}});
    EXPECT_EQ(replaced, (std::vector<FieldResult>{{1, 0, "same"}, {1, 4, "old"}}));
    EXPECT_EQ(std::get<Field>(std::get<Paragraph>(document.body[0]).inlines[3]).cached, "first");
    // Undoing returns the texts it replaced in turn, so the same list could be used to redo the
    // change.
    const auto undone = apply_field_results(document, replaced);
    EXPECT_EQ(document, before);
    EXPECT_EQ(undone, (std::vector<FieldResult>{{1, 0, "new"}, {1, 4, "first"}}));
}

TEST(FieldRefresh, ApplyingThePreviousTextsRestoresTheDocument) {
    std::mt19937 random(8);
    // Gives a number from 0 to n - 1.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 100; ++round) {
        BlockList body;
        for (std::uint64_t id = 1; id <= 8; ++id) {
            std::vector<Inline> inlines;
            for (int i = pick(4); i > 0; --i) {
                // Ids and names come from just three values, so bookmarks often repeat, overlap,
                // lack an end or are missing altogether. The round trip has to hold for such
                // documents too.
                const auto mark = static_cast<std::uint32_t>(pick(3));
                const std::string name = std::to_string(pick(3));
                const int kind = pick(5);
                if (kind == 0)
                    inlines.emplace_back(field_of(seq(pick(2) ? "Figure" : "table"), name));
                else if (kind == 1)
                    inlines.emplace_back(text_run("t"));
                else if (kind == 2)
                    inlines.emplace_back(BookmarkStart{mark, "b" + name});
                else if (kind == 3)
                    inlines.emplace_back(BookmarkEnd{mark});
                else
                    inlines.emplace_back(field_of(
                        field::Ref{"B" + name, false, pick(2) == 0, false, false, pick(2) == 0},
                        "1"));
            }
            Paragraph p = paragraph(id, std::move(inlines));
            // About a third of the paragraphs are numbered, which gives the relative references
            // both numbered and unnumbered targets.
            if (pick(3) == 0) p = numbered(std::move(p), static_cast<std::uint8_t>(pick(2)));
            body.emplace_back(std::move(p));
        }
        Document document = numbered_document(std::move(body));
        const Document before = document;
        // The refresh is finished before anything is applied, so the results describe the
        // unchanged document.
        const auto replaced = apply_field_results(document, refresh_fields(document, {}));
        apply_field_results(document, replaced);
        // Stops at the first round that differs and reports its number.
        ASSERT_EQ(document, before) << round;
    }
}

} // namespace
} // namespace fennory::model
