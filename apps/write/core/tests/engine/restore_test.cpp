/*
 * Runs the commands that set or put back a part of a document, such as its styles, notes,
 * sections, properties, media or inline content. The tests load rich_document afresh for each case
 * or scenario, so ids such as 1, 10 and 13 refer to blocks it already has. Accepted commands go
 * through expect_undoable, whose result gives the patch and the inverse to examine. Payloads that
 * clash with the document go to expect_refused with the message they should give.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

model::Section section_with_header(std::uint32_t id, model::BlockList header) {
    // The page setup is that of a new document; the tests care only about the header blocks and
    // their ids.
    model::Section section = model::new_section(id, model::new_document().page);
    section.headers.default_ = std::move(header);
    return section;
}

TEST(Restores, EachUndoesItselfAndSetsItsPart) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        Patch parts;
    };
    model::StyleSheet sheet;
    sheet.styles.push_back(model::new_style("Only", "Only", model::StyleKind::paragraph));
    model::Numbering numbering;
    numbering.defs.push_back(model::NumberingDef{});
    model::CoreProperties properties;
    properties.title = "Title";
    model::NoteSeparators separators;
    separators.footnote = model::TextSeparator{"--"};
    const std::vector<model::Note> notes{note(7, {text_paragraph(41, "Other note")}),
                                         note(8, {text_paragraph(42, "")})};
    const std::vector<model::Section> sections{
        section_with_header(1, {text_paragraph(51, "New header")})};
    const Case cases[] = {
        {"styles", RestoreStyles{.styles = sheet}, Patch{.styles = sheet}},
        {"numbering", RestoreNumbering{.numbering = numbering}, Patch{.numbering = numbering}},
        {"notes", RestoreNotes{.notes = notes}, Patch{.notes = notes}},
        {"properties", RestoreProperties{.properties = properties},
         Patch{.properties = properties}},
        {"settings",
         SetSettings{.settings = {.autoHyphenation = true,
                                  .hyphenationZone = 360,
                                  .endnotesAtSectionEnd = false}},
         Patch{.settings = model::DocumentSettings{.autoHyphenation = true,
                                                   .hyphenationZone = 360,
                                                   .endnotesAtSectionEnd = false}}},
        {"separators", SetNoteSeparators{.separators = separators},
         Patch{.separators = separators}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        // The whole patch is compared, so a command that also sent blocks or another part would
        // fail here.
        EXPECT_EQ(applied->patch, c.parts);
        // The inverse must be the same kind of command: setting a part is undone by setting it to
        // what it was.
        EXPECT_EQ(applied->inverse.index(), c.command.index());
    }
}

TEST(Restores, SectionsRestoreWithTheirPage) {
    DocState state = load(rich_document());
    model::PageSetup page = state.document.page;
    page.width = 20000;
    const auto applied = expect_undoable(
        state, RestoreSections{.sections = {section_with_header(1, {text_paragraph(51, "New")})},
                               .page = page});
    // Sections and page travel in one command, and the patch must report both.
    ASSERT_TRUE(applied);
    EXPECT_TRUE(applied->patch.sections);
    EXPECT_TRUE(applied->patch.page);
    EXPECT_EQ(state.document.page.width, 20000);
    // The header text kept on the page follows the restored header paragraph, though the page
    // passed in was copied from the old document with only its width changed.
    EXPECT_EQ(state.document.page.headerText, "New");
}

TEST(Restores, PropertiesPatchAndParagraphProps) {
    DocState state = load(rich_document());
    model::CoreProperties patch;
    patch.author = "Ada";
    ASSERT_TRUE(expect_undoable(state, SetProperties{.patch = patch}));
    EXPECT_EQ(state.document.properties.author, "Ada");

    model::ParagraphProperties a;
    a.alignment = model::ParagraphAlignment::center;
    model::ParagraphProperties b;
    b.alignment = model::ParagraphAlignment::right;
    // Paragraph 1 is listed twice on purpose. Items are applied in order, so it becomes a and then
    // b, and b stands.
    const auto applied =
        expect_undoable(state, RestoreParagraphProps{.items = {{1, a}, {1, b}, {13, a}}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(std::get<model::Paragraph>(state.document.body[0]).props, b);
    // The inverse lists the old values in reverse: 13 first, then 1 back to a, then 1 back to its
    // original, empty properties. In the forward order, undo would leave paragraph 1 at a.
    const auto& items = std::get<RestoreParagraphProps>(applied->inverse).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], (std::pair<std::uint64_t, model::ParagraphProperties>{1, a}));
    EXPECT_EQ(items[2].second, model::ParagraphProperties{});

    model::TableProperties fixed;
    fixed.layout = model::TableLayout::fixed;
    const auto table = expect_undoable(state, RestoreTableProps{.table = 10, .props = fixed});
    ASSERT_TRUE(table);
    // Only the table is named in the patch, not the rows, cells or paragraphs inside it.
    EXPECT_EQ(sent_ids(table->patch), (std::vector<std::uint64_t>{10}));
}

TEST(Restores, MediaComesBackUnderItsId) {
    DocState state = load(rich_document());
    auto id = core::media_insert(state.document.media, "image/png", {1, 2, 3});
    ASSERT_TRUE(id);
    const auto removed = expect_undoable(state, RemoveMedia{.id = *id});
    ASSERT_TRUE(removed);
    // The inverse carries the content itself, with the bytes 1, 2, 3 written in Base64 as AQID,
    // along with the old id, so that references to the picture would fit again after undo.
    EXPECT_EQ(removed->inverse, WriteCommand(RestoreMedia{
                                    .id = *id, .contentType = "image/png", .bytesBase64 = "AQID"}));
    // expect_undoable leaves the command applied after its undo and redo, so the media is gone at
    // this point.
    EXPECT_EQ(core::media_get(state.document.media, *id), nullptr);
}

TEST(Restores, PayloadsMayNotReuseIdsOrLackMedia) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Ids are unique across the body, notes, headers and text boxes together. An id the document
    // already uses and an id repeated within the payload give different messages, and a picture
    // must name media the document holds. The last case replaces the empty range 0 to 0, so the
    // block with id 13 stays in the document and clashes.
    const Case cases[] = {
        {"a note block id of the body", RestoreNotes{.notes = {note(7, {text_paragraph(1, "")})}},
         "invalid command: id 1 is already in use"},
        {"an id twice in the notes",
         RestoreNotes{
             .notes = {note(7, {text_paragraph(90, "")}), note(8, {text_paragraph(90, "")})}},
         "invalid command: node id 90 is used twice"},
        {"a header id of the body",
         RestoreSections{.sections = {section_with_header(1, {text_paragraph(13, "")})},
                         .page = {}},
         "invalid command: id 13 is already in use"},
        {"a note picture without media",
         RestoreNotes{.notes = {note(7, {paragraph(90, {model::InlineImage{.media = 5}})})}},
         "unknown media 5"},
        {"a restored drawing reusing a body id",
         RestoreInlines{
             .block = 1, .from = 0, .to = 0, .inlines = {text_box(13, {text_paragraph(95, "")})}},
         "invalid command: id 13 is already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(rich_document());
        expect_refused(state, c.command, c.text);
    }
}

TEST(Restores, ADrawingPutBackOverItselfIsAccepted) {
    DocState state = load(rich_document());
    // The last inline of the paragraph is the drawing, which takes a single place, from 8 to 9.
    const model::Inline drawing = std::get<model::Paragraph>(state.document.body[2]).inlines.back();
    // The ids of the drawing are in use, but only inside the range being replaced, so they are
    // free again for what is put there. A check against the document before the removal would
    // refuse this.
    ASSERT_TRUE(expect_undoable(
        state, RestoreInlines{.block = 2, .from = 8, .to = 9, .inlines = {drawing}}));
    // The drawing put back can be deleted like the first one, which shows that it still takes that
    // same place.
    ASSERT_TRUE(expect_undoable(state, DeleteText{.block = 2, .from = 8, .to = 9}));
}

} // namespace
} // namespace fennory::write
