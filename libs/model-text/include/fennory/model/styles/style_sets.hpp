#pragma once

// Style sets: a named look for a whole document, made of new document
// defaults and the formatting of six key styles (Normal, Title, Subtitle,
// Heading1 to Heading3). Ten sets are built in.

#include "fennory/model/records/styles.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

struct StyleSetEntry {
    // Id of the style it formats.
    std::string id;
    // Name given to the style when it has to be created.
    std::string name;
    // The style's complete formatting.
    ParagraphProperties paragraph;
    RunProperties run;

    bool operator==(const StyleSetEntry&) const = default;
};

struct StyleSet {
    std::string id;
    Defaults defaults;
    std::vector<StyleSetEntry> styles;

    bool operator==(const StyleSet&) const = default;
};

// "word", "basic", "blackWhite", "casual", "centered", "elegant", "lines",
// "minimalist", "modern", "shaded", in that order.
std::vector<StyleSet> builtin_style_sets();

// The built-in set with exactly that id, or none.
std::optional<StyleSet> builtin_style_set(std::string_view id);

// The sheet's defaults and the six key styles as they state themselves
// (chains not resolved); missing styles are left out.
StyleSet style_set_from_document(const StyleSheet& sheet, std::string_view id);

// Installs the set's defaults and replaces the formatting of each entry's
// style (and of its linked character style), creating missing styles as a
// linked pair. Never adds a style whose id or name the sheet already has:
// an existing "<id>Char" character style that is no other style's partner
// is taken as the partner, other clashes get a free id or name.
void apply_style_set(StyleSheet& sheet, const StyleSet& set);

} // namespace fennory::model
