/*
 * Edits the inline content of paragraphs: text, run formatting, character styles, fields and
 * images. Most handlers first check the block and range with check_text_range, copy what they are
 * about to overwrite, edit the paragraph in place, mark it changed and return a command that
 * undoes the edit. Insertions are undone by deleting the offsets they took, formatting changes by
 * putting the old inlines back. lock_fields differs in walking all stories of the document and
 * collecting one inverse for each paragraph it changed.
 */
#include "handlers/text/text.hpp"

#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <fennory/core.hpp>
#include <fennory/text/utf8.hpp>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Inline;
using model::Paragraph;

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

EngineError line_feeds() {
    return invalid_command("text must not contain line feeds");
}

// Locks or unlocks the fields of the selected paragraphs of the block (all
// of them without a selection), a paragraph before the text boxes anchored
// in it; keeps the inlines of each paragraph it changed.
void set_fields_locked(model::Block& block, const std::unordered_set<std::uint64_t>* selected,
                       bool locked, std::vector<SavedInlines>& saved) {
    if (auto* table = std::get_if<model::Table>(&block)) {
        for (auto& row : table->rows)
            for (auto& cell : row.cells)
                for (auto& inner : cell.blocks)
                    set_fields_locked(inner, selected, locked, saved);
        return;
    }
    auto* paragraph = std::get_if<Paragraph>(&block);
    if (!paragraph) return;
    if (!selected || selected->contains(paragraph->id)) {
        // Copied before the loop, since the fields are changed in place. The copy is kept only if
        // a field really changed, so an untouched paragraph gets no mark and no inverse.
        std::vector<Inline> before = paragraph->inlines;
        bool changed = false;
        for (auto& item : paragraph->inlines)
            if (auto* field = std::get_if<model::Field>(&item); field && field->locked != locked) {
                field->locked = locked;
                changed = true;
            }
        if (changed) saved.push_back({.paragraph = paragraph->id, .inlines = std::move(before)});
    }
    // The text boxes are searched even if this paragraph is not selected, because a paragraph
    // inside one may be selected by itself.
    for (auto& item : paragraph->inlines)
        if (auto* boxed = std::get_if<model::Box<model::Drawing>>(&item);
            boxed && boxed->get() && (*boxed)->text)
            for (auto& inner : (*boxed)->text->blocks)
                set_fields_locked(inner, selected, locked, saved);
}

} // namespace

std::optional<std::string> keep_known_style(const std::optional<std::string>& style,
                                            const model::StyleSheet& sheet) {
    // A missing, empty or unknown id gives none, so the run does not refer to a style the sheet
    // lacks.
    if (!style || style->empty() || !model::find_style(sheet, *style)) return std::nullopt;
    return style;
}

HandlerResult insert_text(DocState& state, const InsertText& command, ChangeSet& changes) {
    if (has_line_break(command.text)) return refused(line_feeds());
    auto paragraph = check_text_range(state, command.block, command.offset, command.offset);
    if (!paragraph) return refused(std::move(paragraph.error()));
    model::Run run;
    // Given properties bring their own style with them, even when that is none; nothing is mixed
    // in from the neighbouring text. Without them the new text looks like the text before it.
    if (command.props) {
        run.props = **command.props;
        run.style = command.style;
    } else {
        run = formatting_before_offset(**paragraph, command.offset);
    }
    // Without a link in the command, the run keeps what it got above.
    if (command.link) run.link = **command.link;
    run.style = keep_known_style(run.style, state.document.styles);
    run.text = command.text;
    splice_inlines(**paragraph, command.offset, command.offset, {std::move(run)});
    changes.mark_changed(command.block);
    // The length is counted in scalars, not bytes: "né" inserted at offset 4 takes 3 bytes but 2
    // offsets, so the inverse deletes 4 to 6. The sum is made in 64 bits before it is capped.
    return DeleteText{
        .block = command.block,
        .from = command.offset,
        .to = cap_offset(std::uint64_t{command.offset} + text::scalar_count(command.text)),
    };
}

HandlerResult replace_text(DocState& state, const ReplaceText& command, ChangeSet& changes) {
    if (has_line_break(command.text)) return refused(line_feeds());
    auto paragraph = check_text_range(state, command.block, command.from, command.to);
    if (!paragraph) return refused(std::move(paragraph.error()));
    std::vector<Inline> replacement;
    // Empty text leaves the replacement empty, which makes this a plain deletion.
    if (!command.text.empty()) {
        // Replaced text hands its formatting on from its first character. For an empty range there
        // is none, so the text before the offset gives it, as in insert_text.
        model::Run run = command.from < command.to
                             ? formatting_at_offset(**paragraph, command.from)
                             : formatting_before_offset(**paragraph, command.from);
        run.text = command.text;
        replacement.push_back(std::move(run));
    }
    return replace_inline_range(state, command.block, command.from, command.to,
                                std::move(replacement), true, changes);
}

HandlerResult set_run_props(DocState& state, const SetRunProps& command, ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.from, command.to);
    if (!paragraph) return refused(std::move(paragraph.error()));
    Paragraph& target = **paragraph;
    // Copied before the change, as it becomes the inverse. Formatting leaves the text length
    // alone, so the same from and to still fit on undo.
    std::vector<Inline> old = copy_inline_range(target, command.from, command.to);
    // A toggle switched off where the paragraph's style would not switch it
    // on is removed rather than stored as false.
    const model::RunProperties plain =
        model::resolve_run_properties(state.document, target.props, model::Run{});
    ToggleMask clear{};
    // A toggle the patch leaves out does not equal false and is not cleared. One that the
    // paragraph leaves unset does not equal true and counts as off. Switching bold off under a
    // bold style therefore stores false, while under a plain style it removes the value.
    for (std::size_t t = 0; t < run_toggles.size(); ++t)
        clear[t] = command.patch.*run_toggles[t] == false && plain.*run_toggles[t] != true;
    apply_run_props_range(target, command.from, command.to, command.patch, clear);
    changes.mark_changed(command.block);
    return RestoreInlines{
        .block = command.block, .from = command.from, .to = command.to, .inlines = std::move(old)};
}

HandlerResult apply_character_style(DocState& state, const ApplyCharacterStyle& command,
                                    ChangeSet& changes) {
    std::optional<std::string> style;
    // No style or an empty id leaves style unset, and that is what the range is then given.
    if (command.style && !command.style->empty()) {
        const model::Style* found = model::find_style(state.document.styles, *command.style);
        // A linked style stands for a pair, so the run gets the id it links to, or its own id if
        // it has no link. Paragraph and table styles are refused like unknown ids.
        if (found && found->kind == model::StyleKind::character)
            style = found->id;
        else if (found && found->kind == model::StyleKind::linked)
            style = found->link ? *found->link : found->id;
        else
            return refused(EngineError{EngineError::UnknownParagraphStyle{*command.style}});
    }
    auto paragraph = check_text_range(state, command.block, command.from, command.to);
    if (!paragraph) return refused(std::move(paragraph.error()));
    std::vector<Inline> old = copy_inline_range(**paragraph, command.from, command.to);
    set_run_style_range(**paragraph, command.from, command.to, style);
    changes.mark_changed(command.block);
    return RestoreInlines{
        .block = command.block, .from = command.from, .to = command.to, .inlines = std::move(old)};
}

HandlerResult clear_formatting(DocState& state, const ClearFormatting& command,
                               ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.from, command.to);
    if (!paragraph) return refused(std::move(paragraph.error()));
    Paragraph& target = **paragraph;
    std::vector<Inline> old = copy_inline_range(target, command.from, command.to);
    model::ParagraphProperties old_props = target.props;
    clear_run_formatting_range(target, command.from, command.to);
    if (command.paragraph) {
        model::ParagraphProperties cleared;
        // The section end is carried over whether or not the style is kept, because losing it
        // would change the document's sections and not just the look of the paragraph.
        cleared.sectionEnd = old_props.sectionEnd;
        // The numbering stays together with the style; the other paragraph properties go back to
        // their defaults in either case.
        if (command.keepStyle) {
            cleared.style = old_props.style;
            cleared.numbering = old_props.numbering;
        }
        target.props = std::move(cleared);
    }
    changes.mark_changed(command.block);
    WriteCommand inverse = RestoreInlines{
        .block = command.block, .from = command.from, .to = command.to, .inlines = std::move(old)};
    if (!command.paragraph) return inverse;
    // Runs and paragraph properties were both changed, so undo needs a command for each.
    Compound both;
    both.commands.push_back(std::move(inverse));
    both.commands.push_back(
        RestoreParagraphProps{.items = {{command.block, std::move(old_props)}}});
    return both;
}

HandlerResult insert_field(DocState& state, const InsertField& command, ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.offset, command.offset);
    if (!paragraph) return refused(std::move(paragraph.error()));
    // The field starts unlocked, with an empty cached text if none was given, and takes the
    // formatting of the text before it.
    model::Field field{
        .kind = command.field,
        .cached = command.cached.value_or(std::string{}),
        .props = run_properties_before_offset(**paragraph, command.offset),
        .locked = false,
    };
    splice_inlines(**paragraph, command.offset, command.offset, {std::move(field)});
    changes.mark_changed(command.block);
    // A field takes one offset, however long its cached text is.
    return DeleteText{.block = command.block,
                      .from = command.offset,
                      .to = cap_offset(std::uint64_t{command.offset} + 1)};
}

HandlerResult insert_image(DocState& state, const InsertImage& command, ChangeSet& changes) {
    auto paragraph = check_text_range(state, command.block, command.offset, command.offset);
    if (!paragraph) return refused(std::move(paragraph.error()));
    if (command.contentType.empty()) return refused(invalid_command("missing content type"));
    if (auto plain = check_content_type(command.contentType); !plain)
        return refused(std::move(plain.error()));
    if (command.width <= 0 || command.height <= 0)
        return refused(invalid_command("image size must be positive"));
    // Everything that can be refused about the command is checked before the media store changes,
    // so a bad image leaves no entry behind.
    auto bytes = core::base64_decode(command.bytesBase64);
    if (!bytes)
        return refused(bad_request("invalid base64: " + core::display_base64_error(bytes.error())));
    core::MediaStore& media = state.document.media;
    // The count before and after the insert tells whether the store gained an entry.
    const std::size_t entries = core::sorted_media_ids(media).size();
    auto id = core::media_insert(media, command.contentType, std::move(*bytes));
    if (!id) return refused(invalid_command(core::display_media_error(id.error())));
    model::InlineImage image;
    image.media = *id;
    image.width = command.width;
    image.height = command.height;
    image.alt = command.alt;
    splice_inlines(**paragraph, command.offset, command.offset, {std::move(image)});
    changes.mark_changed(command.block);
    WriteCommand inverse = DeleteText{.block = command.block,
                                      .from = command.offset,
                                      .to = cap_offset(std::uint64_t{command.offset} + 1)};
    // With 4 entries before and 4 after, the image was already stored and other places may use it,
    // so undo deletes just the inline. With 5 after, the new entry is removed as well.
    if (core::sorted_media_ids(media).size() == entries) return inverse;
    Compound both;
    both.commands.push_back(std::move(inverse));
    both.commands.push_back(RemoveMedia{.id = *id});
    return both;
}

HandlerResult lock_fields(DocState& state, const LockFields& command, ChangeSet& changes) {
    std::optional<std::unordered_set<std::uint64_t>> selected;
    // No list means all paragraphs, passed on as a null pointer. An empty list is different: it
    // gives an empty set and selects none.
    if (command.blocks) selected.emplace(command.blocks->begin(), command.blocks->end());
    std::vector<SavedInlines> saved;
    for (auto& story : model::stories_mut(state.document))
        for (auto& block : story)
            set_fields_locked(block, selected ? &*selected : nullptr, command.locked, saved);
    Compound inverse;
    for (auto& entry : saved) {
        const Paragraph* paragraph = find_paragraph(state, entry.paragraph);
        changes.mark_changed(entry.paragraph);
        // Locking does not change a paragraph's length, so the length read now spans the same
        // inlines as the saved copy, from 0 to the end.
        inverse.commands.push_back(RestoreInlines{
            .block = entry.paragraph,
            .from = 0,
            .to = paragraph ? cap_offset(model::paragraph_length(*paragraph)) : 0,
            .inlines = std::move(entry.inlines),
        });
    }
    // Called after the loop, when changes already names each paragraph whose fields were switched.
    flag_changed_comment_text(state.document, changes);
    return inverse;
}

} // namespace fennory::write
