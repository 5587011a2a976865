#pragma once

// The validated changes to a style sheet. Every operation checks everything
// before it changes anything, so a refused operation leaves the sheet as it
// was. None keeps undo data: a caller that must undo keeps a copy.

#include "fennory/model/records/styles.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

// The change update_style applies; an unset member leaves the style's value.
struct StylePatch {
    // Trimmed before use.
    std::optional<std::string> name;
    // The empty text removes the parent.
    std::optional<std::string> basedOn;
    // The empty text removes the next style.
    std::optional<std::string> next;
    std::optional<ParagraphProperties> paragraph;
    std::optional<RunProperties> run;
    // True: the given formatting replaces the style's; false: it is layered on.
    bool replaceFormatting = false;
    Flag quickFormat;
    Flag hidden;
    Flag semiHidden;
    Flag autoRedefine;
    std::optional<std::uint32_t> priority;

    bool operator==(const StylePatch&) const = default;
};

using StyleCheck = std::expected<void, StyleError>;

// The next-style target must exist and be a paragraph (or linked) style.
[[nodiscard]] StyleCheck check_next_style(const std::vector<Style>& styles, std::string_view next);

// The parent must exist, be of the style's kind (linked counting as
// paragraph) and not lead back to the style.
[[nodiscard]] StyleCheck check_based_on(const StyleSheet& sheet, std::string_view id,
                                        StyleKind kind, std::string_view parent);

// Appends the style (name stored as given); a default style becomes the
// only default of its kind.
[[nodiscard]] StyleCheck add_style(StyleSheet& sheet, Style style);

// Updating the run formatting of either member of a linked pair updates
// both.
[[nodiscard]] StyleCheck update_style(StyleSheet& sheet, std::string_view id,
                                      const StylePatch& patch);

[[nodiscard]] StyleCheck rename_style(StyleSheet& sheet, std::string_view id,
                                      std::string_view name);

// Makes the style the only default of its kind family.
[[nodiscard]] StyleCheck set_default_style(StyleSheet& sheet, StyleKind kind, std::string_view id);

// Removes the style and, for a linked style, a partner that links back and
// may itself be removed; children move up to the removed style's parent,
// `next` and `link` references to it are cleared. Gives back the removed
// styles in removal order. Built-in and default styles cannot be removed.
[[nodiscard]] std::expected<std::vector<Style>, StyleError> remove_style(StyleSheet& sheet,
                                                                         std::string_view id);

// One of the built-in names (ASCII case ignored, nothing trimmed), or
// "heading <d>" / "toc <d>" with one digit 1 to 9.
bool is_builtin_style_name(std::string_view name);

} // namespace fennory::model
