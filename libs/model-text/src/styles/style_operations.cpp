/*
 * Adds, edits, renames and removes styles while keeping the references between them valid. The
 * edits validate first and write afterwards, so a failed call leaves the sheet as it was. Ids and
 * names must be unique, a parent must be of the same kind family and must not lead back to the
 * style, and next must name a paragraph style. Removal repairs the references of the styles that
 * stay, and a change of run formatting is carried over to a linked partner.
 */
#include "fennory/model/styles/style_operations.hpp"

#include "fennory/model/styles/style_resolution.hpp"
#include "fennory/text.hpp"
#include "styles/style_names.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

// Case does not matter here, as the comparison ignores it. Numbered heading and toc names are left
// to is_builtin_style_name, which tests them by prefix and digit.
constexpr std::array<std::string_view, 32> builtin_names = {
    "normal",
    "no spacing",
    "title",
    "subtitle",
    "quote",
    "intense quote",
    "list paragraph",
    "caption",
    "header",
    "footer",
    "footnote text",
    "footnote reference",
    "endnote text",
    "endnote reference",
    "hyperlink",
    "followedhyperlink",
    "strong",
    "emphasis",
    "subtle emphasis",
    "intense emphasis",
    "subtle reference",
    "intense reference",
    "book title",
    "default paragraph font",
    "no list",
    "normal table",
    "table grid",
    "toc heading",
    "balloon text",
    "plain text",
    "list bullet",
    "list number",
};

// Takes any error alternative and wraps it as StyleError, so the same call serves functions with
// different success types.
std::unexpected<StyleError> fail(StyleError error) {
    return std::unexpected(std::move(error));
}

bool same_kind_family(StyleKind a, StyleKind b) {
    return comparable_style_kind(a) == comparable_style_kind(b);
}

// A default style is refused even when custom; a custom style may go even under a built-in name.
bool removable(const Style& style) {
    return !style.isDefault && (style.custom || !is_builtin_style_name(style.name));
}

// The partner named by `style.link` when it links back to the style.
Style* linked_partner(StyleSheet& sheet, const Style& style) {
    if (!style.link) return nullptr;
    Style* partner = find_style(sheet, *style.link);
    // The link must hold both ways. With a one-sided link, update_style would overwrite the run
    // formatting of a style that belongs to another pair.
    return partner != nullptr && partner->link == style.id ? partner : nullptr;
}

// The allowed owner is the style being renamed, so it may keep its name or change just the case. A
// null owner, as for a new style, makes any match a duplicate.
StyleCheck check_new_name(const StyleSheet& sheet, std::string_view name,
                          const Style* allowed_owner) {
    if (trim_white_space(name).empty()) return fail(style_error::EmptyIdOrName{});
    const Style* owner = find_style_by_name(sheet, name);
    if (owner != nullptr && (allowed_owner == nullptr || owner->id != allowed_owner->id))
        return fail(style_error::DuplicateName{std::string(name)});
    return {};
}

// Children move up to the removed style's parent; next and link references
// to it go.
void repair_references(std::vector<Style>& styles, const Style& removed) {
    for (Style& style : styles) {
        // With C based on B and B on A, removing B leaves C based on A. If the removed style had
        // no parent, its children have none either.
        if (style.basedOn == removed.id) style.basedOn = removed.basedOn;
        if (style.next == removed.id) style.next.reset();
        if (style.link == removed.id) {
            style.link.reset();
            // A linked style without its partner is a plain paragraph style again.
            if (style.kind == StyleKind::linked) style.kind = StyleKind::paragraph;
        }
    }
}

} // namespace

StyleCheck check_next_style(const std::vector<Style>& styles, std::string_view next) {
    const auto found = std::ranges::find(styles, next, &Style::id);
    if (found == styles.end()) return fail(style_error::UnknownStyle{std::string(next)});
    // Linked styles pass as well, since they count as paragraph styles.
    if (comparable_style_kind(found->kind) != StyleKind::paragraph)
        return fail(style_error::WrongKind{std::string(next), StyleKind::paragraph});
    return {};
}

StyleCheck check_based_on(const StyleSheet& sheet, std::string_view id, StyleKind kind,
                          std::string_view parent) {
    const Style* found = find_style(sheet, parent);
    if (found == nullptr) return fail(style_error::UnknownStyle{std::string(parent)});
    if (!same_kind_family(found->kind, kind))
        return fail(style_error::WrongKind{std::string(parent), comparable_style_kind(kind)});
    // If the style is among the ancestors of its new parent, the chain would close. With B based
    // on A, basing A on B finds A in the lineage of B and is refused.
    const std::vector<std::string> lineage = style_lineage_ids(sheet, parent);
    if (std::ranges::find(lineage, id) != lineage.end())
        return fail(style_error::BasedOnLoop{std::string(id), std::string(parent)});
    return {};
}

// The style is checked while still outside the sheet, so naming itself as parent fails as an
// unknown style.
StyleCheck add_style(StyleSheet& sheet, Style style) {
    if (style.id.empty()) return fail(style_error::EmptyIdOrName{});
    if (find_style(sheet, style.id) != nullptr) return fail(style_error::DuplicateId{style.id});
    if (auto checked = check_new_name(sheet, style.name, nullptr); !checked) return checked;
    if (style.basedOn)
        if (auto checked = check_based_on(sheet, style.id, style.kind, *style.basedOn); !checked)
            return checked;
    // A style may follow itself; its own id is exempt because it cannot be found in the sheet yet.
    if (style.next && *style.next != style.id)
        if (auto checked = check_next_style(sheet.styles, *style.next); !checked) return checked;

    // Copied out first, because the push moves the style away.
    const bool is_default = style.isDefault;
    const StyleKind kind = style.kind;
    const std::string id = style.id;
    sheet.styles.push_back(std::move(style));
    // Clears the flag on the previous default of the family, which the push alone would leave set.
    if (is_default) return set_default_style(sheet, kind, id);
    return {};
}

// Unset patch members leave the style alone. All the checks come before the first write, so a
// patch is applied whole or not at all.
StyleCheck update_style(StyleSheet& sheet, std::string_view id, const StylePatch& patch) {
    Style* style = find_style(sheet, id);
    if (style == nullptr) return fail(style_error::UnknownStyle{std::string(id)});
    if (patch.name)
        if (auto checked = check_new_name(sheet, *patch.name, style); !checked) return checked;
    // An empty string asks for the parent to be cleared and so needs no check; next works the same
    // way.
    if (patch.basedOn && !patch.basedOn->empty())
        if (auto checked = check_based_on(sheet, style->id, style->kind, *patch.basedOn); !checked)
            return checked;
    if (patch.next && !patch.next->empty() && *patch.next != style->id)
        if (auto checked = check_next_style(sheet.styles, *patch.next); !checked) return checked;

    if (patch.name) style->name = std::string(trim_white_space(*patch.name));
    const auto set_or_clear = [](std::optional<std::string>& member, const std::string& value) {
        if (value.empty())
            member.reset();
        else
            member = value;
    };
    if (patch.basedOn) set_or_clear(style->basedOn, *patch.basedOn);
    if (patch.next) set_or_clear(style->next, *patch.next);
    if (patch.paragraph) {
        ParagraphProperties paragraph = *patch.paragraph;
        // A style's own paragraph formatting must not name a style or end a section, so both are
        // dropped from the copy before it is used.
        paragraph.style.reset();
        paragraph.sectionEnd.reset();
        if (patch.replaceFormatting)
            style->paragraph = std::move(paragraph);
        else
            merge_paragraph_properties(style->paragraph, paragraph);
    }
    if (patch.run) {
        if (patch.replaceFormatting)
            style->run = *patch.run;
        else
            overlay_run_properties(style->run, *patch.run);
    }
    if (patch.quickFormat) style->quickFormat = *patch.quickFormat;
    if (patch.hidden) style->hidden = *patch.hidden;
    if (patch.semiHidden) style->semiHidden = *patch.semiHidden;
    if (patch.autoRedefine) style->autoRedefine = *patch.autoRedefine;
    // Can set or change the priority but not clear it, since an unset value means no change.
    if (patch.priority) style->priority = patch.priority;
    // Comes after the merge so that the partner receives the complete result, not just the patched
    // members.
    if (patch.run)
        if (Style* partner = linked_partner(sheet, *style)) partner->run = style->run;
    return {};
}

// Goes through update_style, so the name gets the same checks and trimming as in any other edit.
StyleCheck rename_style(StyleSheet& sheet, std::string_view id, std::string_view name) {
    StylePatch patch;
    patch.name = std::string(name);
    return update_style(sheet, id, patch);
}

StyleCheck set_default_style(StyleSheet& sheet, StyleKind kind, std::string_view id) {
    const Style* style = find_style(sheet, id);
    if (style == nullptr) return fail(style_error::UnknownStyle{std::string(id)});
    if (!same_kind_family(style->kind, kind))
        return fail(style_error::WrongKind{std::string(id), comparable_style_kind(kind)});
    const std::string chosen(id);
    for (Style& other : sheet.styles)
        if (same_kind_family(other.kind, kind)) other.isDefault = other.id == chosen;
    return {};
}

// Returns the removed styles, the requested one first, so that the caller can clean up references
// in the text.
std::expected<std::vector<Style>, StyleError> remove_style(StyleSheet& sheet, std::string_view id) {
    const Style* style = find_style(sheet, id);
    if (style == nullptr) return fail(style_error::UnknownStyle{std::string(id)});
    if (!removable(*style)) return fail(style_error::BuiltinNotDeletable{style->name});

    // Ids are copied up front: the first erase shifts the vector, which invalidates the style
    // pointer, and the repair then clears the partner's link.
    std::vector<std::string> ids = {style->id};
    // The character half goes along with its paragraph style, but removing the character half
    // leaves the paragraph style in place.
    if (style->kind == StyleKind::linked)
        if (const Style* partner = linked_partner(sheet, *style); partner && removable(*partner))
            ids.push_back(partner->id);

    std::vector<Style> removed;
    for (const std::string& removed_id : ids) {
        const auto found = std::ranges::find(sheet.styles, removed_id, &Style::id);
        if (found == sheet.styles.end()) continue;
        removed.push_back(std::move(*found));
        sheet.styles.erase(found);
        // Runs after the erase, against the moved-out copy, whose id and parent are still needed.
        repair_references(sheet.styles, removed.back());
    }
    return removed;
}

// Compares the whole name without trimming. "Heading 3" and "TOC 9" are built in; "heading 10" is
// not, as exactly one digit from 1 to 9 may follow the prefix.
bool is_builtin_style_name(std::string_view name) {
    using detail::LetterCase;
    return std::ranges::any_of(builtin_names,
                               [&](std::string_view builtin) {
                                   return equals_ignoring_ascii_case(name, builtin);
                               }) ||
           detail::digit_after_prefix(name, "heading ", LetterCase::ignore_ascii) ||
           detail::digit_after_prefix(name, "toc ", LetterCase::ignore_ascii);
}

} // namespace fennory::model
