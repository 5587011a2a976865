/*
 * Drives the section commands against small documents and checks the section list, the header and
 * footer stories, the patch and the inverse. sectioned builds a one-section document; the other
 * state builders grow it through InsertSectionBreak, then set stories by hand and normalise again.
 * A section ends at the paragraph whose sectionEnd holds its id, and the last one runs to the
 * body's end, so ids are read from the built state. Accepted commands mostly go through
 * expect_undoable, which leaves the command applied, and refused ones through expect_refused with
 * the expected message.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Block;
using model::Paragraph;

// Callers pick ids apart from those in the body (50, 60, 61 and 70), so a test can tell from a
// block id alone which story it has found.
model::BlockList story(std::uint64_t id, std::string text) {
    return {text_paragraph(id, std::move(text))};
}

// Body 1 "One", 2 "Two", table 10 with paragraph 13 in its cell; one
// section with a default header (50) and a page number start of 5.
DocState sectioned() {
    model::Document document = document_with({
        text_paragraph(1, "One"),
        text_paragraph(2, "Two"),
        table(10, {row(11, {cell(12, {text_paragraph(13, "cell")})})}),
        text_paragraph(3, "Three"),
    });
    // Run before the edits below so that the section list has an entry: back() on an empty list is
    // undefined.
    model::normalize_sections(document);
    document.sections.back().headers.default_ = story(50, "Header");
    document.sections.back().pageNumberStart = 5;
    // Lies above the ids the fixtures place by hand, which go up to 70, so a block made by a
    // command cannot collide with them.
    document.nextBlockId = 100;
    // The header and number start were written directly into the section, so the document is
    // brought back in step with its sections before it is loaded.
    model::normalize_sections(document);
    return load(std::move(document));
}

// Two sections: the first (ended by paragraph 1) has default and first-page
// headers, the second only a default header.
DocState two_sections() {
    DocState state = sectioned();
    // Paragraph 1 now ends a new section that takes over header 50 and the page number start of 5.
    // The old section stays last and is left without either, which is why it gets story 61 below.
    auto applied = apply_command(
        state, InsertSectionBreak{.block = 1, .kind = model::SectionKind::continuous});
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a DocState.
    EXPECT_TRUE(applied);
    state.document.sections[0].headers.first = story(60, "First page");
    state.document.sections[1].headers.default_ = story(61, "Second");
    model::normalize_sections(state.document);
    return state;
}

TEST(SectionBreaks, SplitAndMergeSectionsAndUndo) {
    DocState state = sectioned();
    const std::uint32_t old_id = state.document.sections.front().id;
    const WriteCommand insert =
        InsertSectionBreak{.block = 2, .kind = model::SectionKind::continuous};
    expect_json_round_trip(insert);
    const auto applied = expect_undoable(state, insert);
    ASSERT_TRUE(applied);
    const auto& sections = state.document.sections;
    ASSERT_EQ(sections.size(), 2u);
    // The part before the break gets the new id and the part after it keeps the old one, so an id
    // held for the last section still finds it.
    EXPECT_NE(sections[0].id, old_id);
    EXPECT_EQ(std::get<Paragraph>(state.document.body[1]).props.sectionEnd, sections[0].id);
    EXPECT_TRUE(sections[0].headers.default_);
    EXPECT_EQ(sections[0].pageNumberStart, 5u);
    // The command's kind says how the section after the break starts, so it lands on sections[1],
    // while the part before the break keeps its nextPage.
    EXPECT_EQ(sections[0].kind, model::SectionKind::nextPage);
    EXPECT_EQ(sections[1].id, old_id);
    EXPECT_EQ(sections[1].kind, model::SectionKind::continuous);
    // The header and the number start moved to the first section and were not copied, so the
    // numbering does not start again at 5 after the break.
    EXPECT_FALSE(sections[1].headers.default_);
    EXPECT_FALSE(sections[1].pageNumberStart);
    EXPECT_TRUE(applied->patch.sections);

    // A break is named by the section that ends at it. That section is merged into the one after
    // it, so the survivor is old_id.
    const WriteCommand remove = RemoveSectionBreak{.section = sections[0].id};
    expect_json_round_trip(remove);
    ASSERT_TRUE(expect_undoable(state, remove));
    ASSERT_EQ(state.document.sections.size(), 1u);
    EXPECT_EQ(state.document.sections[0].id, old_id);
    EXPECT_FALSE(std::get<Paragraph>(state.document.body[1]).props.sectionEnd);
    // The merged section had no header of its own: it takes the removed one's.
    ASSERT_TRUE(state.document.sections[0].headers.default_);
}

TEST(SectionBreaks, TheFollowingSectionKeepsItsStoriesAndGainsTheMissingOnes) {
    DocState state = two_sections();
    ASSERT_EQ(state.document.sections.size(), 2u);
    // Before the merge the first section has default story 50 and first-page story 60, the second
    // only default 61. The survivor keeps 61 over 50, and 60 fills its empty first-page slot.
    ASSERT_TRUE(
        expect_undoable(state, RemoveSectionBreak{.section = state.document.sections[0].id}));
    const model::Section& section = state.document.sections.front();
    ASSERT_TRUE(section.headers.default_ && section.headers.first);
    EXPECT_EQ(model::block_id(section.headers.default_->front()), 61u);
    EXPECT_EQ(model::block_id(section.headers.first->front()), 60u);
}

// Three sections, ended by paragraphs 1 and 2 and the body's end; the
// first has a first-page header (60) whose text holds comment 1's anchor.
DocState three_sections_with_a_header_comment() {
    DocState state = sectioned();
    // Working from front to back keeps the order simple: after block 1 the list is new, old; after
    // block 2 it is new, newer, old. So sections[0] is still the one ended by paragraph 1.
    for (const std::uint64_t block : {1, 2})
        EXPECT_TRUE(apply_command(
            state, InsertSectionBreak{.block = block, .kind = model::SectionKind::continuous}));
    // Both ends of comment 1's range sit in this header and nowhere in the body, so the comment
    // can only live as long as the first section does.
    state.document.sections[0].headers.first = model::BlockList{paragraph(
        60, {model::CommentStart{.id = 1}, run("First page"), model::CommentEnd{.id = 1}})};
    state.document.comments.push_back(
        model::Comment{.id = 1, .author = "A", .content = story(70, "On the header")});
    model::normalize_sections(state.document);
    return state;
}

TEST(SectionBreaks, ASectionDroppedByAnyCommandTakesItsHeaderCommentsAndUndoBringsThemBack) {
    struct Case {
        std::string_view name;
        WriteCommand command;
    };
    const DocState start = three_sections_with_a_header_comment();
    const std::uint32_t second = start.document.sections[1].id;
    // With this patch paragraph 1 claims to end the section that paragraph 2 ends. No paragraph
    // then ends the first section, and it drops out.
    model::ParagraphProperties ends_second;
    ends_second.sectionEnd = second;
    // Neither command names a section to remove. Joining paragraph 2 into paragraph 1 leaves one
    // paragraph where two sections ended, and the first section is the one that goes.
    const Case cases[] = {
        {"joining the paragraph that ends the next section", JoinWithPrevious{.block = 2}},
        {"giving the break another section's id",
         SetParagraphProps{.blocks = {1}, .patch = ends_second}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = start;
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        ASSERT_EQ(state.document.sections.size(), 2u);
        EXPECT_TRUE(state.document.comments.empty()) << "its anchor went with the header";
        EXPECT_TRUE(applied->patch.comments);
        // The state still has the command applied here, so running the inverse must restore the
        // header and the comment anchored in it together.
        ASSERT_TRUE(apply_command(state, applied->inverse));
        EXPECT_TRUE(same_content(state.document, start.document));
    }
}

TEST(SectionCommands, RefusalsChangeNothing) {
    // The page is 11906 wide, so 6000 + 5906 and 11906 + 0 both leave a text width of exactly
    // zero. The limit is thus tested at its edge: zero room is already refused.
    const auto margins = [](std::int32_t left, std::int32_t right) {
        return PageSetupPatch{.margins = MarginsPatch{.right = right, .left = left}};
    };
    // Each layout starts from a valid one and breaks a single rule: 0 and 46 lie just outside 1 to
    // 45, and the last has three columns but two widths.
    model::Columns none = model::columns_from_count(1);
    none.count = 0;
    model::Columns too_many = model::columns_from_count(1);
    too_many.count = 46;
    model::Columns unequal = model::columns_from_count(3);
    unequal.equal = false;
    unequal.widths = {{.width = 1000, .space = 100}, {.width = 1000, .space = 100}};
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // These cases rely on what two_sections holds: paragraph 1 already ends a section, 10 is a
    // table, 13 lies in a cell and 50 in a header. A cell paragraph is found and turned down for
    // its place, while a header paragraph is reported as unknown, because breaks belong to the
    // body.
    const Case cases[] = {
        {"a break in a table cell", InsertSectionBreak{.block = 13},
         "invalid command: a section break must be in a top-level paragraph"},
        {"a break in a header", InsertSectionBreak{.block = 50}, "unknown block 50"},
        {"a break on a table", InsertSectionBreak{.block = 10},
         "invalid command: block 10 is not a paragraph"},
        {"a break where one is", InsertSectionBreak{.block = 1},
         "invalid command: block 1 already ends a section"},
        {"the last section's break", RemoveSectionBreak{.section = 0}, ""},
        {"an unknown section's break", RemoveSectionBreak{.section = 99},
         "invalid command: unknown section 99"},
        {"margins filling the page", SetPage{.patch = margins(6000, 5906)},
         "invalid command: page setup leaves no room for text"},
        {"a carriage return in the header", SetPage{.patch = {.headerText = "a\r\nb"}},
         "invalid command: header/footer text must not contain \\r"},
        {"section margins filling the page",
         SetSection{.section = 0, .patch = SectionPatch{.page = margins(11906, 0)}},
         "invalid command: page setup leaves no room for text"},
        {"no columns", SetSection{.section = 0, .patch = SectionPatch{.columns = none}},
         "invalid command: columns must be 1..=45"},
        {"46 columns", SetSection{.section = 0, .patch = SectionPatch{.columns = too_many}},
         "invalid command: columns must be 1..=45"},
        {"unequal columns short of widths",
         SetSection{.section = 0, .patch = SectionPatch{.columns = unequal}},
         "invalid command: unequal columns need one width per column"},
        {"a story of an unknown section", SetHeaderFooter{.section = 99, .footer = true},
         "invalid command: unknown section 99"},
        {"a story with a repeated temporary id",
         SetHeaderFooter{.section = 0,
                         .blocks =
                             std::vector<NewBlock>{NewParagraph{.id = -1}, NewParagraph{.id = -1}}},
         "invalid command: temporary id -1 used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = two_sections();
        // Section ids are only known once the fixture is built.
        WriteCommand command = c.command;
        std::string text(c.text);
        // Zero in a case stands for the last section, whose id is filled in here together with the
        // message to expect. The case with section 99 does not match and stays unknown.
        if (auto* remove = std::get_if<RemoveSectionBreak>(&command);
            remove && remove->section == 0) {
            remove->section = state.document.sections.back().id;
            text = "invalid command: the last section has no break";
        }
        // The same rule for the other two commands: zero becomes the last section's id, so those
        // cases fail for their patch or blocks and not for an unknown section.
        if (auto* set = std::get_if<SetSection>(&command); set && set->section == 0)
            set->section = state.document.sections.back().id;
        if (auto* set = std::get_if<SetHeaderFooter>(&command); set && set->section == 0)
            set->section = state.document.sections.back().id;
        expect_refused(state, command, text);
    }
}

TEST(SectionCommands, BreakOverAStaleSectionEnd) {
    DocState state = sectioned();
    // 77 is the id of no section in the list, so the paragraph does not really end one. The insert
    // must overwrite the mark and not refuse with "already ends a section".
    std::get<Paragraph>(state.document.body[0]).props.sectionEnd = 77;
    ASSERT_TRUE(expect_undoable(
        state, InsertSectionBreak{.block = 1, .kind = model::SectionKind::oddPage}));
    EXPECT_EQ(std::get<Paragraph>(state.document.body[0]).props.sectionEnd,
              state.document.sections[0].id);
}

// Block commands and Enter or Backspace beside a section end: those that
// take out, copy in or move a paragraph ending a section renumber the
// sections; the others leave them as they were.
TEST(SectionCommands, BlockEditsFollowTheSectionEnds) {
    // sections is the count after the command, and patched tells whether the patch must carry the
    // section list.
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::size_t sections;
        bool patched;
    };
    const DocState start = two_sections();
    const std::uint32_t first = start.document.sections[0].id;
    // Makes a paragraph that claims to end the first section, as a pasted copy of paragraph 1
    // would.
    const auto ending = [&](std::int64_t id) {
        NewParagraph made{.id = id, .props = {}, .inlines = {}};
        made.props.sectionEnd = first;
        return made;
    };
    // Only losing the sole end of the first section merges the two. A second claim on the same
    // section after block 3 must not add a third, and splitting or joining at paragraph 1 leaves
    // one paragraph that still ends it.
    const Case cases[] = {
        {"the section end deleted", DeleteBlocks{.ids = {1}}, 1, true},
        {"the section end replaced by a plain paragraph",
         ReplaceBlocks{.ids = {1}, .blocks = {NewParagraph{.id = -1}}}, 1, true},
        {"a plain paragraph deleted", DeleteBlocks{.ids = {3}}, 2, false},
        {"a plain paragraph put in", InsertBlocks{.after = 3, .blocks = {NewParagraph{.id = -1}}},
         2, false},
        {"a second end of the first section put in",
         InsertBlocks{.after = 3, .blocks = {ending(-1)}}, 2, false},
        {"Enter in the section end", SplitParagraph{.block = 1, .offset = 1, .newId = -1}, 2,
         false},
        {"Backspace after the section end", JoinWithPrevious{.block = 2}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = start;
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(state.document.sections.size(), c.sections);
        // Compares both ways, so a patch that carries sections without need fails as well as one
        // that leaves them out.
        EXPECT_EQ(applied->patch.sections.has_value(), c.patched);
    }
}

TEST(SetPage, PatchesThePageAndTheDocumentHeader) {
    struct Case {
        std::string_view name;
        PageSetupPatch patch;
        std::int32_t width;
        std::int32_t height;
        std::optional<std::string> header;
    };
    // The turn is made before the sizes are set. Landscape turns 11906 x 16838 into 16838 x 11906,
    // and width 15000 then gives 15000 x 11906; the other way round it would end as 16838 x 15000.
    // A missing header value means both the text and the story must be gone.
    const Case cases[] = {
        {"landscape swaps the sides",
         {.orientation = model::Orientation::landscape},
         16838,
         11906,
         "Header"},
        {"the same orientation swaps nothing",
         {.orientation = model::Orientation::portrait},
         11906,
         16838,
         "Header"},
        {"a width after the turn",
         {.orientation = model::Orientation::landscape, .width = 15000},
         15000,
         11906,
         "Header"},
        {"an empty header removes it", {.headerText = ""}, 11906, 16838, std::nullopt},
        {"a new header text", {.headerText = "Top\nline"}, 11906, 16838, "Top\nline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = sectioned();
        const WriteCommand command = SetPage{.patch = c.patch};
        expect_json_round_trip(command);
        const auto applied = expect_undoable(state, command);
        ASSERT_TRUE(applied);
        EXPECT_EQ(state.document.page.width, c.width);
        EXPECT_EQ(state.document.page.height, c.height);
        // The document's page mirrors the last section's, so the two must not drift apart after
        // SetPage.
        EXPECT_EQ(state.document.sections.back().page.width, c.width);
        EXPECT_EQ(state.document.page.headerText, c.header);
        EXPECT_EQ(state.document.sections.back().headers.default_.has_value(),
                  c.header.has_value());
        EXPECT_TRUE(applied->patch.page && applied->patch.sections);
        // One SetPage can change the page, the sections and a header story, so undo puts the
        // sections back as a whole.
        EXPECT_TRUE(std::holds_alternative<RestoreSections>(applied->inverse));
    }
}

TEST(SetSection, PatchesOneSection) {
    DocState state = two_sections();
    const std::uint32_t first = state.document.sections[0].id;
    const std::uint32_t last = state.document.sections[1].id;

    const auto on_last = expect_undoable(
        state,
        SetSection{.section = last, .patch = SectionPatch{.kind = model::SectionKind::evenPage}});
    ASSERT_TRUE(on_last);
    // Even a change of kind sends the page when it touches the last section, since the document's
    // page follows that section.
    EXPECT_TRUE(on_last->patch.page);
    EXPECT_EQ(state.document.sections[1].kind, model::SectionKind::evenPage);

    // The first section took over the page number start of 5, so a start of 0 in this patch has
    // something to clear.
    const WriteCommand landscape =
        SetSection{.section = first,
                   .patch = SectionPatch{
                       .titlePage = true,
                       .pageNumberStart = 0,
                       .page = PageSetupPatch{.orientation = model::Orientation::landscape}}};
    expect_json_round_trip(landscape);
    const auto on_first = expect_undoable(state, landscape);
    ASSERT_TRUE(on_first);
    // Turning a section that is not the last leaves the document's page alone: the section becomes
    // 16838 wide while the document stays at 11906.
    EXPECT_FALSE(on_first->patch.page);
    EXPECT_EQ(state.document.sections[0].page.width, 16838);
    EXPECT_EQ(state.document.page.width, 11906);
    EXPECT_TRUE(state.document.sections[0].titlePage);
    EXPECT_FALSE(state.document.sections[0].pageNumberStart);

    model::Columns three = model::columns_from_count(3);
    ASSERT_TRUE(expect_undoable(
        state, SetSection{.section = first,
                          .patch = SectionPatch{
                              .columns = three,
                              .pageNumberStart = 9,
                              .footnoteNumbering = model::NoteNumbering{
                                  .format = model::NumberFormat::lowerRoman, .start = 3}}}));
    EXPECT_EQ(state.document.sections[0].columns.count, 3);
    EXPECT_EQ(state.document.sections[0].pageNumberStart, 9u);
    ASSERT_TRUE(state.document.sections[0].footnoteNumbering);
    // A default NoteNumbering clears the stored one, and the page number start of 9, which this
    // patch does not mention, has to survive.
    ASSERT_TRUE(expect_undoable(
        state, SetSection{.section = first,
                          .patch = SectionPatch{.footnoteNumbering = model::NoteNumbering{}}}));
    EXPECT_FALSE(state.document.sections[0].footnoteNumbering);
    EXPECT_EQ(state.document.sections[0].pageNumberStart, 9u);
}

TEST(SetHeaderFooter, ReplacesOrRemovesOneStory) {
    // The new blocks carry four different negative ids, because a temporary id used twice in one
    // command is refused.
    const NewTable new_table{
        .id = -1,
        .props = {},
        .rows = {NewRow{.id = -2,
                        .props = {},
                        .cells = {NewCell{.id = -3, .blocks = {NewParagraph{.id = -4}}}}}},
    };
    struct Case {
        std::string_view name;
        bool footer;
        HeaderFooterSlot slot;
        std::optional<std::vector<NewBlock>> blocks;
        std::optional<std::size_t> size;
    };
    // An empty list and no list differ: the first leaves a story with one paragraph, the second
    // removes the story. The table case expects size 2 because a paragraph is added after the
    // table. Id 50 may come back since the command replaces the very story that holds it.
    const Case cases[] = {
        {"a table gets a paragraph after it", true, HeaderFooterSlot::first,
         std::vector<NewBlock>{new_table}, 2},
        {"an empty list gives one paragraph", false, HeaderFooterSlot::even,
         std::vector<NewBlock>{}, 1},
        {"no blocks removes the story", false, HeaderFooterSlot::default_, std::nullopt,
         std::nullopt},
        {"the replaced story's ids may be kept", false, HeaderFooterSlot::default_,
         std::vector<NewBlock>{NewParagraph{.id = 50, .props = {}, .inlines = {run("again")}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = sectioned();
        const WriteCommand command = SetHeaderFooter{.section = state.document.sections[0].id,
                                                     .footer = c.footer,
                                                     .slot = c.slot,
                                                     .blocks = c.blocks};
        expect_json_round_trip(command);
        const auto applied = expect_undoable(state, command);
        ASSERT_TRUE(applied);
        const model::Section& section = state.document.sections[0];
        const model::HeaderFooterSet& set = c.footer ? section.footers : section.headers;
        // Picks the slot the command wrote to, so one set of checks serves footers and headers
        // alike.
        const auto& slot = c.slot == HeaderFooterSlot::first  ? set.first
                           : c.slot == HeaderFooterSlot::even ? set.even
                                                              : set.default_;
        ASSERT_EQ(slot.has_value(), c.size.has_value());
        if (slot) {
            EXPECT_EQ(slot->size(), *c.size);
            // A story must end in a paragraph whatever blocks were given, which is what the table
            // case depends on.
            EXPECT_TRUE(std::holds_alternative<Paragraph>(slot->back()));
        }
        EXPECT_TRUE(applied->patch.sections);
    }
}

} // namespace
} // namespace fennory::write
