/*
 * Checks how paragraphs are split and joined: which half gets the style, marks, properties and
 * section break, and what the patch and inverse hold. The tests load a document, run the command
 * through expect_undoable and then read the body by position, where a split puts the second half
 * right after the first. A join takes the id of the later paragraph, so the tests that undo a
 * split by joining first read the new id from the body or from the patch's idMap.
 */
#include "fennory/write/engine.hpp"
#include "primitives/text_primitives.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;
using model::Paragraph;

// The block at `index` must exist and be a paragraph: std::get throws on a table, while the index
// itself is not checked. The reference points into the state, so take what is needed from it
// before the next command changes the body.
const Paragraph& body_paragraph(const DocState& state, std::size_t index) {
    return std::get<Paragraph>(state.document.body[index]);
}

// The id doubles as the style's name. Without `next`, a split keeps the style for the second half.
model::Style paragraph_style(std::string id, std::optional<std::string> next) {
    model::Style style = model::new_style(id, id, model::StyleKind::paragraph);
    style.next = std::move(next);
    return style;
}

// A document whose paragraph 1 "Title" is in `style`, with a sheet that
// knows "Head" (next "Body"), "Body", "Self" (next itself), "Lost" (next a
// missing style) and "ToNormal" (next the default paragraph style).
DocState styled_document(std::optional<std::string> style) {
    model::Document document =
        document_with({text_paragraph(1, "Title"), text_paragraph(2, "after")});
    std::get<Paragraph>(document.body[0]).props.style = std::move(style);
    // The id is copied out as a string because the lookup gives a pointer to a style, and the
    // push_backs below may move the styles.
    const std::string normal =
        model::default_style_of_kind(document.styles, model::StyleKind::paragraph)->id;
    document.styles.styles.push_back(paragraph_style("Head", "Body"));
    document.styles.styles.push_back(paragraph_style("Body", std::nullopt));
    document.styles.styles.push_back(paragraph_style("Self", "Self"));
    document.styles.styles.push_back(paragraph_style("Lost", "Missing"));
    document.styles.styles.push_back(paragraph_style("ToNormal", normal));
    // Makes the first id handed out predictable: a split with a placeholder id must give block 10.
    document.nextBlockId = 10;
    return load(std::move(document));
}

// The first half keeps its style in every case; only the second half's style is chosen through
// `next`.
TEST(SplitParagraph, TheSecondHalfTakesTheNextStyle) {
    struct Case {
        std::string_view name;
        std::optional<std::string> style;
        std::uint32_t offset;
        std::optional<std::string> first_style;
        std::optional<std::string> second_style;
        std::vector<Inline> first;
        std::vector<Inline> second;
    };
    // "Head" leads to "Body" both at the end and at offset 0, where the first half stays behind
    // empty. A `next` that is not in the sheet, as with "Lost", falls back to the paragraph's own
    // style. The default paragraph style is stored as no style at all, hence the nullopt for
    // "ToNormal".
    const Case cases[] = {
        {"a heading split at its end", "Head", 5, "Head", "Body", {run("Title")}, {}},
        {"split at the start moves everything", "Head", 0, "Head", "Body", {}, {run("Title")}},
        {"inside a run cuts it", "Body", 2, "Body", "Body", {run("Ti")}, {run("tle")}},
        {"next names the style itself", "Self", 5, "Self", "Self", {run("Title")}, {}},
        {"next names a missing style", "Lost", 5, "Lost", "Lost", {run("Title")}, {}},
        {"next names the default paragraph style",
         "ToNormal",
         5,
         "ToNormal",
         std::nullopt,
         {run("Title")},
         {}},
        {"an unknown style is copied", "Gone", 5, "Gone", "Gone", {run("Title")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = styled_document(c.style);
        const auto applied =
            expect_undoable(state, SplitParagraph{.block = 1, .offset = c.offset, .newId = -1});
        ASSERT_TRUE(applied);
        ASSERT_EQ(state.document.body.size(), 3u);
        EXPECT_EQ(body_paragraph(state, 0).props.style, c.first_style);
        EXPECT_EQ(body_paragraph(state, 0).inlines, c.first);
        EXPECT_EQ(body_paragraph(state, 1).props.style, c.second_style);
        EXPECT_EQ(body_paragraph(state, 1).inlines, c.second);
        // The patch tells the caller which real id replaced its placeholder: -1 became 10.
        EXPECT_EQ(applied->patch.idMap,
                  (std::vector<std::pair<std::int64_t, std::uint64_t>>{{-1, 10}}));
        EXPECT_EQ(body_paragraph(state, 1).id, 10u);
    }
}

TEST(SplitParagraph, WithoutAStyleUsesTheDefaultStylesNext) {
    DocState state = styled_document(std::nullopt);
    // The default style is found by flag and kind, not by name, and is changed in the loaded
    // state. Paragraph 1 names no style, so this is the style whose `next` must be followed.
    for (auto& style : state.document.styles.styles)
        if (style.isDefault && style.kind == model::StyleKind::paragraph) style.next = "Body";
    ASSERT_TRUE(expect_undoable(state, SplitParagraph{.block = 1, .offset = 5, .newId = 77}));
    EXPECT_EQ(body_paragraph(state, 0).props.style, std::nullopt);
    EXPECT_EQ(body_paragraph(state, 1).props.style, "Body");
    // A positive newId that is free is used as given, with no new number handed out.
    EXPECT_EQ(body_paragraph(state, 1).id, 77u);
}

TEST(SplitParagraph, KeepsMarksAndPropertiesOnTheRightSide) {
    // Marks take up no offset, so 2 is both the end of "ab" and the place of the bookmark's start.
    // The start has to go with "cd", or the bookmark would begin in the first paragraph and end in
    // the second.
    model::Paragraph numbered =
        paragraph(1, {run("ab"), model::BookmarkStart{.id = 1, .name = "here"}, run("cd"),
                      model::BookmarkEnd{.id = 1}});
    numbered.props.numbering = model::NumberingRef{.numId = 1, .level = 0};
    DocState state = load(document_with({numbered, text_paragraph(2, "x")}));
    ASSERT_TRUE(expect_undoable(state, SplitParagraph{.block = 1, .offset = 2, .newId = -5}));
    EXPECT_EQ(body_paragraph(state, 0).inlines, (std::vector<Inline>{run("ab")}));
    EXPECT_TRUE(
        std::holds_alternative<model::BookmarkStart>(body_paragraph(state, 1).inlines.front()));
    // Unlike the style, numbering is simply copied, so the second half stays in the same list.
    EXPECT_EQ(body_paragraph(state, 1).props.numbering, numbered.props.numbering);
}

TEST(SplitAndJoin, TheSectionBreakSurvivesSplitThenJoin) {
    DocState state = load(document_with({text_paragraph(1, "first"), text_paragraph(2, "second")}));
    // A copy, not a reference, because the insertion at the front of the same vector moves its
    // elements.
    const model::Section last = state.document.sections.back();
    // The new section goes first and paragraph 1 ends it, which leaves the old section as the last
    // one for paragraph 2. Both the section and the paragraph's mark are set before
    // normalize_sections runs, and the count of 2 confirms that the pair was kept.
    state.document.sections.insert(state.document.sections.begin(),
                                   model::new_section(last.id + 1, last.page));
    std::get<Paragraph>(state.document.body[0]).props.sectionEnd = last.id + 1;
    model::normalize_sections(state.document);
    const std::size_t sections = state.document.sections.size();
    ASSERT_EQ(sections, 2u);
    const auto split = expect_undoable(state, SplitParagraph{.block = 1, .offset = 3, .newId = -1});
    ASSERT_TRUE(split);
    const std::uint64_t second = body_paragraph(state, 1).id;
    // The break must move to the second half: if it stayed on the first, "st" would fall into the
    // next section.
    EXPECT_FALSE(body_paragraph(state, 0).props.sectionEnd);
    EXPECT_TRUE(body_paragraph(state, 1).props.sectionEnd);
    ASSERT_TRUE(expect_undoable(state, JoinWithPrevious{.block = second}));
    // The joined paragraph takes the break back from the paragraph that disappears, although other
    // properties come from the previous one; losing it would merge the two sections.
    EXPECT_TRUE(body_paragraph(state, 0).props.sectionEnd);
    EXPECT_EQ(state.document.sections.size(), sections);
    EXPECT_EQ(paragraph_text(body_paragraph(state, 0)), "first");
}

TEST(JoinWithPrevious, KeepsThePreviousParagraphsProperties) {
    model::Paragraph first = text_paragraph(1, "one ");
    first.props.alignment = model::ParagraphAlignment::center;
    model::Paragraph second = paragraph(2, {run("two", bold())});
    // This numbering has to vanish in the join, while the centred alignment of the first paragraph
    // stays.
    second.props.numbering = model::NumberingRef{.numId = 1, .level = 0};
    DocState state = load(document_with({first, second}));
    const auto applied = expect_undoable(state, JoinWithPrevious{.block = 2});
    ASSERT_TRUE(applied);
    ASSERT_EQ(state.document.body.size(), 1u);
    EXPECT_EQ(body_paragraph(state, 0).props, first.props);
    // The runs are not merged, since "two" is bold and "one " is not: formatting of runs survives
    // the join even though the second paragraph's properties do not.
    EXPECT_EQ(body_paragraph(state, 0).inlines,
              (std::vector<Inline>{run("one "), run("two", bold())}));
    // Undoing replaces the one joined block with both paragraphs under their old ids 1 and 2, so
    // later commands can still refer to block 2.
    EXPECT_EQ(
        applied->inverse,
        WriteCommand(ReplaceBlocks{
            .ids = {1},
            .blocks = {NewParagraph{.id = 1, .props = first.props, .inlines = first.inlines},
                       NewParagraph{.id = 2, .props = second.props, .inlines = second.inlines}},
        }));
}

// Splits and joins in every place a paragraph can stand in the rich document.
TEST(SplitAndJoin, WorkInCellsTextBoxesNotesAndHeaders) {
    // `notes` and `sections` say whether the patch must carry that part. An edit in a note sends
    // the notes, one in a header sends the sections, and cells and text boxes of the body send
    // neither.
    struct Case {
        std::string_view name;
        std::uint64_t block;
        bool notes;
        bool sections;
    };
    const Case cases[] = {
        {"a cell", 13, false, false},
        {"a text box", 21, false, false},
        {"a note", 40, true, false},
        {"a header", 50, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        const model::Document before = state.document;
        const auto split =
            expect_undoable(state, SplitParagraph{.block = c.block, .offset = 2, .newId = -1});
        ASSERT_TRUE(split);
        EXPECT_EQ(split->patch.notes.has_value(), c.notes);
        EXPECT_EQ(split->patch.sections.has_value(), c.sections);
        // The id given to the second half, needed because the command only knew it as -1.
        const std::uint64_t second = split->patch.idMap.at(0).second;
        const auto join = expect_undoable(state, JoinWithPrevious{.block = second});
        ASSERT_TRUE(join);
        EXPECT_TRUE(same_content(state.document, before));
    }
}

TEST(SplitAndJoin, RefusalsChangeNothing) {
    model::Document document = rich_document();
    // The table goes in front of header paragraph 50, so a join there meets a table, and its cell
    // provides block 63.
    document.sections.back().headers.default_->insert(
        document.sections.back().headers.default_->begin(),
        table(60, {row(61, {cell(62, {text_paragraph(63, "in header table")})})}));
    // The footer's only paragraph is the first of its container, so there is nothing to join it
    // to.
    document.sections.back().footers.default_ = model::BlockList{text_paragraph(70, "Footer")};
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // A join does not leave its container: block 13 is refused although other text precedes its
    // table. Nor does it reach into a table: block 2 comes after table 10 and is not joined to the
    // last cell. Block 63 exists in the header's table but is reported as unknown.
    const Case cases[] = {
        {"an unknown block", SplitParagraph{.block = 999, .offset = 0, .newId = -1},
         "unknown block 999"},
        {"a table", JoinWithPrevious{.block = 10}, "invalid command: block 10 is not a paragraph"},
        {"past the end", SplitParagraph{.block = 1, .offset = 6, .newId = -1},
         "offset 6..6 out of range 0..=5 in block 1"},
        {"an id in use", SplitParagraph{.block = 1, .offset = 0, .newId = 2},
         "invalid command: id 2 is already in use"},
        {"the first of the body", JoinWithPrevious{.block = 1},
         "invalid command: block 1 is the first of its container"},
        {"the first of a cell", JoinWithPrevious{.block = 13},
         "invalid command: block 13 is the first of its container"},
        {"after a table", JoinWithPrevious{.block = 2}, "invalid command: block 2 follows a table"},
        {"the first of a footer", JoinWithPrevious{.block = 70},
         "invalid command: block 70 is the first of its container"},
        {"after a table in a header", JoinWithPrevious{.block = 50},
         "invalid command: block 50 follows a table"},
        {"a table inside a header", SplitParagraph{.block = 63, .offset = 0, .newId = -1},
         "unknown block 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared document is copied, not moved, since the following cases need it again.
        DocState state = load(document);
        expect_refused(state, c.command, c.text);
    }
}

} // namespace
} // namespace fennory::write
