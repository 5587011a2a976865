/*
 * Applies text, formatting, image and field commands to small documents built from fixtures and
 * compares the resulting inlines, error texts and inverse commands. A test loads a document into a
 * DocState, runs one or more WriteCommands through expect_undoable or expect_refused, then reads
 * the state again. The table-driven tests load a new state for each case, so no case sees the
 * edits of another. The remaining tests apply several commands to one state where the second
 * result depends on the first, as with stored media or fields that are already locked.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;
using model::Inline;

// The index is a position in the body, not a block id, and std::get throws if the block there is
// not a paragraph. The result refers into the state, so call this again after a command instead of
// keeping the reference across one.
const std::vector<Inline>& inlines_of(const DocState& state, std::size_t index) {
    return std::get<model::Paragraph>(state.document.body[index]).inlines;
}

model::Hyperlink link_to(std::string url) {
    return model::Hyperlink{
        .target = model::UrlTarget{std::move(url)}, .tooltip = std::nullopt, .field = false};
}

// Each case applies one command to a paragraph 1 of [run("plain "), run("bold", bold)]
// and compares the paragraph's inlines afterwards.
TEST(TextCommands, ChangeTheParagraphAndUndo) {
    // The same run supplies the link for the command and stands in the expected inlines, so both
    // sides compare equal only if the link arrives unchanged.
    model::Run linked = run("site");
    linked.link = link_to("https://a");
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::vector<Inline> result;
    };
    // "plain " covers offsets 0 to 5 and "bold" 6 to 9, so 6 is the border between the runs and 10
    // the end of the paragraph. An insert at 6 joins the run before it, giving "plain x", while a
    // replace of 6 to 10 starts on the bold "b" and stays bold. Bold set to false on 6 to 8 must
    // leave no property behind: an explicit false would keep "bo" apart from the plain run, and
    // the expected result is the single run "plain bo".
    const Case cases[] = {
        {"typing after bold text is bold",
         InsertText{.block = 1, .offset = 10, .text = "er"},
         {run("plain "), run("bolder", bold())}},
        {"typing with props takes them",
         InsertText{.block = 1, .offset = 0, .text = "A", .props = bold()},
         {run("A", bold()), run("plain "), run("bold", bold())}},
        {"a style the sheet lacks is dropped",
         InsertText{.block = 1,
                    .offset = 0,
                    .text = "A",
                    .props = model::RunProperties{},
                    .style = "Nope"},
         {run("Aplain "), run("bold", bold())}},
        {"a given link replaces the neighbour's",
         InsertText{.block = 1, .offset = 0, .text = "site", .link = linked.link},
         {linked, run("plain "), run("bold", bold())}},
        {"an empty text inserts nothing visible",
         InsertText{.block = 1, .offset = 3, .text = ""},
         {run("plain "), run("bold", bold())}},
        {"replacing takes the look of the first character",
         ReplaceText{.block = 1, .from = 6, .to = 10, .text = "BOLD"},
         {run("plain "), run("BOLD", bold())}},
        {"replacing an empty range inserts",
         ReplaceText{.block = 1, .from = 6, .to = 6, .text = "x"},
         {run("plain x"), run("bold", bold())}},
        {"replacing by nothing deletes",
         ReplaceText{.block = 1, .from = 0, .to = 6, .text = ""},
         {run("bold", bold())}},
        {"bold off where the style is not bold removes it",
         SetRunProps{.block = 1, .from = 6, .to = 8, .patch = model::RunProperties{.bold = false}},
         {run("plain bo"), run("ld", bold())}},
        {"formatting inside a run cuts it",
         SetRunProps{.block = 1, .from = 1, .to = 3, .patch = bold()},
         {run("p"), run("la", bold()), run("in "), run("bold", bold())}},
        {"clearing keeps the text",
         ClearFormatting{.block = 1, .from = 0, .to = 10},
         {run("plain bold")}},
        {"a field takes the props before it",
         InsertField{.block = 1, .offset = 10, .field = model::field::Page{}, .cached = "3"},
         {run("plain "), run("bold", bold()),
          model::Field{
              .kind = model::field::Page{}, .cached = "3", .props = bold(), .locked = false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = load(document_with({paragraph(1, {run("plain "), run("bold", bold())})}));
        const auto applied = expect_undoable(state, c.command);
        // A failed ASSERT leaves the whole test, so the cases after it do not run. It has to stand
        // before the use of applied->patch below.
        ASSERT_TRUE(applied);
        EXPECT_EQ(inlines_of(state, 0), c.result);
        // The patch must name paragraph 1 and nothing else. This holds for the empty insert too,
        // whose inlines stay as they were.
        EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{1}));
    }
}

TEST(TextCommands, RefusalsChangeNothing) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // The cases also pin the order of the checks. The image at offset 99 has no type and no size
    // either, yet the offset is reported; at offset 0 the same image is refused for its type, not
    // its size. Only the last image, with a good offset and type, gets as far as the size. The
    // paragraph is 10 long, so 10 is still a valid offset and 11 is the first one refused.
    const Case cases[] = {
        {"a line feed", InsertText{.block = 1, .offset = 0, .text = "a\nb"},
         "invalid command: text must not contain line feeds"},
        {"a carriage return", ReplaceText{.block = 1, .from = 0, .to = 1, .text = "\r"},
         "invalid command: text must not contain line feeds"},
        {"typing past the end", InsertText{.block = 1, .offset = 11, .text = "a"},
         "offset 11..11 out of range 0..=10 in block 1"},
        {"a table style as character style",
         ApplyCharacterStyle{.block = 1, .from = 0, .to = 1, .style = "TableGrid"},
         "unknown paragraph style \"TableGrid\""},
        {"an image past the end whatever else",
         InsertImage{.block = 1,
                     .offset = 99,
                     .contentType = "",
                     .bytesBase64 = "",
                     .width = 0,
                     .height = 0},
         "offset 99..99 out of range 0..=10 in block 1"},
        {"an image without a type",
         InsertImage{.block = 1,
                     .offset = 0,
                     .contentType = "",
                     .bytesBase64 = "",
                     .width = 0,
                     .height = 0},
         "invalid command: missing content type"},
        {"an image of negative height",
         InsertImage{.block = 1,
                     .offset = 0,
                     .contentType = "image/png",
                     .bytesBase64 = "AQID",
                     .width = 10,
                     .height = -1},
         "invalid command: image size must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is built anew so that a case which wrongly changed it could not affect the
        // next one.
        DocState state = load(document_with({paragraph(1, {run("plain "), run("bold", bold())})}));
        expect_refused(state, c.command, c.text);
    }
}

TEST(TextCommands, CharacterStylesAndLinkedStyles) {
    DocState state = load(document_with({text_paragraph(1, "text")}));
    model::Style linked = model::new_style("Linked", "Linked", model::StyleKind::linked);
    // The style goes straight into the loaded sheet and must be there before the command runs,
    // since a style the sheet lacks is refused.
    state.document.styles.styles.push_back(linked);
    ASSERT_TRUE(expect_undoable(
        state, ApplyCharacterStyle{.block = 1, .from = 0, .to = 2, .style = "Linked"}));
    // The style covers offsets 0 to 2 of "text", so the first inline is the styled part and the
    // rest stays in a run of its own.
    EXPECT_EQ(std::get<model::Run>(inlines_of(state, 0)[0]).style, "Linked");
    ASSERT_TRUE(expect_undoable(
        state, ApplyCharacterStyle{.block = 1, .from = 0, .to = 4, .style = std::nullopt}));
    // Taking the style off the whole range must also join the pieces again: one run "text" is
    // expected, not two equal neighbours.
    EXPECT_EQ(inlines_of(state, 0), (std::vector<Inline>{run("text")}));
}

TEST(TextCommands, ClearingTheParagraphKeepsItsSectionEnd) {
    model::Paragraph ending = text_paragraph(1, "end");
    ending.props.alignment = model::ParagraphAlignment::center;
    ending.props.style = "Heading1";
    DocState state = load(document_with({ending, text_paragraph(2, "next")}));
    // The id is read from the loaded state, so the paragraph is tied to a section the document
    // really has. The sections are normalized after this direct edit and before the command, which
    // then starts from a consistent document.
    const std::uint32_t section = state.document.sections.front().id;
    std::get<model::Paragraph>(state.document.body[0]).props.sectionEnd = section;
    model::normalize_sections(state.document);
    const auto applied =
        expect_undoable(state, ClearFormatting{.block = 1, .from = 0, .to = 3, .paragraph = true});
    ASSERT_TRUE(applied);
    const auto& props = std::get<model::Paragraph>(state.document.body[0]).props;
    // With paragraph set, clearing drops the style and the alignment but must leave sectionEnd
    // alone. That value marks where a section ends rather than how the paragraph looks, so losing
    // it would change the document's sections.
    EXPECT_EQ(props.sectionEnd, section);
    EXPECT_FALSE(props.style);
    EXPECT_FALSE(props.alignment);
    EXPECT_TRUE(std::holds_alternative<Compound>(applied->inverse));
}

TEST(TextCommands, ImagesStoreTheirMediaOnce) {
    DocState state = load(document_with({text_paragraph(1, "text")}));
    const WriteCommand insert = InsertImage{.block = 1,
                                            .offset = 2,
                                            .contentType = "image/png",
                                            .bytesBase64 = "AQID",
                                            .width = 10,
                                            .height = 20,
                                            .alt = "alt"};
    // The first insert has to store the image data as well as place the image, and its inverse is
    // a Compound. The second finds the same data already stored, so its inverse is a plain
    // DeleteText and the media still has one entry.
    const auto first = expect_undoable(state, insert);
    ASSERT_TRUE(first);
    ASSERT_TRUE(std::holds_alternative<Compound>(first->inverse));
    const auto second = expect_undoable(state, insert);
    ASSERT_TRUE(second);
    EXPECT_TRUE(std::holds_alternative<DeleteText>(second->inverse));
    EXPECT_EQ(core::sorted_media_ids(state.document.media).size(), 1u);
    // The expected text takes the decoder's own message for "@@", so this test checks the prefix
    // and the passing on of the error, not the decoder's wording.
    expect_refused(state,
                   InsertImage{.block = 1,
                               .offset = 0,
                               .contentType = "image/png",
                               .bytesBase64 = "@@",
                               .width = 10,
                               .height = 20},
                   "bad request: invalid base64: " +
                       core::display_base64_error(core::base64_decode("@@").error()));
}

TEST(TextCommands, MediaOfATypeNoPackageCanDeclareIsRefused) {
    // One type holds a NUL character and is built with its length of 10, because a plain literal
    // would end at the NUL and become "image/p". The others have a parameter, no slash, an empty
    // half on either side of the slash, or a character outside ASCII.
    const std::string types[] = {
        "image/png; x", "png", "image/", "/png", std::string("image/p\0ng", 10), "image/p\u00F1g"};
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        DocState state = load(document_with({text_paragraph(1, "text")}));
        const std::string error = "invalid command: invalid content type \"" + type + "\"";
        expect_refused(state,
                       InsertImage{.block = 1,
                                   .offset = 0,
                                   .contentType = type,
                                   .bytesBase64 = "AQID",
                                   .width = 10,
                                   .height = 20},
                       error);
        // RestoreMedia brings media in by another way than InsertImage and must refuse the same
        // types with the same text. After both refusals no media may be left in the state.
        expect_refused(state, RestoreMedia{.id = 5, .contentType = type, .bytesBase64 = "AQID"},
                       error);
        EXPECT_TRUE(core::sorted_media_ids(state.document.media).empty());
    }
}

// The field stands in paragraph 1, in paragraph 3 inside its text box, and in paragraph 13 inside
// a table cell. With no block list, locking reaches all three, and the inverse restores them in
// document order: 1, 3, 13.
TEST(TextCommands, LockingFieldsReachesCellsAndTextBoxesInOrder) {
    const model::Field field{
        .kind = model::field::Page{}, .cached = "1", .props = {}, .locked = false};
    DocState state = load(document_with({
        paragraph(1, {field, text_box(2, {paragraph(3, {field})})}),
        table(10, {row(11, {cell(12, {paragraph(13, {field})})})}),
    }));
    const auto applied = expect_undoable(state, LockFields{.blocks = std::nullopt, .locked = true});
    ASSERT_TRUE(applied);
    const auto& restores = std::get<Compound>(applied->inverse).commands;
    ASSERT_EQ(restores.size(), 3u);
    EXPECT_EQ(std::get<RestoreInlines>(restores[0]).block, 1u);
    EXPECT_EQ(std::get<RestoreInlines>(restores[1]).block, 3u);
    EXPECT_EQ(std::get<RestoreInlines>(restores[2]).block, 13u);
    // The fields are locked already, so nothing changes. The command still succeeds, with an empty
    // Compound as its inverse.
    const auto again = expect_undoable(state, LockFields{.blocks = std::nullopt, .locked = true});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->inverse, WriteCommand(Compound{}));
    // A block list narrows the command to the paragraphs it names. Paragraph 3 is named by its own
    // id although it lies in a text box, and paragraph 1 around it is not touched, so there is one
    // restore.
    const auto only_box = expect_undoable(
        state, LockFields{.blocks = std::vector<std::uint64_t>{3}, .locked = false});
    ASSERT_TRUE(only_box);
    EXPECT_EQ(std::get<Compound>(only_box->inverse).commands.size(), 1u);
}

} // namespace
} // namespace fennory::write
