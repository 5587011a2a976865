/*
 * Carries out edits of the style sheet and of the styles paragraphs refer to, and gives back for
 * each edit the command that undoes it. Most sheet edits run inside edit_sheet, which copies the
 * sheet first and either puts the copy back on failure or returns it as the inverse. The two
 * handlers that also rewrite blocks collect their restore commands from the old document before
 * they store the new one. Blocks to send again are reported through the ChangeSet, mostly by
 * following style lineages after the edit. The ensure functions add missing styles straight to the
 * document and give no inverse, so their callers need their own copy of the sheet.
 */
#include "handlers/style.hpp"

#include "handlers/handler.hpp"
#include "handlers/paragraph.hpp"
#include "primitives/inline_range.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::ParagraphProperties;
using model::RunProperties;
using model::Style;
using model::StyleKind;

// Serves styles of every kind, although the error it builds names paragraph styles.
EngineError unknown_style(std::string id) {
    return {EngineError::UnknownParagraphStyle{std::move(id)}};
}

// Puts the style unless the sheet has its id.
void put_missing(model::StyleSheet& sheet, Style style) {
    // A style already there is kept even when its definition differs, so a second call with the
    // same id adds nothing.
    if (!model::find_style(sheet, style.id)) sheet.styles.push_back(std::move(style));
}

// Does not check that the parent exists: callers pass an id taken from the sheet, or none.
Style fixed_style(std::string id, std::string name, StyleKind kind,
                  std::optional<std::string> based_on) {
    Style style = model::new_style(std::move(id), std::move(name), kind);
    style.basedOn = std::move(based_on);
    return style;
}

// Sets only the line spacing. Before and after stay unset, so they are still inherited unless the
// caller fills them in.
model::Spacing single_spacing() {
    return model::Spacing{
        .before = std::nullopt, .after = std::nullopt, .line = model::LineMultiple{.factor = 1.0}};
}

// The parent a style added on demand falls back to: the sheet's default
// style of its own kind, since a character or table style may not be based
// on a paragraph style.
std::optional<std::string> default_parent(const model::StyleSheet& sheet, StyleKind kind) {
    // Numbering styles leave before the lookup, so one added on demand gets no fallback parent.
    if (kind == StyleKind::numbering) return std::nullopt;
    if (const Style* style = model::default_style_of_kind(sheet, kind)) return style->id;
    return std::nullopt;
}

// The table of figures style, which the catalogue lacks.
Style table_of_figures(const model::StyleSheet& sheet) {
    // Empty when the sheet has no default paragraph style; the new style then has neither a parent
    // nor a next style.
    const auto normal = default_paragraph_style_id(sheet);
    Style style = fixed_style("TableofFigures", "table of figures", StyleKind::paragraph, normal);
    style.next = normal;
    // The 0 is a set value and overrides space inherited from the parent, whereas the two empty
    // members let the parent's values through.
    style.paragraph.spacing =
        model::Spacing{.before = std::nullopt, .after = 0, .line = std::nullopt};
    style.priority = 99;
    style.unhideWhenUsed = true;
    return style;
}

// Optional is a std::optional or a model::OptionalBox.
template <class Optional>
Optional differing(const Optional& a, const Optional& b) {
    // A value that only b has gives nothing, so a difference can add or replace a value but not
    // take one away. With a = 12, b = 10 gives 12 and b = 12 gives nothing.
    if (a && (!b || *a != *b)) return a;
    return std::nullopt;
}

// Works side by side instead of taking a's indent whole, because a side missing in a would
// otherwise let b's value show through once the result is laid over b.
std::optional<model::Indent> indent_difference(const std::optional<model::Indent>& a,
                                               const std::optional<model::Indent>& b) {
    if ((!a && !b) || (a && b && *a == *b)) return std::nullopt;
    const model::Indent x = a.value_or(model::Indent{});
    const model::Indent y = b.value_or(model::Indent{});
    const auto side = [](const std::optional<std::int32_t>& mine,
                         const std::optional<std::int32_t>& theirs) {
        // A side a has is copied even when b has the same value, and a side only b has becomes an
        // explicit 0 that cancels it. With a = left 720 and b = left 720, right 300, the result is
        // left 720, right 0.
        return mine ? mine : theirs ? std::optional<std::int32_t>(0) : std::nullopt;
    };
    // First-line and hanging indents are treated as alternatives. One that only b has is zeroed
    // only when a has neither: a hanging 360 against a first line of 240 gives just hanging 360,
    // while no indent in a against that first line gives firstLine 0.
    return model::Indent{
        .left = side(x.left, y.left),
        .right = side(x.right, y.right),
        .firstLine = x.firstLine                   ? x.firstLine
                     : (!x.hanging && y.firstLine) ? std::optional<std::int32_t>(0)
                                                   : std::nullopt,
        .hanging = x.hanging                     ? x.hanging
                   : (!x.firstLine && y.hanging) ? std::optional<std::int32_t>(0)
                                                 : std::nullopt,
    };
}

// The same side-by-side scheme as indent_difference, for the space before and after and the line
// spacing.
std::optional<model::Spacing> spacing_difference(const std::optional<model::Spacing>& a,
                                                 const std::optional<model::Spacing>& b) {
    if ((!a && !b) || (a && b && *a == *b)) return std::nullopt;
    const model::Spacing x = a.value_or(model::Spacing{});
    const model::Spacing y = b.value_or(model::Spacing{});
    const auto side = [](const std::optional<std::int32_t>& mine,
                         const std::optional<std::int32_t>& theirs) {
        return mine ? mine : theirs ? std::optional<std::int32_t>(0) : std::nullopt;
    };
    // Line spacing that only b has is cancelled with a factor of 1.0, as 0 would not mean plain
    // lines. With a absent and b = after 200, line factor 1.5, the result is after 0, line factor
    // 1.0 and before unset.
    return model::Spacing{
        .before = side(x.before, y.before),
        .after = side(x.after, y.after),
        .line = x.line   ? x.line
                : y.line ? std::optional<model::LineSpacing>(model::LineMultiple{.factor = 1.0})
                         : std::nullopt,
    };
}

// restoreInlines over the whole paragraph, then restoreParagraphProps: the
// paragraph exactly as it is now.
void push_paragraph_restore(const model::Paragraph& paragraph, std::vector<WriteCommand>& out) {
    // Both commands hold copies of the paragraph's present content, so this has to run before the
    // paragraph is changed. The range ends at the present length, so the inverse fits only while
    // the paragraph still has that length.
    out.push_back(RestoreInlines{.block = paragraph.id,
                                 .from = 0,
                                 .to = cap_offset(model::paragraph_length(paragraph)),
                                 .inlines = paragraph.inlines});
    out.push_back(RestoreParagraphProps{.items = {{paragraph.id, paragraph.props}}});
}

// The frame of every sheet edit: a copy first, restoreStyles with it.
template <class Edit>
HandlerResult edit_sheet(DocState& state, ChangeSet& changes, const Edit& edit) {
    // Taken before the edit runs, because the same copy serves as the rollback on failure and as
    // the inverse on success.
    model::StyleSheet snapshot = model::clone_style_sheet(state.document.styles);
    if (auto done = edit(state.document.styles); !done) {
        // An edit may fail halfway: add_style can have added the linked style before its character
        // partner is refused. Putting the copy back removes such leftovers.
        state.document.styles = std::move(snapshot);
        return refused(map_style_error(done.error()));
    }
    // Reached only on success, so a refused edit does not report the sheet as changed.
    changes.styles = true;
    return RestoreStyles{.styles = std::move(snapshot)};
}

// The run properties of a base with the character style laid over it.
RunProperties with_character_style(RunProperties base, const model::StyleSheet& sheet,
                                   const std::optional<std::string>& style) {
    // Without a character style the base comes back as it was. The result is what a run shows
    // before its own direct properties are laid on top.
    if (style)
        model::apply_character_style_run_properties(
            base, model::character_style_run_properties(sheet, *style));
    return base;
}

} // namespace

// Only a missing style keeps an error kind of its own; the other style errors become an invalid
// command carrying their text.
EngineError map_style_error(const model::StyleError& error) {
    if (const auto* unknown = std::get_if<model::style_error::UnknownStyle>(&error))
        return unknown_style(unknown->id);
    return invalid_command(model::style_error_text(error));
}

void ensure_builtin_style(model::Document& document, std::string_view id) {
    model::StyleSheet& sheet = document.styles;
    if (model::find_style(sheet, id)) return;
    // Built only after the sheet was found to lack the id, so the usual case costs a single
    // lookup. An id that neither the sheet nor the catalogue knows, other than the table of
    // figures, adds nothing and reports nothing.
    const model::StyleSheet catalogue = model::builtin_style_sheet();
    if (const Style* builtin = model::find_style(catalogue, id)) {
        Style copy = *builtin;
        // Has to happen before the style is put in, since its parent may be another catalogue
        // style that this sheet never received.
        if (copy.basedOn && !model::find_style(sheet, *copy.basedOn))
            copy.basedOn = default_parent(sheet, copy.kind);
        // A style that names itself as next loses that reference too, because the copy is not in
        // the sheet yet.
        if (copy.next && !model::find_style(sheet, *copy.next)) copy.next.reset();
        (void)model::put_style(sheet, std::move(copy));
    } else if (id == "TableofFigures") {
        (void)model::put_style(sheet, table_of_figures(sheet));
    }
}

void ensure_toc_styles(model::Document& document, std::uint8_t levels) {
    model::StyleSheet& sheet = document.styles;
    std::optional<std::string> base = default_paragraph_style_id(sheet);
    // A sheet may hold \"Normal\" without marking it as the default. If that is missing as well,
    // the styles below get no parent and no next style.
    if (!base && model::find_style(sheet, "Normal")) base = "Normal";
    Style heading = fixed_style("TOCHeading", "TOC Heading", StyleKind::paragraph, base);
    heading.next = base;
    if (model::find_style(sheet, "Heading1")) {
        // Copies the resolved look of Heading1 instead of basing the style on it, so later edits
        // of Heading1 do not reach this title. The style reference and the numbering are dropped,
        // so the title does not count as a numbered heading.
        heading.paragraph = model::resolve_paragraph_style(sheet, "Heading1");
        heading.paragraph.style.reset();
        heading.paragraph.numbering.reset();
        heading.run = model::resolve_style_run_properties(sheet, "Heading1");
    }
    put_missing(sheet, std::move(heading));
    // The counter is wider than levels on purpose of the comparison: a std::uint8_t could never
    // exceed 255 and would wrap to 0 for ever. With levels 0 only the heading style is added.
    for (unsigned n = 1; n <= levels; ++n) {
        Style level = fixed_style("TOC" + std::to_string(n), "toc " + std::to_string(n),
                                  StyleKind::paragraph, base);
        level.next = base;
        level.paragraph.spacing =
            model::Spacing{.before = std::nullopt, .after = 100, .line = std::nullopt};
        // Level 1 sets no indent and inherits its parent's; level 3 gets (3 - 1) * 220 = 440.
        if (n >= 2)
            level.paragraph.indent =
                model::Indent{.left = static_cast<std::int32_t>((n - 1) * 220)};
        put_missing(sheet, std::move(level));
    }
}

// Gives the text style's id whether the style was added now or was there before, so the caller can
// use it at once.
std::string ensure_note_styles(model::Document& document, bool endnote) {
    model::StyleSheet& sheet = document.styles;
    const std::string text_id = endnote ? "EndnoteText" : "FootnoteText";
    Style text = fixed_style(text_id, endnote ? "endnote text" : "footnote text",
                             StyleKind::paragraph, default_paragraph_style_id(sheet));
    text.paragraph.spacing = single_spacing();
    // single_spacing leaves this member open, so without the 0 the notes would inherit the space
    // after from the default style.
    text.paragraph.spacing->after = 0;
    text.run.size = 1000;
    put_missing(sheet, std::move(text));
    // A character style without a parent, since the sheet's default paragraph style would be a
    // parent of the wrong kind.
    Style reference = fixed_style(endnote ? "EndnoteReference" : "FootnoteReference",
                                  endnote ? "endnote reference" : "footnote reference",
                                  StyleKind::character, std::nullopt);
    reference.run.verticalAlign = model::RunVerticalAlign::superscript;
    put_missing(sheet, std::move(reference));
    return text_id;
}

void ensure_comment_styles(model::Document& document) {
    model::StyleSheet& sheet = document.styles;
    Style text = fixed_style("CommentText", "annotation text", StyleKind::paragraph,
                             default_paragraph_style_id(sheet));
    // Unlike the note text, the space after stays unset here and comes from the parent.
    text.paragraph.spacing = single_spacing();
    text.run.size = 1000;
    put_missing(sheet, std::move(text));
    Style reference =
        fixed_style("CommentReference", "annotation reference", StyleKind::character, std::nullopt);
    reference.run.size = 800;
    put_missing(sheet, std::move(reference));
}

std::optional<std::string> keep_defined_style(const std::optional<std::string>& style,
                                              const model::StyleSheet& sheet) {
    // No id and an id the sheet lacks are treated alike, so the result can be stored as a
    // reference that does not dangle.
    if (!style || !model::find_style(sheet, *style)) return std::nullopt;
    return style;
}

// Reads the sheet as it is at the time of the call, so callers run it after their edit. An id
// already removed from the sheet is in no lineage to be found, which is why delete_style gathers
// its blocks beforehand.
void mark_style_users_changed(const model::Document& document, std::string_view id,
                              ChangeSet& changes) {
    for (const Style& style : document.styles.styles) {
        // Styles know their parent but not their children, so each style is asked for its own
        // chain. If Heading2 is based on Heading1, a change of Heading1 marks the blocks of both.
        const auto lineage = model::style_lineage_ids(document.styles, style.id);
        if (std::ranges::find(lineage, id) == lineage.end()) continue;
        for (const std::uint64_t block : model::blocks_with_style(document, style.id))
            changes.mark_changed(block);
    }
}

// Compares member by member. A member added to RunProperties has to be listed here as well, or its
// difference is silently lost.
RunProperties run_properties_difference(const RunProperties& a, const RunProperties& b) {
    return RunProperties{
        .font = differing(a.font, b.font),
        .size = differing(a.size, b.size),
        .bold = differing(a.bold, b.bold),
        .italic = differing(a.italic, b.italic),
        .underline = differing(a.underline, b.underline),
        .strike = differing(a.strike, b.strike),
        .color = differing(a.color, b.color),
        .highlight = differing(a.highlight, b.highlight),
        .verticalAlign = differing(a.verticalAlign, b.verticalAlign),
        .smallCaps = differing(a.smallCaps, b.smallCaps),
        .allCaps = differing(a.allCaps, b.allCaps),
        .doubleStrike = differing(a.doubleStrike, b.doubleStrike),
        .charSpacing = differing(a.charSpacing, b.charSpacing),
        .scale = differing(a.scale, b.scale),
        .kerning = differing(a.kerning, b.kerning),
        .position = differing(a.position, b.position),
        .outline = differing(a.outline, b.outline),
        .shadow = differing(a.shadow, b.shadow),
        .emboss = differing(a.emboss, b.emboss),
        .imprint = differing(a.imprint, b.imprint),
        .hidden = differing(a.hidden, b.hidden),
        .rtl = differing(a.rtl, b.rtl),
    };
}

// Members not compared here, such as the style reference and the numbering, stay unset in the
// result.
ParagraphProperties paragraph_properties_difference(const ParagraphProperties& a,
                                                    const ParagraphProperties& b) {
    ParagraphProperties result;
    result.alignment = differing(a.alignment, b.alignment);
    result.indent = indent_difference(a.indent, b.indent);
    result.spacing = spacing_difference(a.spacing, b.spacing);
    result.keepNext = differing(a.keepNext, b.keepNext);
    result.pageBreakBefore = differing(a.pageBreakBefore, b.pageBreakBefore);
    result.contextualSpacing = differing(a.contextualSpacing, b.contextualSpacing);
    result.outlineLevel = differing(a.outlineLevel, b.outlineLevel);
    result.borders = differing(a.borders, b.borders);
    result.shading = differing(a.shading, b.shading);
    // Tabs are a plain list without an unset state, so the list is taken whole from a when it
    // differs at all.
    if (a.tabs != b.tabs) result.tabs = a.tabs;
    return result;
}

HandlerResult set_paragraph_props(DocState& state, const SetParagraphProps& command,
                                  ChangeSet& changes) {
    const ParagraphProperties& patch = *command.patch;
    // A patch with automatic shading means no shading. The merge runs first and the reset after
    // it, so the paragraph ends up without direct shading instead of storing the automatic colour.
    const bool clears_shading =
        patch.shading && std::holds_alternative<model::AutoColor>(*patch.shading);
    return change_paragraph_props(state, command.blocks, changes,
                                  [&](std::uint64_t, ParagraphProperties& props) {
                                      model::merge_paragraph_properties(props, patch);
                                      if (clears_shading) props.shading.reset();
                                  });
}

HandlerResult set_style(DocState& state, const SetStyle& command, ChangeSet& changes) {
    const Style* style = model::find_style(state.document.styles, command.style);
    // Character, table and numbering styles are refused with the same error as an id the sheet
    // lacks.
    if (!style || (style->kind != StyleKind::paragraph && style->kind != StyleKind::linked))
        return refused(unknown_style(command.style));
    std::optional<std::string> stored = command.style;
    // The default style is stored as no style at all, so the paragraph follows along when another
    // style becomes the default.
    if (default_paragraph_style_id(state.document.styles) == command.style) stored.reset();
    return change_paragraph_props(
        state, command.blocks, changes,
        [&](std::uint64_t, ParagraphProperties& props) { props.style = stored; });
}

HandlerResult add_style(DocState& state, const AddStyle& command, ChangeSet& changes) {
    return edit_sheet(state, changes, [&](model::StyleSheet& sheet) -> model::StyleCheck {
        if (auto added = model::add_style(sheet, *command.style); !added) return added;
        // Only a linked style needs the character partner made below; for the other kinds the work
        // is done.
        if (command.style->kind != StyleKind::linked) return {};
        const Style& linked = *command.style;
        // Without a given link, a style with the id \"Quote\" gets the partner \"QuoteChar\". A
        // partner the sheet already has is taken as it stands, its own link included.
        const std::string partner = linked.link ? *linked.link : linked.id + "Char";
        if (!model::find_style(sheet, partner)) {
            Style character =
                model::new_style(partner, linked.name + " Char", StyleKind::character);
            character.link = linked.id;
            // Only the run half of the formatting goes over, since a character style has no use
            // for the paragraph half.
            character.run = linked.run;
            character.priority = linked.priority;
            character.custom = true;
            character.basedOn = keep_defined_style("DefaultParagraphFont", sheet);
            if (auto added = model::add_style(sheet, std::move(character)); !added) return added;
        }
        // Looked up anew because the command's style is not the sheet's copy, and adding the
        // partner may have moved the stored styles. The lookup succeeds, as the style was added
        // above.
        model::find_style(sheet, linked.id)->link = partner;
        return {};
    });
}

HandlerResult update_style(DocState& state, const UpdateStyle& command, ChangeSet& changes) {
    auto inverse = edit_sheet(state, changes, [&](model::StyleSheet& sheet) {
        return model::update_style(sheet, command.id, *command.patch);
    });
    // Blocks are marked only after a successful edit, with the lineages as the patch left them.
    if (inverse) mark_style_users_changed(state.document, command.id, changes);
    return inverse;
}

// Marks no blocks, unlike update_style: only the sheet is reported as changed.
HandlerResult rename_style(DocState& state, const RenameStyle& command, ChangeSet& changes) {
    return edit_sheet(state, changes, [&](model::StyleSheet& sheet) {
        return model::rename_style(sheet, command.id, command.name);
    });
}

HandlerResult set_default_style(DocState& state, const SetDefaultStyle& command,
                                ChangeSet& changes) {
    std::optional<std::string> previous;
    // The id is copied out now, because after the edit the sheet no longer tells which style was
    // the default.
    if (const Style* style = model::default_style_of_kind(state.document.styles, command.kind))
        previous = style->id;
    auto inverse = edit_sheet(state, changes, [&](model::StyleSheet& sheet) {
        return model::set_default_style(sheet, command.kind, command.id);
    });
    if (!inverse) return inverse;
    mark_style_users_changed(state.document, command.id, changes);
    // Unstyled blocks used the previous default and now use the new one;
    // the blocks styled explicitly with the previous default change too.
    if (previous)
        for (const std::uint64_t block : model::blocks_with_style(state.document, *previous))
            changes.mark_changed(block);
    return inverse;
}

HandlerResult set_style_defaults(DocState& state, const SetStyleDefaults& command,
                                 ChangeSet& changes) {
    return edit_sheet(state, changes, [&](model::StyleSheet& sheet) -> model::StyleCheck {
        if (command.run) model::overlay_run_properties(sheet.defaults.run, **command.run);
        if (command.paragraph) {
            // A copy, because the command is constant and the style reference has to go: the
            // defaults lie beneath all styles and cannot name one themselves.
            ParagraphProperties patch = **command.paragraph;
            patch.style.reset();
            model::merge_paragraph_properties(sheet.defaults.paragraph, patch);
        }
        return {};
    });
}

HandlerResult apply_style_set(DocState& state, const ApplyStyleSet& command, ChangeSet& changes) {
    auto inverse = edit_sheet(state, changes, [&](model::StyleSheet& sheet) -> model::StyleCheck {
        model::apply_style_set(sheet, *command.set);
        return {};
    });
    // The edit above returns success in every case, so the inverse needs no test before blocks are
    // marked.
    for (const auto& entry : command.set->styles)
        if (entry.id != "Normal") mark_style_users_changed(state.document, entry.id, changes);
    return inverse;
}

HandlerResult update_style_from_selection(DocState& state, const UpdateStyleFromSelection& command,
                                          ChangeSet& changes) {
    model::Document& document = state.document;
    const Style* style = model::find_style(document.styles, command.id);
    // Table and numbering styles cannot take their look from text. A linked style passes and is
    // handled like a paragraph style from here on.
    if (!style || style->kind == StyleKind::table || style->kind == StyleKind::numbering)
        return refused(unknown_style(command.id));
    // Kept as a value, since the sheet that the style pointer leads into is changed further down.
    const bool character = style->kind == StyleKind::character;
    // An empty range at the offset checks the block and the position in one call.
    auto found = check_text_range(state, command.block, command.offset, command.offset);
    if (!found) return refused(std::move(found.error()));
    // A copy, not a reference: it stays the old state that the differences below are measured
    // against.
    const model::Paragraph old = **found;
    const std::uint64_t length = model::paragraph_length(old);
    // At the very end no character follows, so the one before decides. In a paragraph of length 5,
    // offset 2 looks forward and offset 5 looks back.
    const model::Run at = command.offset < length ? formatting_at_offset(old, command.offset)
                                                  : formatting_before_offset(old, command.offset);
    const RunProperties selection = model::resolve_run_properties(document, old.props, at);
    std::vector<WriteCommand> restores;
    // Both restores are taken before the sheet or the paragraph changes; later they would hold the
    // new state.
    push_paragraph_restore(old, restores);
    restores.push_back(RestoreStyles{.styles = model::clone_style_sheet(document.styles)});

    const model::Run bare_run{};
    model::StylePatch patch;
    if (character) {
        // What unformatted text of this paragraph would show with the character style alone. Only
        // what the point shows beyond that has to go into the style.
        const RunProperties base =
            with_character_style(model::resolve_run_properties(document, old.props, bare_run),
                                 document.styles, command.id);
        patch.run = run_properties_difference(selection, base);
    } else {
        // A paragraph with nothing but the target style. It keeps the old numbering so that the
        // numbering is on both sides of the comparison and does not itself count as a difference
        // to store in the style.
        ParagraphProperties bare{};
        bare.style = command.id;
        bare.numbering = old.props.numbering;
        patch.paragraph = paragraph_properties_difference(
            model::resolve_paragraph_properties(document, old.props),
            model::resolve_paragraph_properties(document, bare));
        patch.run = run_properties_difference(
            selection, model::resolve_run_properties(document, bare, bare_run));
    }
    // Does not go through edit_sheet, because the inverse has to cover the paragraph as well as
    // the sheet.
    if (auto updated = model::update_style(document.styles, command.id, patch); !updated)
        return refused(map_style_error(updated.error()));
    changes.styles = true;

    model::Paragraph result = old;
    if (!character) {
        ParagraphProperties props = old.props;
        // As in set_style, the default style is stored as no style.
        props.style = default_paragraph_style_id(document.styles) == command.id
                          ? std::nullopt
                          : std::optional(command.id);
        // The members the style now supplies (or already gave) leave the
        // paragraph; those the style never takes (keepLines, widowControl,
        // the line-number and hyphenation switches, the mark's formatting)
        // stay, so the paragraph keeps its look.
        props.alignment.reset();
        props.indent.reset();
        props.spacing.reset();
        props.keepNext.reset();
        props.pageBreakBefore.reset();
        props.contextualSpacing.reset();
        props.outlineLevel.reset();
        props.borders.reset();
        props.shading.reset();
        props.tabs.clear();
        result.props = std::move(props);
    }
    const model::StyleSheet& sheet = document.styles;
    // The look a run gets from the paragraph alone, read from the updated sheet. The paragraph's
    // own style comes first, then the default paragraph style, and the bare defaults remain when
    // the sheet has neither.
    RunProperties paragraph_base = sheet.defaults.run;
    if (result.props.style && model::find_style(sheet, *result.props.style))
        paragraph_base = model::resolve_style_run_properties(sheet, *result.props.style);
    else if (const auto normal = default_paragraph_style_id(sheet))
        paragraph_base = model::resolve_style_run_properties(sheet, *normal);
    for (model::Inline& item : result.inlines) {
        auto* run = std::get_if<model::Run>(&item);
        if (!run) continue;
        // Every run of the paragraph that looks like the point takes the character style, not only
        // the run at the point.
        if (character && model::resolve_run_properties(document, old.props, *run) == selection)
            run->style = command.id;
        // Has to follow the style change above, as the base depends on the run's style. Direct
        // bold goes when the base is now bold too, while a direct size of 1400 over a base of 1000
        // stays.
        run->props = run_properties_difference(
            run->props, with_character_style(paragraph_base, sheet, run->style));
    }
    auto target = expect_paragraph(state, command.block);
    if (!target) return refused(std::move(target.error()));
    **target = std::move(result);
    changes.mark_changed(command.block);
    // Other blocks that use the style, or one based on it, change their look as well, although
    // only this paragraph was rewritten.
    mark_style_users_changed(document, command.id, changes);
    return reversed_compound(std::move(restores));
}

HandlerResult delete_style(DocState& state, const DeleteStyle& command, ChangeSet& changes) {
    model::Document& document = state.document;
    model::StyleSheet snapshot = model::clone_style_sheet(document.styles);
    // Gathered before the removal, because afterwards no block refers to the id any more.
    const std::vector<std::uint64_t> users = model::blocks_with_style(document, command.id);
    // The removal checks everything before it changes anything, so the
    // blocks it will change are copied from a trial on a copy of the sheet
    // and stories only when it is known to succeed.
    model::Document trial = document;
    std::optional<std::string_view> replacement;
    if (command.replacement) replacement = *command.replacement;
    // Works on the trial alone, so a refusal leaves the document, its sheet and the ChangeSet as
    // they were.
    auto changed = model::remove_document_style(trial, command.id, replacement);
    if (!changed) return refused(map_style_error(changed.error()));
    std::vector<WriteCommand> restores;
    for (const std::uint64_t id : *changed) {
        // Reads the block from the state, which still holds the old document. This loop therefore
        // has to end before the trial is moved in.
        const model::Block* block = find_block(state, id);
        if (!block) continue;
        // For a table only its properties are saved, not its content; a paragraph is saved with
        // its inlines, since its runs can name the deleted style too.
        if (const auto* table = std::get_if<model::Table>(block))
            restores.push_back(RestoreTableProps{.table = id, .props = table->props});
        else if (const auto* paragraph = std::get_if<model::Paragraph>(block))
            push_paragraph_restore(*paragraph, restores);
    }
    document = std::move(trial);
    for (const std::uint64_t id : *changed)
        changes.mark_changed(id);
    // Covers the blocks that used the style even where the removal did not list them as changed; a
    // block may be in both lists.
    for (const std::uint64_t id : users)
        changes.mark_changed(id);
    changes.styles = true;
    restores.push_back(RestoreStyles{.styles = std::move(snapshot)});
    return reversed_compound(std::move(restores));
}

} // namespace fennory::write
