/*
 * Adds and removes bookmarks and inserts cross-reference fields that point at them. A bookmark is
 * a pair of marks among a paragraph's inlines, joined by an id, and each mark takes up one offset,
 * so every splice or removal shifts the offsets behind it. The handlers therefore check their
 * input, save the inlines of the paragraphs they will touch, change the marks, and build the undo
 * from the saved lists. A cross-reference to anything but a named bookmark first finds or creates
 * a hidden bookmark over its target, then places the field and fills in its cached result.
 */
#include "handlers/bookmark.hpp"

#include "handlers/comment.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <fennory/text/utf8.hpp>
#include <fennory/text/white_space.hpp>
#include <string>
#include <unicode/uchar.h>
#include <unordered_set>
#include <utility>

namespace fennory::write {
namespace {

using model::Block;
using model::Inline;
using model::Paragraph;

bool is_alphabetic(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// Covers the three Unicode number categories, so letter-like numerals such as Roman numeral signs
// count as well as decimal digits.
bool is_numeric(char32_t c) {
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

// Where a paragraph stands in one count over the paragraphs of every story
// (cells included, text boxes not), and which story holds it.
struct AnchorPosition {
    std::uint64_t story = 0;
    std::uint64_t position = 0;
};

std::expected<AnchorPosition, EngineError> bookmark_anchor_position(DocState& state,
                                                                    std::uint64_t id) {
    const model::Document& document = state.document;
    const auto stories = model::stories(document);
    const auto story_count =
        static_cast<std::uint64_t>(std::ranges::distance(stories.begin(), stories.end()));
    // The comments' stories come last in the walk, one for each comment: of 5 stories with 2
    // comments, those at 3 and 4 are refused.
    const std::uint64_t first_comment = story_count - document.comments.size();
    std::uint64_t story = 0;
    std::uint64_t position = 0;
    for (const auto& blocks : stories) {
        for (const Paragraph& paragraph : model::paragraphs_in(blocks)) {
            if (paragraph.id == id) {
                if (story >= first_comment)
                    return std::unexpected(
                        invalid_command("bookmarks cannot be added to comments"));
                return AnchorPosition{.story = story, .position = position};
            }
            // The count runs on across stories and is not reset, but add_bookmark compares
            // positions only after it has found both ends in the same story.
            ++position;
        }
        ++story;
    }
    // The id was not met in the walk. A table, for instance, is reported as not a paragraph; a
    // paragraph the walk does not enter, such as one in a text box, is reported as unknown.
    if (const Block* block = find_block(state, id);
        block && !std::holds_alternative<Paragraph>(*block))
        return std::unexpected(not_a_paragraph(id));
    return std::unexpected(unknown_block(id));
}

bool is_mark_of(const Inline& item, std::uint32_t id) {
    if (const auto* start = std::get_if<model::BookmarkStart>(&item)) return start->id == id;
    if (const auto* end = std::get_if<model::BookmarkEnd>(&item)) return end->id == id;
    return false;
}

// The paragraphs holding a mark of the bookmark, story by story.
std::vector<std::uint64_t> bookmark_paragraphs(const model::Document& document, std::uint32_t id) {
    std::vector<std::uint64_t> ids;
    for (const auto& story : model::stories(document)) {
        // Text boxes are entered here, as in remove_bookmark_marks, so the paragraphs saved for
        // undo are the same ones that lose a mark.
        model::BlockCursor<const Block> cursor(story, model::TextBoxes::enter);
        while (const Block* block = cursor.next())
            if (const auto* paragraph = std::get_if<Paragraph>(block))
                if (std::ranges::any_of(paragraph->inlines,
                                        [&](const Inline& item) { return is_mark_of(item, id); }))
                    ids.push_back(paragraph->id);
    }
    return ids;
}

void remove_marks_everywhere(model::Document& document, std::uint32_t id) {
    for (auto& story : model::stories_mut(document))
        remove_bookmark_marks(story, id);
}

// Offsets of a point, lowered for each mark of the moved bookmark before it
// in the same paragraph.
std::uint32_t lowered(const CommentPoint& point, const model::BookmarkRange& moved) {
    std::uint32_t offset = point.offset;
    // Both marks are compared with the point's original offset, not the lowered one, since all
    // three were measured before the removal. A point at 9 with marks at 3 and 7 becomes 7. A mark
    // exactly at the point does not lower it, because it lies behind the point.
    const auto lower = [&](std::uint64_t paragraph, std::uint64_t at) {
        if (paragraph == point.block && at < point.offset) --offset;
    };
    lower(moved.startParagraph, moved.startOffset);
    lower(moved.endParagraph, moved.endOffset);
    return offset;
}

struct Range {
    std::uint64_t paragraph = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// The end of a caption's label: just after its first sequence field.
std::optional<std::uint64_t> caption_label_end(const Paragraph& paragraph) {
    std::uint64_t offset = 0;
    for (const Inline& item : paragraph.inlines) {
        offset += model::inline_width(item);
        if (const auto* field = std::get_if<model::Field>(&item);
            field && std::holds_alternative<model::field::Seq>(field->kind))
            return offset;
    }
    return std::nullopt;
}

// Finds the first reference to the note in the body only. The range covers just the reference,
// which takes one offset: a reference at 4 gives 4 to 5.
std::optional<Range> note_reference_range(const model::Document& document, std::uint32_t note) {
    for (const Paragraph& paragraph : model::body_paragraphs(document)) {
        std::uint64_t offset = 0;
        for (const Inline& item : paragraph.inlines) {
            if (const auto* ref = std::get_if<model::NoteRef>(&item); ref && ref->id == note)
                return Range{.paragraph = paragraph.id, .start = offset, .end = offset + 1};
            offset += model::inline_width(item);
        }
    }
    return std::nullopt;
}

// Uses the same search as the insertion itself, so the paragraph saved for undo is the one that
// may later receive the hidden bookmark.
std::optional<std::uint64_t> first_note_reference_paragraph(const model::Document& document,
                                                            std::uint32_t note) {
    if (auto range = note_reference_range(document, note)) return range->paragraph;
    return std::nullopt;
}

// A hidden "_Ref" bookmark over exactly this text that the reference may
// reuse.
std::optional<std::string> reusable_ref_bookmark(const model::Document& document,
                                                 const Range& range, std::string_view text,
                                                 bool note) {
    for (const model::BookmarkRange& bookmark : model::collect_bookmarks(document)) {
        if (!bookmark.name.starts_with("_Ref")) continue;
        if (bookmark.startParagraph != range.paragraph || bookmark.endParagraph != range.paragraph)
            continue;
        // The bookmark must start at or before the range, and its end mark may lie up to 2 offsets
        // behind it, which leaves room for marks around the text. The text comparison below then
        // decides.
        if (bookmark.startOffset > range.start || bookmark.endOffset > range.end + 2) continue;
        // For a note exactly one offset may lie between the marks: with the start mark at 4, the
        // reference sits at 5 and the end mark at 6.
        if (note && bookmark.endOffset != bookmark.startOffset + 2) continue;
        if (model::bookmark_text(document, bookmark) != text) continue;
        return bookmark.name;
    }
    return std::nullopt;
}

// The target matters only when a number is shown: a note needs a note field, anything else a
// numbered Ref. The formatted form gives a note field for any target, and the text form leaves the
// switch for the plain Ref at the bottom.
model::FieldKind reference_field(CrossReferenceShow show, std::string name, bool hyperlink,
                                 bool note_target) {
    switch (show) {
    case CrossReferenceShow::page:
        return model::field::PageRef{.bookmark = std::move(name), .hyperlink = hyperlink};
    case CrossReferenceShow::number:
        if (note_target)
            return model::field::NoteRef{
                .bookmark = std::move(name), .hyperlink = hyperlink, .formatted = false};
        return model::field::Ref{.bookmark = std::move(name),
                                 .hyperlink = hyperlink,
                                 .number = true,
                                 .relative = false,
                                 .full = false,
                                 .position = false};
    case CrossReferenceShow::noteFormatted:
        return model::field::NoteRef{
            .bookmark = std::move(name), .hyperlink = hyperlink, .formatted = true};
    case CrossReferenceShow::text:
        break;
    }
    return model::field::Ref{.bookmark = std::move(name),
                             .hyperlink = hyperlink,
                             .number = false,
                             .relative = false,
                             .full = false,
                             .position = false};
}

} // namespace

// Accepts 1 to 40 Unicode scalars, not bytes, starting with a letter or underscore; digits may
// follow. So "a1" and "_1" pass, while "1a", "a b" and the empty name fail.
bool is_valid_bookmark_name(std::string_view name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* const end = p + name.size();
    std::size_t count = 0;
    while (p < end) {
        char32_t c = 0;
        const std::size_t length = text::decode_utf8(p, end, c);
        // A length of 0 means the bytes do not decode, and it would also keep the loop from
        // advancing.
        if (length == 0) return false;
        p += length;
        const bool fits = c == U'_' || is_alphabetic(c) || (count > 0 && is_numeric(c));
        if (!fits || ++count > 40) return false;
    }
    return count > 0;
}

std::expected<std::vector<SavedInlines>, EngineError>
save_paragraph_inlines(DocState& state, std::span<const std::uint64_t> ids) {
    std::vector<SavedInlines> saved;
    std::unordered_set<std::uint64_t> seen;
    for (const std::uint64_t id : ids) {
        // A paragraph may be listed several times, for example when a bookmark starts and ends in
        // it; it is saved once, at its first place in the list.
        if (!seen.insert(id).second) continue;
        auto paragraph = expect_paragraph(state, id);
        if (!paragraph) return std::unexpected(std::move(paragraph.error()));
        saved.push_back({.paragraph = id, .inlines = (*paragraph)->inlines});
    }
    return saved;
}

void remove_bookmark_marks(model::BlockList& blocks, std::uint32_t id) {
    model::BlockCursor<Block> cursor(blocks, model::TextBoxes::enter);
    while (Block* block = cursor.next())
        if (auto* paragraph = std::get_if<Paragraph>(block))
            std::erase_if(paragraph->inlines,
                          [&](const Inline& item) { return is_mark_of(item, id); });
}

// Takes the entries by value so that the match can be moved out. A result with empty text counts
// as no match, which leaves the field's cached result as it was.
std::optional<model::FieldResult> find_keyed_text(std::vector<model::FieldResult> entries,
                                                  std::uint64_t block, std::uint64_t offset) {
    for (model::FieldResult& entry : entries)
        if (entry.block == block && entry.offset == offset && !entry.text.empty())
            return std::move(entry);
    return std::nullopt;
}

HandlerResult add_bookmark(DocState& state, const AddBookmark& command, ChangeSet& changes) {
    if (!is_valid_bookmark_name(command.name))
        return refused(invalid_command("invalid bookmark name " + command.name));
    // An empty range at the point checks that the paragraph exists and that the offset fits it.
    for (const CommentPoint& point : {command.start, command.end})
        if (auto checked = check_text_range(state, point.block, point.offset, point.offset);
            !checked)
            return refused(std::move(checked.error()));
    auto start = bookmark_anchor_position(state, command.start.block);
    if (!start) return refused(std::move(start.error()));
    auto end = bookmark_anchor_position(state, command.end.block);
    if (!end) return refused(std::move(end.error()));
    if (start->story != end->story)
        return refused(invalid_command("a bookmark's start and end must be in the same story"));
    // Offsets decide only within one paragraph. Equal points are allowed and give an empty
    // bookmark.
    if (end->position < start->position ||
        (end->position == start->position && command.end.offset < command.start.offset))
        return refused(invalid_command("the bookmark's start is after its end"));

    model::Document& document = state.document;
    // A name already in use is not refused: the bookmark moves, so the paragraphs that lose its
    // old marks must be saved along with the new ones.
    const std::optional<model::BookmarkRange> moved = model::find_bookmark(document, command.name);
    std::vector<std::uint64_t> touched{command.start.block, command.end.block};
    if (moved) {
        touched.push_back(moved->startParagraph);
        touched.push_back(moved->endParagraph);
    }
    auto saved = save_paragraph_inlines(state, touched);
    if (!saved) return refused(std::move(saved.error()));

    std::uint32_t start_offset = command.start.offset;
    std::uint32_t end_offset = command.end.offset;
    // The command's offsets count the old marks. They are lowered before the removal, while the
    // old bookmark's range still describes where those marks stood.
    if (moved) {
        start_offset = lowered(command.start, *moved);
        end_offset = lowered(command.end, *moved);
        remove_marks_everywhere(document, moved->id);
    }
    const std::uint32_t id = model::next_bookmark_id(document);
    // The end mark goes in first, because a start mark placed earlier in the same paragraph would
    // shift the end by one. For 2 to 5, the end goes in at 5, then the start at 2 pushes it to 6.
    // For an empty bookmark the same order puts the start in front of the end. The paragraphs are
    // known to exist, since saving their inlines succeeded.
    splice_inlines(*find_paragraph(state, command.end.block), end_offset, end_offset,
                   {model::BookmarkEnd{.id = id}});
    splice_inlines(*find_paragraph(state, command.start.block), start_offset, start_offset,
                   {model::BookmarkStart{.id = id, .name = command.name}});
    return restore_inlines_commands(state, *saved, changes);
}

HandlerResult delete_bookmark(DocState& state, const DeleteBookmark& command, ChangeSet& changes) {
    model::Document& document = state.document;
    const auto found = model::find_bookmark(document, command.name);
    if (!found) return refused(invalid_command("no bookmark " + command.name));
    // Saved before any mark goes, and from every paragraph that holds one, so the undo also brings
    // back a mark in another story or a text box.
    auto saved = save_paragraph_inlines(state, bookmark_paragraphs(document, found->id));
    if (!saved) return refused(std::move(saved.error()));
    remove_marks_everywhere(document, found->id);
    return restore_inlines_commands(state, *saved, changes);
}

HandlerResult insert_cross_reference(DocState& state, const InsertCrossReference& command,
                                     ChangeSet& changes) {
    if (auto checked = check_text_range(state, command.block, command.offset, command.offset);
        !checked)
        return refused(std::move(checked.error()));
    model::Document& document = state.document;
    // Collects the paragraph receiving the field and the one that may receive a hidden bookmark. A
    // named bookmark adds nothing, as its marks stay untouched. A note without a reference adds
    // nothing either and is refused further down, before the first splice.
    std::vector<std::uint64_t> touched{command.block};
    const bool note_target = std::holds_alternative<NoteTargetRef>(command.target);
    if (const auto* target = std::get_if<ParagraphRef>(&command.target))
        touched.push_back(target->block);
    if (const auto* target = std::get_if<CaptionLabelRef>(&command.target))
        touched.push_back(target->block);
    if (const auto* target = std::get_if<NoteTargetRef>(&command.target))
        if (auto paragraph = first_note_reference_paragraph(document, target->id))
            touched.push_back(*paragraph);
    // This also proves that the target blocks are paragraphs, which the unchecked lookups below
    // rely on.
    auto saved = save_paragraph_inlines(state, touched);
    if (!saved) return refused(std::move(saved.error()));

    std::string name;
    // Where the field really goes: the command's offset, raised below for marks newly placed in
    // front of it.
    std::uint64_t u = command.offset;
    if (const auto* target = std::get_if<BookmarkRef>(&command.target)) {
        const auto found = model::find_bookmark(document, target->name);
        if (!found) return refused(invalid_command("no bookmark " + target->name));
        name = found->name;
    } else {
        Range range;
        if (const auto* paragraph_target = std::get_if<ParagraphRef>(&command.target)) {
            const Paragraph* paragraph = find_paragraph(state, paragraph_target->block);
            range = {
                .paragraph = paragraph->id, .start = 0, .end = model::paragraph_length(*paragraph)};
        } else if (const auto* caption = std::get_if<CaptionLabelRef>(&command.target)) {
            const auto label_end = caption_label_end(*find_paragraph(state, caption->block));
            if (!label_end)
                return refused(invalid_command("block " + std::to_string(caption->block) +
                                               " is not a caption"));
            range = {.paragraph = caption->block, .start = 0, .end = *label_end};
        } else {
            const std::uint32_t note = std::get<NoteTargetRef>(command.target).id;
            const auto reference = note_reference_range(document, note);
            if (!reference)
                return refused(invalid_command("no reference to note " + std::to_string(note)));
            range = *reference;
        }
        Paragraph& holder = *find_paragraph(state, range.paragraph);
        const std::string text(
            text::trim_white_space(model::paragraph_text_range(holder, range.start, range.end)));
        // Reusing a fitting bookmark keeps repeated references to one target from adding a new
        // pair of marks each time, and no offset has to move.
        if (auto reused = reusable_ref_bookmark(document, range, text, note_target)) {
            name = std::move(*reused);
        } else {
            name = model::new_ref_bookmark_name(document);
            const std::uint32_t id = model::next_bookmark_id(document);
            // As in add_bookmark, the end mark goes first so that the start offset stays valid.
            splice_inlines(holder, range.end, range.end, {model::BookmarkEnd{.id = id}});
            splice_inlines(holder, range.start, range.start,
                           {model::BookmarkStart{.id = id, .name = name}});
            // New marks in the receiving paragraph shift the insertion point. With a target from 0
            // to 8, an offset of 8 becomes 10, behind the end mark, so the field stays outside its
            // own bookmark; an offset of 3 becomes 4 and lies inside it.
            if (range.paragraph == command.block) {
                if (command.offset >= range.start) ++u;
                if (command.offset >= range.end) ++u;
            }
        }
    }

    Paragraph& paragraph = *find_paragraph(state, command.block);
    // The field takes the formatting found before its insertion point; only the formatted note
    // form overrides it, with superscript.
    model::RunProperties props = run_properties_before_offset(paragraph, u);
    if (command.show == CrossReferenceShow::noteFormatted)
        props.verticalAlign = model::RunVerticalAlign::superscript;
    model::Field field{
        .kind = reference_field(command.show, name, command.hyperlink, note_target),
        .cached = {},
        .props = std::move(props),
        .locked = false,
    };
    splice_inlines(paragraph, u, u, {std::move(field)});

    model::PageTable pages;
    // The caller's page number is entered for the paragraph where the bookmark starts. Without one
    // the table stays empty.
    if (command.page)
        if (const auto bookmark = model::find_bookmark(document, name))
            pages[bookmark->startParagraph] = *command.page;
    // Results come for the document's fields, but only the one at this block and offset is
    // applied, so other fields keep their cached text. The field and its bookmark must both be in
    // place by now, and `u` must be the field's exact offset, or no entry would match.
    if (auto result = find_keyed_text(model::refresh_fields(document, pages), command.block, u))
        model::apply_field_results(document, {std::move(*result)});
    return restore_inlines_commands(state, *saved, changes);
}

} // namespace fennory::write
