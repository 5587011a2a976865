/*
 * Builds one random command per call from the state it is given, which it only reads; applying the
 * command is left to the caller. A call first draws a body paragraph, a text range in it, and a
 * comment, note, section and bookmark name, then picks the case that uses some of them. The number
 * of draws depends on what the document holds, so a seed repeats a run only when the states repeat
 * too. Commands carry ids, offsets and text, not the pointers gathered here.
 */
#include "support/random_marks_commands.hpp"

#include <fennory/core.hpp>
#include <fennory/model.hpp>
#include <string>
#include <vector>

namespace fennory::write::fixtures {

WriteCommand RandomMarksCommands::operator()(DocState& state) {
    const model::Document& document = state.document;
    // Pointers into the state's body, used only during this call. The body needs at least one
    // paragraph, since pick cannot take 0.
    std::vector<const model::Paragraph*> paragraphs;
    for (const model::Paragraph& paragraph : model::paragraphs_in(document.body))
        paragraphs.push_back(&paragraph);
    const model::Paragraph& target =
        *paragraphs[pick(static_cast<std::uint32_t>(paragraphs.size()))];
    const auto length = static_cast<std::uint32_t>(model::paragraph_length(target));
    // Both ends may equal length, so empty ranges and the very end of the text come up. With
    // length 5 and from 3, pick(3) adds 0 to 2 and to lands between 3 and 5.
    const std::uint32_t from = pick(length + 1);
    std::uint32_t to = from + pick(length - from + 1);
    // One draw in eight moves only the end past the text: with length 5 it becomes 6, 7 or 8,
    // while from stays in range.
    if (pick(8) == 0) to = length + 1 + pick(3);
    // Without comments the id is a guess from 1 to 3 that matches nothing, so the cases below also
    // ask for a missing comment.
    const std::uint32_t comment =
        document.comments.empty()
            ? 1 + pick(3)
            : document.comments[pick(static_cast<std::uint32_t>(document.comments.size()))].id;
    const std::uint32_t note =
        document.notes.empty()
            ? 2 + pick(3)
            : document.notes[pick(static_cast<std::uint32_t>(document.notes.size()))].id;
    // Sections have no made-up fallback as comments and notes do, so the document must hold at
    // least one.
    const std::uint32_t section =
        document.sections[pick(static_cast<std::uint32_t>(document.sections.size()))].id;
    // The document's own bookmarks (a read file has some) as often as made-up names.
    static const char* const names[] = {"Alpha", "ALPHA", "beta", "_Ref1", "9bad"};
    const std::vector<model::BookmarkRange> bookmarks = model::collect_bookmarks(document);
    // An empty list skips the coin toss and takes a made-up name. Two of those differ only in
    // case, so near duplicates come up.
    const std::string name =
        bookmarks.empty() || pick(2) == 0
            ? names[pick(5)]
            : bookmarks[pick(static_cast<std::uint32_t>(bookmarks.size()))].name;
    const CommentPoint start{.block = target.id, .offset = from};
    const CommentPoint end{.block = target.id, .offset = to};
    const model::Hyperlink link{
        .target = model::UrlTarget{"https://example.org"}, .tooltip = std::nullopt, .field = false};
    switch (pick(23)) {
    case 0:
        return AddComment{.start = start, .end = end, .text = "note\nlines"};
    case 19: {
        // Comments in headers and footers, which page setup may replace.
        std::vector<const model::Paragraph*> stories;
        // Each section offers up to six stories: default, first and even, for headers and for
        // footers. Slots that are not set are skipped.
        for (const model::Section& section : document.sections)
            for (const model::HeaderFooterSet* set : {&section.headers, &section.footers})
                for (const auto* slot : {&set->default_, &set->first, &set->even})
                    if (*slot)
                        for (const model::Paragraph& paragraph : model::paragraphs_in(**slot))
                            stories.push_back(&paragraph);
        if (stories.empty()) return SetPage{.patch = {.headerText = "head {PAGE}"}};
        const model::Paragraph& story = *stories[pick(static_cast<std::uint32_t>(stories.size()))];
        const auto story_length = static_cast<std::uint32_t>(model::paragraph_length(story));
        // Drawn apart from the shared range, this one stays inside the story: with length 4 and at
        // 3, the end is 3 or 4.
        const std::uint32_t at = pick(story_length + 1);
        return AddComment{.start = {.block = story.id, .offset = at},
                          .end = {.block = story.id, .offset = at + pick(story_length - at + 1)},
                          .text = "in a story"};
    }
    case 20:
        if (pick(2) == 0)
            return SetPage{.patch = {.headerText = pick(2) == 0 ? "head" : "head\n{PAGE}"}};
        return SetPage{.patch = {.footerText = pick(2) == 0 ? "" : "page {PAGE}"}};
    case 21: {
        // Media still shown as often as media no longer shown or never stored.
        const std::vector<std::uint32_t> media = core::sorted_media_ids(document.media);
        // With media stored, one draw in four still guesses an id from 1 to 9, which may happen to
        // be a stored one.
        if (media.empty() || pick(4) == 0) return RemoveMedia{.id = 1 + pick(9)};
        return RemoveMedia{.id = media[pick(static_cast<std::uint32_t>(media.size()))]};
    }
    case 22: {
        // Pictures leave the document, so that their media can go.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> pictures;
        for (const model::Paragraph* paragraph : paragraphs) {
            // The widths of the earlier inlines add up to a picture's offset: after widths 2 and 1
            // it is 3, and the delete covers 3 to 4.
            std::uint32_t offset = 0;
            for (const model::Inline& item : paragraph->inlines) {
                // An empty box must be ruled out with get() before the drawing inside is asked for
                // its picture.
                const auto* drawing = std::get_if<model::Box<model::Drawing>>(&item);
                if (model::image_in(item) || (drawing && drawing->get() && (*drawing)->picture))
                    pictures.emplace_back(paragraph->id, offset);
                offset += static_cast<std::uint32_t>(model::inline_width(item));
            }
        }
        if (pictures.empty()) return RemoveMedia{.id = 1};
        const auto [block, offset] = pictures[pick(static_cast<std::uint32_t>(pictures.size()))];
        return DeleteText{.block = block, .from = offset, .to = offset + 1};
    }
    case 1:
        return ReplyComment{.parent = comment, .text = "reply"};
    case 2:
        return ResolveComment{.id = comment};
    case 3:
        return ReopenComment{.id = comment};
    case 4:
        return DeleteComment{.id = comment};
    case 5:
        return EditComment{.id = comment, .text = "edited"};
    case 6:
        return DeleteAllComments{.resolvedOnly = pick(2) == 0};
    case 7:
        return AddBookmark{.name = name, .start = start, .end = end};
    case 8:
        return DeleteBookmark{.name = name};
    case 9:
        return SetHyperlink{.block = target.id,
                            .from = from,
                            .to = to,
                            .link = link,
                            .text =
                                pick(2) == 0 ? std::optional<std::string>("site") : std::nullopt};
    case 10:
        return RemoveHyperlink{.block = target.id, .from = from, .to = to};
    case 11:
        // The offset is to, not from, so about one footnote in eight is asked for past the end of
        // the paragraph.
        return InsertFootnote{.block = target.id,
                              .offset = to,
                              .text = "footnote",
                              .kind = pick(2) == 0 ? model::NoteKind::foot : model::NoteKind::end};
    case 12:
        return DeleteFootnote{.id = note};
    case 13:
        return ConvertNotes{.ids = std::nullopt,
                            .to = pick(2) == 0 ? model::NoteKind::foot : model::NoteKind::end};
    case 14:
        // Here from keeps the insertion point in range. A paragraph target is the body's first
        // paragraph, which can be the very one the reference goes into.
        return InsertCrossReference{.block = target.id,
                                    .offset = from,
                                    .target = reference_target(name, note, paragraphs.front()->id),
                                    .show = static_cast<CrossReferenceShow>(pick(4))};
    case 15:
        return InsertCaption{
            .anchor = target.id, .below = pick(2) == 0, .label = "Figure", .text = "caption"};
    case 16:
        // The page number, 1 to 9, is made up and not taken from a layout.
        return UpdateFields{.values = {},
                            .refresh = FieldRefresh{.pages = {{target.id, 1 + pick(9)}}}};
    case 17:
        return InsertToc{.after = pick(2) == 0 ? std::optional<std::uint64_t>(
                                                     model::block_id(document.body.front()))
                                               : std::nullopt};
    case 18:
        if (pick(2) == 0)
            return InsertSectionBreak{.block = target.id, .kind = model::SectionKind::continuous};
        return RemoveSectionBreak{.section = section};
    default:
        switch (pick(3)) {
        case 0:
            return SetPage{.patch = {.orientation = pick(2) == 0 ? model::Orientation::landscape
                                                                 : model::Orientation::portrait}};
        case 1:
            return SetSection{
                .section = section,
                .patch = SectionPatch{.kind = model::SectionKind::evenPage, .titlePage = true}};
        default:
            return SetHeaderFooter{
                .section = section,
                .footer = pick(2) == 0,
                .slot = HeaderFooterSlot::first,
                .blocks =
                    pick(2) == 0
                        ? std::optional<std::vector<NewBlock>>(std::vector<NewBlock>{NewParagraph{
                              .id = -1, .props = {}, .inlines = {model::Run{.text = "top"}}}})
                        : std::nullopt};
        }
    }
}

} // namespace fennory::write::fixtures
