/*
 * Implements lookup and replacement over a style sheet's flat vector of styles, plus the words for
 * style errors and the names of table regions. Const and mutable lookups share one template each,
 * so both search alike: ids match exactly, names after trimming the query and ignoring ASCII case.
 * The searches are linear and return the first match or null. Results point into the vector, so
 * adding or erasing a style can leave them dangling.
 */
#include "fennory/model/records/styles.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

// Position in this array is the numeric value of the region: both conversions below index or cast
// by it, so the order must stay in step with TableRegion.
constexpr std::array<std::string_view, 13> region_names = {
    "wholeTable", "band1Vert", "band2Vert", "band1Horz", "band2Horz", "firstRow", "lastRow",
    "firstCol",   "lastCol",   "neCell",    "nwCell",    "seCell",    "swCell",
};

// "{}" placeholders filled in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Inserted values are not scanned again, so an id that itself contains "{}" comes out as
        // it is. Once the values run out, further placeholders are copied literally.
        if (pattern.substr(i, 2) == "{}" && value != values.end()) {
            text += *value++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// std::visit needs an overload for each alternative of StyleError, so a new alternative without
// one here fails to compile.
struct ErrorText {
    std::string operator()(const style_error::UnknownStyle& e) const {
        return fill("unknown style {}", {e.id});
    }
    std::string operator()(const style_error::DuplicateId& e) const {
        return fill("a style with id {} already exists", {e.id});
    }
    std::string operator()(const style_error::DuplicateName& e) const {
        return fill("a style named {} already exists", {e.name});
    }
    std::string operator()(const style_error::EmptyIdOrName&) const {
        return "a style needs a non-empty id and name";
    }
    std::string operator()(const style_error::BuiltinNotDeletable& e) const {
        return fill("the built-in style {} cannot be deleted", {e.name});
    }
    std::string operator()(const style_error::BasedOnLoop& e) const {
        return fill("style {} cannot be based on {}: that would be a loop", {e.id, e.parent});
    }
    std::string operator()(const style_error::WrongKind& e) const {
        return fill("style {} is not a {} style", {e.id, style_kind_word(e.expected)});
    }
};

template <class Sheet>
auto* find_by_id(Sheet& sheet, std::string_view id) {
    const auto found = std::ranges::find(sheet.styles, id, &Style::id);
    return found == sheet.styles.end() ? nullptr : &*found;
}

template <class Sheet>
auto* find_by_name(Sheet& sheet, std::string_view name) {
    // Only the query is trimmed; the stored name is compared as it stands.
    const std::string_view query = trim_white_space(name);
    const auto found = std::ranges::find_if(sheet.styles, [&](const Style& style) {
        return equals_ignoring_ascii_case(style.name, query);
    });
    return found == sheet.styles.end() ? nullptr : &*found;
}

} // namespace

// A linked style counts as a paragraph style wherever kinds are compared; the other kinds map to
// themselves.
StyleKind comparable_style_kind(StyleKind kind) {
    return kind == StyleKind::linked ? StyleKind::paragraph : kind;
}

std::string_view style_kind_word(StyleKind kind) {
    switch (comparable_style_kind(kind)) {
    case StyleKind::character:
        return "character";
    case StyleKind::table:
        return "table";
    case StyleKind::numbering:
        return "numbering";
    default:
        return "paragraph";
    }
}

std::string style_error_text(const StyleError& error) {
    return std::visit(ErrorText{}, error);
}

Style new_style(std::string id, std::string name, StyleKind kind) {
    Style style;
    style.id = std::move(id);
    style.name = std::move(name);
    style.kind = kind;
    // A table style starts with an engaged, default table part, which callers can fill without
    // testing for it.
    if (kind == StyleKind::table) style.table.emplace();
    return style;
}

const Style* find_style(const StyleSheet& sheet, std::string_view id) {
    return find_by_id(sheet, id);
}

Style* find_style(StyleSheet& sheet, std::string_view id) {
    return find_by_id(sheet, id);
}

// A style with the same id is replaced in its old position and handed back to the caller.
// Otherwise the style goes at the end and the result is empty.
std::optional<Style> put_style(StyleSheet& sheet, Style style) {
    if (Style* existing = find_style(sheet, style.id))
        return std::exchange(*existing, std::move(style));
    sheet.styles.push_back(std::move(style));
    return std::nullopt;
}

const Style* default_style_of_kind(const StyleSheet& sheet, StyleKind kind) {
    const StyleKind wanted = comparable_style_kind(kind);
    const auto found = std::ranges::find_if(sheet.styles, [&](const Style& style) {
        // Linked defaults satisfy a request for paragraph and the reverse; with several defaults,
        // the first in sheet order wins.
        return style.isDefault && comparable_style_kind(style.kind) == wanted;
    });
    return found == sheet.styles.end() ? nullptr : &*found;
}

const Style* find_style_by_name(const StyleSheet& sheet, std::string_view name) {
    return find_by_name(sheet, name);
}

Style* find_style_by_name(StyleSheet& sheet, std::string_view name) {
    return find_by_name(sheet, name);
}

std::optional<TableRegion> table_region_from_name(std::string_view name) {
    const auto found = std::ranges::find(region_names, name);
    // Matching is exact, case included: "firstRow" is index 5, "firstrow" gives nothing.
    if (found == region_names.end()) return std::nullopt;
    return static_cast<TableRegion>(found - region_names.begin());
}

std::string_view table_region_name(TableRegion region) {
    // The index is not checked, so the region must be one of the named enumerators.
    return region_names[static_cast<std::size_t>(region)];
}

bool table_style_is_empty(const TableStyle& style) {
    return style == TableStyle{};
}

} // namespace fennory::model
