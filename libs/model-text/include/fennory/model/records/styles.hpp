#pragma once

// The style sheet: document defaults, styles of five kinds and the latent
// style settings carried from reading to writing. Style ids compare exactly;
// names ignoring ASCII case, the query trimmed of white space.

#include "fennory/model/records/properties.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fennory::model {

// `linked` is a paragraph style with a character partner; wherever kinds are
// compared it counts as `paragraph`.
enum class StyleKind : std::uint8_t { paragraph, character, linked, table, numbering };

// `linked` maps to `paragraph`, every other kind to itself.
StyleKind comparable_style_kind(StyleKind kind);
// "paragraph" (also for linked), "character", "table" or "numbering".
std::string_view style_kind_word(StyleKind kind);

struct Defaults {
    RunProperties run{};
    ParagraphProperties paragraph{};

    bool operator==(const Defaults&) const = default;
};

// The names are the DOCX table-style override types.
enum class TableRegion : std::uint8_t {
    wholeTable,
    band1Vert,
    band2Vert,
    band1Horz,
    band2Horz,
    firstRow,
    lastRow,
    firstCol,
    lastCol,
    neCell,
    nwCell,
    seCell,
    swCell,
};

struct ConditionalFormat {
    TableRegion kind = TableRegion::wholeTable;
    ParagraphProperties paragraph{};
    RunProperties run{};
    CellProperties cell{};

    bool operator==(const ConditionalFormat&) const = default;
};

struct TableStyle {
    TableProperties table{};
    CellProperties cell{};
    std::optional<std::uint8_t> rowBandSize{};
    std::optional<std::uint8_t> colBandSize{};
    std::vector<ConditionalFormat> conditional{};

    bool operator==(const TableStyle&) const = default;
};

struct Style {
    std::string id{};
    std::string name{};
    StyleKind kind = StyleKind::paragraph;
    std::optional<std::string> basedOn{};
    std::optional<std::string> next{};
    std::optional<std::string> link{};
    // Its own `style` member stays unset.
    ParagraphProperties paragraph{};
    RunProperties run{};
    bool isDefault = false;
    // Present for table styles.
    std::optional<TableStyle> table{};
    bool quickFormat = false;
    std::optional<std::uint32_t> priority{};
    bool hidden = false;
    bool semiHidden = false;
    bool unhideWhenUsed = false;
    // User-defined; a style without it whose name is built in cannot be removed.
    bool custom = false;
    bool autoRedefine = false;

    bool operator==(const Style&) const = default;
};

struct LatentException {
    std::string name{};
    std::optional<bool> locked{};
    std::optional<std::uint32_t> uiPriority{};
    std::optional<bool> semiHidden{};
    std::optional<bool> unhideWhenUsed{};
    std::optional<bool> qFormat{};

    bool operator==(const LatentException&) const = default;
};

struct LatentStyles {
    std::optional<bool> defLockedState{};
    std::optional<std::uint32_t> defUiPriority{};
    std::optional<bool> defSemiHidden{};
    std::optional<bool> defUnhideWhenUsed{};
    std::optional<bool> defQFormat{};
    std::optional<std::uint32_t> count{};
    std::vector<LatentException> exceptions{};

    bool operator==(const LatentStyles&) const = default;
};

struct StyleSheet {
    Defaults defaults;
    std::vector<Style> styles{};
    std::optional<LatentStyles> latent{};

    bool operator==(const StyleSheet&) const = default;
};

// The errors of the validated style operations, in their order.
namespace style_error {
struct UnknownStyle {
    std::string id{};
    bool operator==(const UnknownStyle&) const = default;
};
struct DuplicateId {
    std::string id{};
    bool operator==(const DuplicateId&) const = default;
};
struct DuplicateName {
    std::string name{};
    bool operator==(const DuplicateName&) const = default;
};
struct EmptyIdOrName {
    bool operator==(const EmptyIdOrName&) const = default;
};
struct BuiltinNotDeletable {
    std::string name{};
    bool operator==(const BuiltinNotDeletable&) const = default;
};
struct BasedOnLoop {
    std::string id{};
    std::string parent{};
    bool operator==(const BasedOnLoop&) const = default;
};
struct WrongKind {
    std::string id{};
    // The kind the style should have been.
    StyleKind expected = StyleKind::paragraph;
    bool operator==(const WrongKind&) const = default;
};
} // namespace style_error

using StyleError =
    std::variant<style_error::UnknownStyle, style_error::DuplicateId, style_error::DuplicateName,
                 style_error::EmptyIdOrName, style_error::BuiltinNotDeletable,
                 style_error::BasedOnLoop, style_error::WrongKind>;

// The error's fixed text with its values filled in.
std::string style_error_text(const StyleError& error);

// Nothing set; a table style only for kind `table`, and then an empty one.
Style new_style(std::string id, std::string name, StyleKind kind);

// First style whose id equals `id` byte for byte, or null.
const Style* find_style(const StyleSheet& sheet, std::string_view id);
Style* find_style(StyleSheet& sheet, std::string_view id);

// Replaces the first style with the same id in place and gives it back, or
// appends the style. No validation.
std::optional<Style> put_style(StyleSheet& sheet, Style style);

// First style marked default whose kind equals `kind`, linked counting as
// paragraph on both sides.
const Style* default_style_of_kind(const StyleSheet& sheet, StyleKind kind);

// First style whose name equals the query trimmed of white space, ignoring
// ASCII case (stored names are not trimmed).
const Style* find_style_by_name(const StyleSheet& sheet, std::string_view name);
Style* find_style_by_name(StyleSheet& sheet, std::string_view name);

// Exactly one of the thirteen region names, case-sensitive.
std::optional<TableRegion> table_region_from_name(std::string_view name);
std::string_view table_region_name(TableRegion region);

bool table_style_is_empty(const TableStyle& style);

} // namespace fennory::model
