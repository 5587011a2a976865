/*
 * Describes styles to the JSON code in three shapes: a whole StyleSheet, a StylePatch that updates
 * a style, and a StyleSet with an id of its own. They differ in what may be missing: a sheet falls
 * back to defaults, a patch may leave out any member, and a set requires its three. Formatting
 * inside them uses the run, paragraph, table and cell tables of the included headers, so a key
 * added there shows up in styles as well. The functions only build constant tables and keep no
 * state.
 */
#pragma once

// The JSON form of the style sheet, style patches and style sets. Formatting
// records inside styles are left out while they set nothing, a style's seven
// flags while false (they are plain booleans), and the latent styles' flags
// only while unset (they have three states).

#include "fennory/model/json/table_properties.hpp"
#include "fennory/model/records/styles.hpp"
#include "fennory/model/styles/style_operations.hpp"
#include "fennory/model/styles/style_sets.hpp"

namespace fennory::model {

constexpr auto json_names(json::tag<StyleKind>) {
    return json::names("paragraph", "character", "linked", "table", "numbering");
}

// Paired with the enumerators by position, so the order of the four corner cells (ne, nw, se, sw)
// has to match the enum exactly.
constexpr auto json_names(json::tag<TableRegion>) {
    return json::names("wholeTable", "band1Vert", "band2Vert", "band1Horz", "band2Horz", "firstRow",
                       "lastRow", "firstCol", "lastCol", "neCell", "nwCell", "seCell", "swCell");
}

namespace style_json {
// Shared by the tables below through using-declarations. The nested namespace keeps the one-letter
// name out of fennory::model, and inline makes it one object across units.
inline constexpr auto d = json::Presence::defaulted;
inline constexpr auto unless_default = json::Write::unless_default;
} // namespace style_json

constexpr auto json_record(json::tag<Defaults>) {
    using json::member, style_json::d, style_json::unless_default;
    // Defaults that set nothing write {}, and {} reads back as the same value.
    return json::record<Defaults>("Defaults", member<&Defaults::run>("run", d, unless_default),
                                  member<&Defaults::paragraph>("paragraph", d, unless_default));
}

constexpr auto json_record(json::tag<ConditionalFormat>) {
    using json::member, style_json::d, style_json::unless_default;
    using C = ConditionalFormat;
    // "kind" is the only required member, so a format that sets nothing shrinks to its "kind" but
    // is still an entry of the list.
    return json::record<C>("ConditionalFormat", member<&C::kind>("kind"),
                           member<&C::paragraph>("paragraph", d, unless_default),
                           member<&C::run>("run", d, unless_default),
                           member<&C::cell>("cell", d, unless_default));
}

constexpr auto json_record(json::tag<TableStyle>) {
    using json::member, style_json::d, style_json::unless_default;
    using T = TableStyle;
    // The band sizes lack unless_default, so a size that has been set is written whatever its
    // value, while empty table or cell formatting is dropped.
    return json::record<T>("TableStyle", member<&T::table>("table", d, unless_default),
                           member<&T::cell>("cell", d, unless_default),
                           member<&T::rowBandSize>("rowBandSize", d),
                           member<&T::colBandSize>("colBandSize", d),
                           member<&T::conditional>("conditional", d, unless_default));
}

constexpr auto json_record(json::tag<Style>) {
    using json::member, style_json::d, style_json::unless_default;
    using S = Style;
    // An object with only "id", "name" and "kind" is a complete style; the rest takes its
    // defaults. "table" is not compared with a default, unlike "paragraph" and "run". It sits
    // tenth, between "isDefault" and "quickFormat", and has to stay there for the array form.
    return json::record<S>(
        "Style", member<&S::id>("id"), member<&S::name>("name"), member<&S::kind>("kind"),
        member<&S::basedOn>("basedOn", d), member<&S::next>("next", d), member<&S::link>("link", d),
        member<&S::paragraph>("paragraph", d, unless_default),
        member<&S::run>("run", d, unless_default),
        member<&S::isDefault>("isDefault", d, unless_default), member<&S::table>("table", d),
        member<&S::quickFormat>("quickFormat", d, unless_default),
        member<&S::priority>("priority", d), member<&S::hidden>("hidden", d, unless_default),
        member<&S::semiHidden>("semiHidden", d, unless_default),
        member<&S::unhideWhenUsed>("unhideWhenUsed", d, unless_default),
        member<&S::custom>("custom", d, unless_default),
        member<&S::autoRedefine>("autoRedefine", d, unless_default));
}

constexpr auto json_record(json::tag<LatentException>) {
    using json::member, style_json::d;
    using L = LatentException;
    // A flag set to false is written here and reads back as set. The same "semiHidden": false in a
    // Style is left out, because there false and missing mean the same.
    return json::record<L>(
        "LatentException", member<&L::name>("name"), member<&L::locked>("locked", d),
        member<&L::uiPriority>("uiPriority", d), member<&L::semiHidden>("semiHidden", d),
        member<&L::unhideWhenUsed>("unhideWhenUsed", d), member<&L::qFormat>("qFormat", d));
}

constexpr auto json_record(json::tag<LatentStyles>) {
    using json::member, style_json::d, style_json::unless_default;
    using L = LatentStyles;
    // The "def" members follow the same three-state rule as the exceptions; only the exception
    // list is dropped when it equals its default, that is, when empty.
    return json::record<L>("LatentStyles", member<&L::defLockedState>("defLockedState", d),
                           member<&L::defUiPriority>("defUiPriority", d),
                           member<&L::defSemiHidden>("defSemiHidden", d),
                           member<&L::defUnhideWhenUsed>("defUnhideWhenUsed", d),
                           member<&L::defQFormat>("defQFormat", d), member<&L::count>("count", d),
                           member<&L::exceptions>("exceptions", d, unless_default));
}

constexpr auto json_record(json::tag<StyleSheet>) {
    using json::member, style_json::d;
    // A sheet reads from {} with its members at their defaults. No member asks for unless_default,
    // so "defaults" is written even when it sets nothing.
    return json::record<StyleSheet>("StyleSheet", member<&StyleSheet::defaults>("defaults", d),
                                    member<&StyleSheet::styles>("styles", d),
                                    member<&StyleSheet::latent>("latent", d));
}

// Read only, as the payload of a style update.
constexpr auto json_record(json::tag<StylePatch>) {
    using json::member, style_json::d;
    using P = StylePatch;
    // With no required member, {} is a valid patch. A style's "id", "kind", "link", "isDefault",
    // "table", "unhideWhenUsed" and "custom" have no key here, so a patch cannot carry them.
    // "replaceFormatting" is no part of a style but an instruction that travels with the update.
    // "priority" comes last, not in its place in Style, so array forms of the two do not line up.
    return json::record<P>(
        "StylePatch", member<&P::name>("name", d), member<&P::basedOn>("basedOn", d),
        member<&P::next>("next", d), member<&P::paragraph>("paragraph", d),
        member<&P::run>("run", d), member<&P::replaceFormatting>("replaceFormatting", d),
        member<&P::quickFormat>("quickFormat", d), member<&P::hidden>("hidden", d),
        member<&P::semiHidden>("semiHidden", d), member<&P::autoRedefine>("autoRedefine", d),
        member<&P::priority>("priority", d));
}

constexpr auto json_record(json::tag<StyleSetEntry>) {
    using json::member, style_json::d, style_json::unless_default;
    using E = StyleSetEntry;
    // An entry has no "kind" key, unlike a Style, so JSON for one cannot be read as the other: a
    // Style requires it.
    return json::record<E>("StyleSetEntry", member<&E::id>("id"), member<&E::name>("name"),
                           member<&E::paragraph>("paragraph", d, unless_default),
                           member<&E::run>("run", d, unless_default));
}

constexpr auto json_record(json::tag<StyleSet>) {
    using json::member;
    // "defaults" is required here though a StyleSheet may leave it out; a set whose defaults set
    // nothing still needs "defaults":{}.
    return json::record<StyleSet>("StyleSet", member<&StyleSet::id>("id"),
                                  member<&StyleSet::defaults>("defaults"),
                                  member<&StyleSet::styles>("styles"));
}

} // namespace fennory::model
