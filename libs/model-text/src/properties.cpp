/*
 * Layers run and paragraph properties, so that what a patch sets wins and what it leaves unset
 * keeps the value of the base. Tables of member pointers list what is replaced whole, and
 * overlay_members applies them. Indents, spacing, borders, tabs and run defaults of a paragraph
 * are merged more finely. The emptiness checks compare a record with a default-made one.
 */
#include "fennory/model/properties.hpp"

#include <algorithm>
#include <tuple>

namespace fennory::model {
namespace {

// The 22 run members, each overlaid whole.
constexpr auto run_members = std::tuple{
    &RunProperties::font,        &RunProperties::size,      &RunProperties::bold,
    &RunProperties::italic,      &RunProperties::underline, &RunProperties::strike,
    &RunProperties::color,       &RunProperties::highlight, &RunProperties::verticalAlign,
    &RunProperties::smallCaps,   &RunProperties::allCaps,   &RunProperties::doubleStrike,
    &RunProperties::charSpacing, &RunProperties::scale,     &RunProperties::kerning,
    &RunProperties::position,    &RunProperties::outline,   &RunProperties::shadow,
    &RunProperties::emboss,      &RunProperties::imprint,   &RunProperties::hidden,
    &RunProperties::rtl,
};

// The paragraph members whose patch value replaces the base's whole.
constexpr auto replaced_paragraph_members = std::tuple{
    &ParagraphProperties::style,
    &ParagraphProperties::alignment,
    &ParagraphProperties::numbering,
    &ParagraphProperties::keepNext,
    &ParagraphProperties::keepLines,
    &ParagraphProperties::widowControl,
    &ParagraphProperties::suppressLineNumbers,
    &ParagraphProperties::suppressAutoHyphens,
    &ParagraphProperties::pageBreakBefore,
    &ParagraphProperties::contextualSpacing,
    &ParagraphProperties::outlineLevel,
    &ParagraphProperties::shading,
    &ParagraphProperties::sectionEnd,
};

// A border side is replaced as a unit, so a patch that sets only the top border leaves the other
// four sides as they were.
constexpr auto border_sides = std::tuple{
    &ParagraphBorders::top,   &ParagraphBorders::bottom,  &ParagraphBorders::left,
    &ParagraphBorders::right, &ParagraphBorders::between,
};

constexpr auto spacing_members = std::tuple{&Spacing::before, &Spacing::after, &Spacing::line};

// Every optional member of `members` that the patch sets replaces the
// target's.
template <class Record, class Members>
void overlay_members(Record& target, const Record& patch, const Members& members) {
    // The fold visits the members from left to right and tests whether each optional holds a
    // value, not what the value is. A patch that sets a flag to false therefore overrides true. A
    // member missing from the list is silently not merged.
    std::apply(
        [&](auto... member) {
            ((patch.*member ? void(target.*member = patch.*member) : void()), ...);
        },
        members);
}

void merge_indent(std::optional<Indent>& base, const Indent& patch) {
    if (!base) {
        base = patch;
        return;
    }
    if (patch.left) base->left = patch.left;
    if (patch.right) base->right = patch.right;
    // The two are replaced as a pair because they exclude each other. If the base hangs by 360 and
    // the patch sets firstLine to 0, the hanging indent is cleared rather than left beside it.
    if (patch.firstLine || patch.hanging) {
        base->firstLine = patch.firstLine;
        base->hanging = patch.hanging;
    }
}

// The merge function runs only when both sides are set. An unset patch changes nothing, and an
// unset base takes the patch as a whole.
template <class Value, class Merge>
void merge_optional(std::optional<Value>& base, const std::optional<Value>& patch, Merge merge) {
    if (!patch) return;
    if (!base)
        base = *patch;
    else
        merge(*base, *patch);
}

void merge_tabs(std::vector<TabStop>& base, const std::vector<TabStop>& patch) {
    for (const TabStop& stop : patch) {
        // Removing the old stop first keeps one stop for each position the patch names: a patch
        // stop at 720 replaces the base stop at 720, and of two patch stops at 720 the later one
        // stays.
        std::erase_if(base, [&](const TabStop& existing) { return existing.pos == stop.pos; });
        base.push_back(stop);
    }
    // New stops were added at the end, so the list is put back in order of position.
    std::ranges::stable_sort(base, {}, &TabStop::pos);
}

} // namespace

bool run_properties_is_empty(const RunProperties& props) {
    // A member that is set, even to false, differs from the default unset one, so such a record is
    // not empty.
    return props == RunProperties{};
}

bool paragraph_properties_is_empty(const ParagraphProperties& props) {
    return props == ParagraphProperties{};
}

bool indent_is_empty(const Indent& indent) {
    return indent == Indent{};
}

bool spacing_is_empty(const Spacing& spacing) {
    return spacing == Spacing{};
}

bool table_properties_is_empty(const TableProperties& props) {
    return props == TableProperties{};
}

bool cell_properties_is_empty(const CellProperties& props) {
    return props == CellProperties{};
}

void overlay_run_properties(RunProperties& target, const RunProperties& patch) {
    overlay_members(target, patch, run_members);
}

// Works on a copy, so the base stays as it was; use overlay_run_properties to change a record in
// place.
RunProperties overlaid_run_properties(const RunProperties& base, const RunProperties& patch) {
    RunProperties result = base;
    overlay_run_properties(result, patch);
    return result;
}

// The two arguments must be different objects, because merge_tabs changes the tabs of the base
// while it walks those of the patch.
void merge_paragraph_properties(ParagraphProperties& base, const ParagraphProperties& patch) {
    overlay_members(base, patch, replaced_paragraph_members);
    if (patch.indent) merge_indent(base.indent, *patch.indent);
    merge_optional(base.spacing, patch.spacing, [](Spacing& into, const Spacing& from) {
        overlay_members(into, from, spacing_members);
    });
    merge_optional(base.borders, patch.borders,
                   [](ParagraphBorders& into, const ParagraphBorders& from) {
                       overlay_members(into, from, border_sides);
                   });
    merge_tabs(base.tabs, patch.tabs);
    // Run defaults are merged member by member, so a patch that sets only bold keeps the font of
    // the base.
    merge_optional(base.runDefaults, patch.runDefaults, overlay_run_properties);
}

} // namespace fennory::model
