/*
 * Tests property records for emptiness and layers a patch over a base. A value set in the patch
 * wins and an unset one leaves the base as it is, apart from the first-line pair of an indent. Run
 * properties are replaced member by member, while paragraph properties choose a merge rule by
 * member type. Both go through the JSON member tables, so a member absent from its table is not
 * layered.
 */
#include "fennory/model/records/properties.hpp"

#include "fennory/model/json/paragraph_properties.hpp"

#include <algorithm>
#include <tuple>
#include <type_traits>

namespace fennory::model {
namespace {

// Every member of the record's JSON table that the patch sets replaces the
// target's: one member list serves JSON and layering alike.
template <class Record>
void overlay_members(Record& target, const Record& patch) {
    std::apply(
        [&](const auto&... spec) {
            ((patch.*spec.pointer ? void(target.*spec.pointer = patch.*spec.pointer) : void()),
             ...);
        },
        json::record_table<Record>.members);
}

void merge_indent(std::optional<Indent>& base, const Indent& patch) {
    if (!base) {
        base = patch;
        return;
    }
    if (patch.left) base->left = patch.left;
    if (patch.right) base->right = patch.right;
    // firstLine and hanging are replaced as a pair. A base with hanging 360 and a patch with
    // firstLine 200 end with firstLine 200 and hanging unset; copying each on its own would leave
    // both set.
    if (patch.firstLine || patch.hanging) {
        base->firstLine = patch.firstLine;
        base->hanging = patch.hanging;
    }
}

template <class Optional, class Merge>
void merge_optional(Optional& base, const Optional& patch, Merge merge) {
    if (!patch) return;
    // An unset base takes the patch whole, because `merge` needs a value on both sides.
    if (!base)
        base = *patch;
    else
        merge(*base, *patch);
}

} // namespace

bool run_properties_is_empty(const RunProperties& props) {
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

bool row_properties_is_empty(const RowProperties& props) {
    return props == RowProperties{};
}

bool cell_properties_is_empty(const CellProperties& props) {
    return props == CellProperties{};
}

bool paragraph_borders_is_empty(const ParagraphBorders& borders) {
    // True when no side listed in the member table is set.
    return std::apply([&](const auto&... side) { return (!(borders.*side.pointer) && ...); },
                      json::record_table<ParagraphBorders>.members);
}

// An incoming stop replaces those at its position: with stops at 720 and 1440, an incoming 720
// takes the place of the first, and an incoming 300 is sorted to the front. If `incoming` repeats
// a position, the later stop wins.
void merge_tab_stops(std::vector<TabStop>& stops, const std::vector<TabStop>& incoming) {
    for (const TabStop& stop : incoming) {
        std::erase_if(stops, [&](const TabStop& existing) { return existing.pos == stop.pos; });
        stops.push_back(stop);
    }
    std::ranges::stable_sort(stops, {}, &TabStop::pos);
}

void overlay_run_properties(RunProperties& target, const RunProperties& patch) {
    overlay_members(target, patch);
}

RunProperties overlaid_run_properties(const RunProperties& base, const RunProperties& patch) {
    RunProperties result = base;
    overlay_run_properties(result, patch);
    return result;
}

// Members whose values layer member by member; every other member of the
// table is replaced whole.
template <class Member>
void merge_member(Member& base, const Member& patch) {
    // The branch is chosen at compile time from the member's type, so a new member of one of these
    // types is merged by the same rule without further code here.
    if constexpr (std::is_same_v<Member, std::optional<Indent>>) {
        if (patch) merge_indent(base, *patch);
    } else if constexpr (std::is_same_v<Member, std::optional<Spacing>>) {
        merge_optional(base, patch,
                       [](auto& into, const auto& from) { overlay_members(into, from); });
    } else if constexpr (std::is_same_v<Member, OptionalBox<ParagraphBorders>>) {
        merge_optional(base, patch,
                       [](auto& into, const auto& from) { overlay_members(into, from); });
    } else if constexpr (std::is_same_v<Member, OptionalBox<RunProperties>>) {
        merge_optional(base, patch, overlay_run_properties);
    } else if constexpr (std::is_same_v<Member, std::vector<TabStop>>) {
        // Tab stops are a plain list with no unset state; an empty patch list removes nothing.
        merge_tab_stops(base, patch);
    } else {
        if (patch) base = patch;
    }
}

void merge_paragraph_properties(ParagraphProperties& base, const ParagraphProperties& patch) {
    std::apply(
        [&](const auto&... spec) { (merge_member(base.*spec.pointer, patch.*spec.pointer), ...); },
        json::record_table<ParagraphProperties>.members);
}

} // namespace fennory::model
