/*
 * Checks the commands that insert a picture or change its size, alt text, name, wrap, anchor,
 * format or link. Commands find a picture by block id and character offset, while the checks read
 * it back by its index among the inlines. The same commands are run on pictures in the body, in a
 * table cell and in a text box, which differ in the block id the patch reports. The last test
 * follows the stored media through insert, delete, reuse and undo.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Paragraph 1 "ab" + picture at offset 2 + "c"; a picture in cell paragraph
// 13 at offset 0 and one in text box paragraph 21 at offset 0.
DocState with_pictures() {
    // The edits below rely on the layout of rich_document: a table at body index 1, and at index 2
    // a paragraph whose second inline is a drawing with a text box. If that order changes,
    // std::get throws here.
    model::Document document = rich_document();
    // The three pictures share this one media entry. EXPECT is used because the ASSERT macros need
    // a function that returns void.
    auto id = core::media_insert(document.media, "image/png", {1, 2, 3});
    EXPECT_TRUE(id);
    const model::InlineImage picture{.media = *id, .width = 100, .height = 50, .alt = "old"};
    // "ab" takes offsets 0 and 1, the picture 2 and "c" 3, so the paragraph ends at 4. Among the
    // inlines the picture has index 1, which is what picture_in expects.
    document.body[0] = paragraph(1, {run("ab"), picture, run("c")});
    std::get<model::Table>(document.body[1]).rows[0].cells[0].blocks[0] = paragraph(13, {picture});
    auto& box = *std::get<model::Box<model::Drawing>>(
        std::get<model::Paragraph>(document.body[2]).inlines[1]);
    box.text->blocks[0] = paragraph(21, {picture});
    return load(std::move(document));
}

// Takes the index of the inline, not the offset used by the commands. The paragraph must exist,
// and std::get throws if the inline is not a picture. The reference points into the state, so take
// it anew after each command.
const model::InlineImage& picture_in(const DocState& state, std::uint64_t block,
                                     std::size_t index) {
    const model::Paragraph* paragraph = model::find_paragraph(state.document, block);
    return *std::get<model::Box<model::InlineImage>>(paragraph->inlines[index]);
}

TEST(ImageCommands, Refusals) {
    struct Case {
        std::string_view name;
        WriteCommand command;
        std::string_view text;
    };
    // Block 99 with a zero size must report the size, which fixes the order of the checks: values
    // first, then the lookup. Offset 4, the end of paragraph 1, is in range but has no picture,
    // while 5 is out of range. A crop is refused once left and right add up to 100000, as 50000 +
    // 50000 does. The message for the empty bevel ends in a space because the empty name follows
    // it.
    const Case cases[] = {
        {"a zero size before the lookup",
         SetImageSize{.block = 99, .offset = 0, .width = 0, .height = 1},
         "invalid command: image size must be positive"},
        {"an unknown block", SetImageAlt{.block = 99, .offset = 0}, "unknown block 99"},
        {"a table", SetImageAlt{.block = 10, .offset = 0},
         "invalid command: block 10 is not a paragraph"},
        {"text at the offset", SetImageAlt{.block = 1, .offset = 0},
         "invalid command: no image at 0 in block 1"},
        {"the end of the paragraph", SetImageAlt{.block = 1, .offset = 4},
         "invalid command: no image at 4 in block 1"},
        {"past the end", SetImageAlt{.block = 1, .offset = 5},
         "offset 5..5 out of range 0..=4 in block 1"},
        {"a crop of everything",
         SetImageFormat{
             .block = 1, .offset = 2, .format = {.crop = {.left = 50000, .right = 50000}}},
         "invalid command: the crop leaves nothing of the picture"},
        {"a bevel with a hyphen",
         SetImageFormat{.block = 1,
                        .offset = 2,
                        .format = {.crop = {}, .bevel = model::Bevel{.preset = "a-b"}}},
         "invalid command: invalid bevel a-b"},
        {"an empty bevel",
         SetImageFormat{.block = 1, .offset = 2, .format = {.crop = {}, .bevel = model::Bevel{}}},
         "invalid command: invalid bevel "},
        {"a negative bevel",
         SetImageFormat{
             .block = 1,
             .offset = 2,
             .format = {.crop = {}, .bevel = model::Bevel{.preset = "circle", .width = -1}}},
         "invalid command: negative bevel size"},
        {"an unknown clip shape",
         SetImageFormat{.block = 1, .offset = 2, .format = {.crop = {}, .geometry = "blob"}},
         "invalid command: invalid preset blob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocState state = with_pictures();
        expect_refused(state, c.command, c.text);
    }
}

// The cases run in order on one state, and some build on the change made before them: the kept
// flag, the kept name and the kept distances would fail if the cases were reordered or given a
// fresh document.
TEST(ImageCommands, ChangesAndTheirUndo) {
    DocState state = with_pictures();
    struct Case {
        std::string_view name;
        WriteCommand command;
        // An ASSERT inside a check leaves only that check; the loop then goes on with the next
        // case.
        std::function<void(const model::InlineImage&)> check;
    };
    const Case cases[] = {
        {"size", SetImageSize{.block = 1, .offset = 2, .width = 1, .height = 1},
         [](const auto& p) { EXPECT_EQ(p.width, 1); }},
        {"two spaces of alt stay",
         SetImageAlt{.block = 1, .offset = 2, .alt = "  ", .decorative = true},
         [](const auto& p) {
             // Alt text is stored as given, spaces included, unlike a name, which is trimmed.
             EXPECT_EQ(p.alt, "  ");
             EXPECT_TRUE(p.decorative);
         }},
        {"an empty alt clears it", SetImageAlt{.block = 1, .offset = 2, .alt = ""},
         [](const auto& p) {
             // An empty string removes the alt text altogether, so the optional is empty rather
             // than holding "".
             EXPECT_FALSE(p.alt);
             EXPECT_TRUE(p.decorative) << "absent keeps the flag";
         }},
        {"a name is trimmed", SetImageMeta{.block = 1, .offset = 2, .name = "  logo \u00a0"},
         [](const auto& p) { EXPECT_EQ(p.name, "logo"); }},
        {"no name keeps it", SetImageMeta{.block = 1, .offset = 2, .hidden = true},
         [](const auto& p) {
             // The name comes from the case before, where the spaces and the no-break space were
             // trimmed off. This command gives only the hidden flag, so the name must survive.
             EXPECT_EQ(p.name, "logo");
             EXPECT_TRUE(p.hidden);
         }},
        {"spaces clear the name", SetImageMeta{.block = 1, .offset = 2, .name = "   "},
         [](const auto& p) { EXPECT_FALSE(p.name); }},
        {"square wrap floats with side distances",
         SetImageWrap{.block = 1, .offset = 2, .wrap = model::TextWrap::square},
         [](const auto& p) {
             // The picture was inline until this command, so the wrap has to create the anchor.
             // The assertion guards the reads through it below.
             ASSERT_TRUE(p.anchor);
             EXPECT_EQ(p.anchor->distance,
                       (model::Insets{.top = 0, .bottom = 0, .left = 114300, .right = 114300}));
             EXPECT_EQ(p.anchor->h.relativeTo, model::HorizontalRelativeTo::column);
         }},
        {"a floating picture keeps its distances",
         SetImageWrap{.block = 1, .offset = 2, .wrap = model::TextWrap::behind},
         [](const auto& p) {
             // The anchor now exists, so only the wrap changes; the left distance of 114300 is the
             // one set by the square wrap.
             EXPECT_EQ(p.anchor->wrap, model::TextWrap::behind);
             EXPECT_EQ(p.anchor->distance.left, 114300);
         }},
        {"no anchor is inline", SetImageAnchor{.block = 1, .offset = 2, .anchor = std::nullopt},
         [](const auto& p) { EXPECT_FALSE(p.anchor); }},
        {"format is normalised",
         SetImageFormat{.block = 1,
                        .offset = 2,
                        .format = {.crop = {.left = 50000, .right = 49999},
                                   .geometry = "rect",
                                   .brightness = 250000,
                                   .softEdge = 0}},
         [](const auto& p) {
             // Values that mean no effect are stored as absent: the plain "rect" shape and a soft
             // edge of 0. Brightness is clamped, 250000 to 100000. The crop is accepted because
             // 50000 + 49999 stays one below 100000.
             EXPECT_FALSE(p.format.geometry);
             EXPECT_EQ(p.format.brightness, 100000);
             EXPECT_FALSE(p.format.softEdge);
         }},
        {"a known clip shape stays",
         SetImageFormat{.block = 1, .offset = 2, .format = {.crop = {}, .geometry = "ellipse"}},
         [](const auto& p) { EXPECT_EQ(p.format.geometry, "ellipse"); }},
        {"a link",
         SetImageLink{.block = 1,
                      .offset = 2,
                      .link = model::Hyperlink{.target = model::UrlTarget{"https://x"}}},
         [](const auto& p) { EXPECT_TRUE(p.link); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto applied = expect_undoable(state, c.command);
        ASSERT_TRUE(applied);
        c.check(picture_in(state, 1, 1));
        // The undo of a picture change is a single RestoreInlines, not a compound, since nothing
        // outside the paragraph's inlines changes.
        EXPECT_TRUE(std::holds_alternative<RestoreInlines>(applied->inverse));
        EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{1}));
    }
}

TEST(ImageCommands, PicturesInCellsAndTextBoxes) {
    DocState state = with_pictures();
    const auto in_cell =
        expect_undoable(state, SetImageSize{.block = 13, .offset = 0, .width = 7, .height = 7});
    ASSERT_TRUE(in_cell);
    EXPECT_EQ(picture_in(state, 13, 0).width, 7);
    EXPECT_EQ(sent_ids(in_cell->patch), (std::vector<std::uint64_t>{13}));
    const auto in_box =
        expect_undoable(state, SetImageAlt{.block = 21, .offset = 0, .alt = "boxed"});
    ASSERT_TRUE(in_box);
    EXPECT_EQ(picture_in(state, 21, 0).alt, "boxed");
    // The change in the text box is sent under block 2, not under 21, whereas the cell paragraph
    // above is sent under its own id 13.
    EXPECT_EQ(sent_ids(in_box->patch), (std::vector<std::uint64_t>{2}));
}

TEST(ImageCommands, MediaStaysWhilePicturesMayComeBack) {
    DocState state = load(document_with({text_paragraph(1, "text"), text_paragraph(2, "more")}));
    const auto inserted = expect_undoable(state, InsertImage{.block = 1,
                                                             .offset = 0,
                                                             .contentType = "image/png",
                                                             .bytesBase64 = "AQID",
                                                             .width = 5,
                                                             .height = 5});
    ASSERT_TRUE(inserted);
    // A copy of the ids, so that it can be compared with the store after later commands have
    // changed the state.
    const std::vector<core::MediaId> stored = core::sorted_media_ids(state.document.media);
    ASSERT_EQ(stored.size(), 1u);
    // Deleting the picture's paragraph keeps its media, so undo finds it.
    ASSERT_TRUE(expect_undoable(state, DeleteBlocks{.ids = {1}}));
    EXPECT_EQ(core::sorted_media_ids(state.document.media), stored);
    // No paragraph shows the picture at this point, yet a new one may refer to the stored id. This
    // works only because the delete left the media in place.
    ASSERT_TRUE(expect_undoable(
        state, ReplaceBlocks{
                   .ids = {2},
                   .blocks = {NewParagraph{.id = -1,
                                           .props = {},
                                           .inlines = {model::InlineImage{
                                               .media = stored[0], .width = 1, .height = 1}}}}}));
    // Undoing the insert releases the media again.
    DocState fresh = load(document_with({text_paragraph(1, "text")}));
    // Applied directly, not through the harness, because the state has to end up undone: the
    // inverse is run by hand and the media store is then looked at.
    auto applied = apply_command(fresh, InsertImage{.block = 1,
                                                    .offset = 0,
                                                    .contentType = "image/png",
                                                    .bytesBase64 = "AQID",
                                                    .width = 5,
                                                    .height = 5});
    ASSERT_TRUE(applied);
    ASSERT_TRUE(apply_command(fresh, applied->inverse));
    EXPECT_TRUE(core::sorted_media_ids(fresh.document.media).empty());
}

} // namespace
} // namespace fennory::write
