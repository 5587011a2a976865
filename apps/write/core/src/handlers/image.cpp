/*
 * Each handler checks its command's values where they have limits and hands change_image a small
 * function that alters the picture. change_image finds the picture, runs that function on a copy
 * and puts the copy in place of the one position, which also yields the inverse. The document
 * therefore stays as it was until the replacement, and a refusal before it leaves no half-made
 * change.
 */
#include "handlers/image.hpp"

#include "handlers/drawing/geometry.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/text/ascii.hpp>
#include <fennory/text/white_space.hpp>
#include <string>

namespace fennory::write {
namespace {

// Side distances a picture gets when it first floats with text beside it.
constexpr std::int64_t side_distance = 114300;
// Brightness and contrast are brought into -100000 to 100000, not refused.
constexpr std::int32_t max_adjustment = 100000;
// Largest sum of two opposite crops: 50000 and 49999 pass, 50000 and 50000 are refused.
constexpr std::int32_t crop_limit = 99999;

// Finds the picture, lets `change` alter a copy and writes the copy back.
template <class Change>
HandlerResult change_image(DocState& state, std::uint64_t block, std::uint32_t offset,
                           ChangeSet& changes, Change&& change) {
    // The empty range checks only the block and the offset; whether a picture stands there is
    // tested below.
    auto paragraph = check_text_range(state, block, offset, offset);
    if (!paragraph) return refused(std::move(paragraph.error()));
    std::vector<model::Inline> found;
    // Nothing stands at the paragraph's end, so an offset equal to the length leaves `found` empty
    // and ends in the refusal below. The end of the range is computed in 64 bits so that the
    // largest offset cannot wrap to 0.
    if (offset < model::paragraph_length(**paragraph))
        found = copy_inline_range(**paragraph, offset, std::uint64_t{offset} + 1);
    auto* image = found.empty() ? nullptr : model::image_in(found.front());
    if (!image)
        return refused(invalid_command("no image at " + std::to_string(offset) + " in block " +
                                       std::to_string(block)));
    // `image` points into `found`, so the change must come before the inline is moved into the
    // replacement.
    change(*image);
    std::vector<model::Inline> replacement;
    replacement.push_back(std::move(found.front()));
    return replace_inline_range(state, block, offset, offset + 1, std::move(replacement), false,
                                changes);
}

// Empty text is no word, so a bevel with an empty preset is refused too.
bool is_ascii_word(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return text::is_ascii_letter(c) || text::is_ascii_digit(c);
    });
}

} // namespace

HandlerResult set_image_size(DocState& state, const SetImageSize& command, ChangeSet& changes) {
    // Tested before the lookup, so a bad size is reported even when no picture stands at the
    // offset.
    if (command.width <= 0 || command.height <= 0)
        return refused(invalid_command("image size must be positive"));
    return change_image(state, command.block, command.offset, changes,
                        [&](model::InlineImage& image) {
                            image.width = command.width;
                            image.height = command.height;
                        });
}

HandlerResult set_image_alt(DocState& state, const SetImageAlt& command, ChangeSet& changes) {
    return change_image(
        state, command.block, command.offset, changes, [&](model::InlineImage& image) {
            // Absent and empty text both clear the alternative text, whereas an absent
            // `decorative` below leaves the flag as it is.
            image.alt = command.alt && !command.alt->empty() ? command.alt : std::nullopt;
            if (command.decorative) image.decorative = *command.decorative;
        });
}

HandlerResult set_image_meta(DocState& state, const SetImageMeta& command, ChangeSet& changes) {
    return change_image(state, command.block, command.offset, changes,
                        [&](model::InlineImage& image) {
                            // An absent name keeps the old one; a name of white space alone
                            // removes it, and any other is stored trimmed.
                            if (command.name) {
                                const std::string_view name = text::trim_white_space(*command.name);
                                if (name.empty())
                                    image.name.reset();
                                else
                                    image.name = std::string(name);
                            }
                            if (command.hidden) image.hidden = *command.hidden;
                        });
}

HandlerResult set_image_anchor(DocState& state, const SetImageAnchor& command, ChangeSet& changes) {
    // The anchor is replaced whole: distances, wrapping and placement set earlier last only if the
    // command carries them.
    return change_image(state, command.block, command.offset, changes,
                        [&](model::InlineImage& image) { image.anchor = command.anchor; });
}

HandlerResult set_image_wrap(DocState& state, const SetImageWrap& command, ChangeSet& changes) {
    return change_image(
        state, command.block, command.offset, changes, [&](model::InlineImage& image) {
            // Only a picture still standing in the line gets this default anchor, at offset 0 from
            // column and paragraph. One that floats already keeps its place and distances and
            // changes its wrap alone.
            if (!image.anchor) {
                const bool beside = command.wrap == model::TextWrap::square ||
                                    command.wrap == model::TextWrap::tight ||
                                    command.wrap == model::TextWrap::through;
                // Only the wraps that let text run beside the picture need a gap; for the others
                // all four distances are 0.
                const std::int64_t side = beside ? side_distance : 0;
                image.anchor = model::Anchor{
                    .h = {.relativeTo = model::HorizontalRelativeTo::column,
                          .place = model::PlacementOffset{0}},
                    .v = {.relativeTo = model::VerticalRelativeTo::paragraph,
                          .place = model::PlacementOffset{0}},
                    .wrap = command.wrap,
                    .wrapSide = model::WrapSide::both,
                    .distance = {.top = 0, .bottom = 0, .left = side, .right = side},
                    .allowOverlap = true,
                    .z = 0,
                    .locked = false,
                    .layoutInCell = true,
                };
            }
            image.anchor->wrap = command.wrap;
        });
}

HandlerResult set_image_format(DocState& state, const SetImageFormat& command, ChangeSet& changes) {
    // A copy, since the command is const and several values are normalised before they are stored.
    model::PictureFormat format = command.format;
    format.brightness = std::clamp(format.brightness, -max_adjustment, max_adjustment);
    format.contrast = std::clamp(format.contrast, -max_adjustment, max_adjustment);
    const model::Crop& crop = format.crop;
    // Added in 64 bits, so two huge crops cannot overflow and slip under the limit.
    if (std::int64_t{crop.left} + crop.right > crop_limit ||
        std::int64_t{crop.top} + crop.bottom > crop_limit)
        return refused(invalid_command("the crop leaves nothing of the picture"));
    // "rect" is stored as no geometry, so a plain rectangle has one form in the model. Any other
    // name must pass check_preset.
    if (const auto& geometry = command.format.geometry; !geometry || *geometry == "rect")
        format.geometry.reset();
    else if (auto known = check_preset(*geometry); !known)
        return refused(std::move(known.error()));
    // A soft edge of 0 or less is dropped without an error, while a negative bevel size below is
    // refused.
    if (format.softEdge && *format.softEdge <= 0) format.softEdge.reset();
    if (format.bevel) {
        if (!is_ascii_word(format.bevel->preset))
            return refused(invalid_command("invalid bevel " + format.bevel->preset));
        if (format.bevel->width < 0 || format.bevel->height < 0)
            return refused(invalid_command("negative bevel size"));
    }
    // Moving out of the captured format is sound because change_image calls the function at most
    // once.
    return change_image(state, command.block, command.offset, changes,
                        [&](model::InlineImage& image) { image.format = std::move(format); });
}

HandlerResult set_image_link(DocState& state, const SetImageLink& command, ChangeSet& changes) {
    return change_image(state, command.block, command.offset, changes,
                        [&](model::InlineImage& image) { image.link = command.link; });
}

} // namespace fennory::write
