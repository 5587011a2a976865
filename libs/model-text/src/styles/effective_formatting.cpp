/*
 * Works out the formatting that applies to a paragraph or run by laying sources over each other,
 * weakest first. Each function starts from the same base style: the one the paragraph names or,
 * failing that, the default paragraph style. Document defaults stand in when there is neither.
 * Properties set directly are applied last and so win. Numbering and heading level follow the same
 * base style.
 */
#include "fennory/model/styles/effective_formatting.hpp"

#include "fennory/model/styles/style_resolution.hpp"
#include "styles/style_names.hpp"

#include <algorithm>
#include <string_view>

namespace fennory::model {
namespace {

// At most this many styles are looked at for a heading id or name.
constexpr int heading_walk_limit = 16;

// Outline levels count from 0 and headings from 1, so 0 gives 1. A level above the limit means no
// heading.
std::optional<std::uint8_t> heading_from_outline(std::uint8_t outline_level) {
    if (outline_level > max_list_level) return std::nullopt;
    return static_cast<std::uint8_t>(outline_level + 1);
}

// The level's indent over the base's: left and right each, firstLine and
// hanging as a pair.
void overlay_level_indent(ParagraphProperties& base, const Indent& level) {
    Indent& indent = base.indent ? *base.indent : base.indent.emplace();
    if (level.left) indent.left = level.left;
    if (level.right) indent.right = level.right;
    // The two exclude each other: if the level sets just hanging, a firstLine from the base has to
    // go, or both would apply.
    if (level.firstLine || level.hanging) {
        indent.firstLine = level.firstLine;
        indent.hanging = level.hanging;
    }
}

} // namespace

const Style* paragraph_base_style(const StyleSheet& sheet, const ParagraphProperties& props) {
    if (props.style)
        if (const Style* own = find_style(sheet, *props.style)) return own;
    return default_style_of_kind(sheet, StyleKind::paragraph);
}

ParagraphProperties resolve_paragraph_properties(const Document& document,
                                                 const ParagraphProperties& props) {
    const StyleSheet& sheet = document.styles;
    const Style* base_style = paragraph_base_style(sheet, props);
    ParagraphProperties result =
        base_style ? resolve_paragraph_style(sheet, base_style->id) : sheet.defaults.paragraph;

    // Direct numbering replaces the style's reference as a whole. The reference may point into
    // result, which stays valid because the overlay touches just the indent.
    const std::optional<NumberingRef>& ref = props.numbering ? props.numbering : result.numbering;
    // A numId of 0 switches numbering off. An unknown instance or a level past its definition adds
    // no indent.
    if (ref && ref->numId != 0)
        if (const NumberingDef* def = find_numbering_instance(document.numbering, ref->numId);
            def != nullptr && ref->level < def->levels.size())
            if (const std::optional<Indent>& indent = def->levels[ref->level].indent)
                overlay_level_indent(result, *indent);

    // Merged after the level's indent, so the order is style, numbering level, direct properties.
    merge_paragraph_properties(result, props);
    // Records the style actually used, which differs from props.style when that names a missing
    // style.
    if (base_style)
        result.style = base_style->id;
    else
        result.style.reset();
    // Clear stops have done their work once the merge is over; the result keeps real stops.
    std::erase_if(result.tabs, [](const TabStop& stop) { return stop.kind == TabKind::clear; });
    return result;
}

// Applies the paragraph's style first, then the run's character style, then the run's own
// properties.
RunProperties resolve_run_properties(const Document& document, const ParagraphProperties& paragraph,
                                     const Run& run) {
    const StyleSheet& sheet = document.styles;
    const Style* base_style = paragraph_base_style(sheet, paragraph);
    RunProperties result =
        base_style ? resolve_style_run_properties(sheet, base_style->id) : sheet.defaults.run;
    if (run.style)
        apply_character_style_run_properties(result,
                                             character_style_run_properties(sheet, *run.style));
    overlay_run_properties(result, run.props);
    return result;
}

std::optional<NumberingRef> effective_numbering_ref(const Document& document,
                                                    const ParagraphProperties& props) {
    std::optional<NumberingRef> candidate = props.numbering;
    if (!candidate) {
        const Style* base_style = paragraph_base_style(document.styles, props);
        if (base_style == nullptr) return std::nullopt;
        candidate = resolve_paragraph_style(document.styles, base_style->id).numbering;
    }
    // A direct numId of 0 arrives here without a look at the style, so it suppresses the numbering
    // the style would give.
    if (candidate && candidate->numId == 0) return std::nullopt;
    return candidate;
}

std::optional<std::uint8_t> paragraph_heading_level(const Document& document,
                                                    const ParagraphProperties& props) {
    // A direct outline level settles the matter, even when it gives no heading and the style is a
    // heading.
    if (props.outlineLevel) return heading_from_outline(*props.outlineLevel);
    const StyleSheet& sheet = document.styles;
    const Style* style = paragraph_base_style(sheet, props);
    if (style == nullptr) return std::nullopt;
    if (const auto outline = resolve_paragraph_style(sheet, style->id).outlineLevel)
        return heading_from_outline(*outline);
    // Without an outline level, the ids and names along the basedOn chain decide. A custom style
    // based on "Heading2" gets 2. The limit also ends the walk when the chain loops.
    for (int examined = 0; examined < heading_walk_limit && style != nullptr; ++examined) {
        using detail::LetterCase;
        if (const auto level = detail::digit_after_prefix(style->id, "Heading", LetterCase::exact))
            return level;
        if (const auto level =
                detail::digit_after_prefix(style->name, "heading ", LetterCase::ignore_ascii))
            return level;
        if (!style->basedOn) return std::nullopt;
        style = find_style(sheet, *style->basedOn);
    }
    return std::nullopt;
}

} // namespace fennory::model
