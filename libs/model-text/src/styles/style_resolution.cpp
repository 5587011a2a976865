/*
 * Turns a style id into flat formatting by following basedOn links and overlaying the styles from
 * the root ancestor down to the named one. style_chain does the walking for the resolvers, which
 * differ in whether they start from the document defaults or from nothing. A resolved character
 * style is then laid over a run, with its on/off members toggled.
 */
#include "fennory/model/styles/style_resolution.hpp"

#include <algorithm>
#include <ranges>

namespace fennory::model {
namespace {

// The on/off members that a character style toggles rather than sets.
constexpr Flag RunProperties::*toggled_members[] = {
    &RunProperties::bold,      &RunProperties::italic,  &RunProperties::strike,
    &RunProperties::smallCaps, &RunProperties::allCaps, &RunProperties::doubleStrike,
    &RunProperties::outline,   &RunProperties::shadow,  &RunProperties::emboss,
    &RunProperties::imprint,   &RunProperties::hidden,
};

// The named style is overlaid last and so has the final say; an unknown id returns base unchanged.
RunProperties chain_run_properties(RunProperties base, const StyleSheet& sheet,
                                   std::string_view id) {
    for (const Style* style : style_chain(sheet, id))
        overlay_run_properties(base, style->run);
    return base;
}

} // namespace

// Root first, named style last. If A is based on B and B on A, starting from A gives B, A.
std::vector<const Style*> style_chain(const StyleSheet& sheet, std::string_view id) {
    std::vector<const Style*> chain;
    const Style* current = find_style(sheet, id);
    while (current != nullptr) {
        chain.push_back(current);
        if (!current->basedOn) break;
        current = find_style(sheet, *current->basedOn);
        // find_style hands out the first style of an id, so a repeated
        // pointer is a repeated id: the chain stops before the loop closes.
        if (std::ranges::find(chain, current) != chain.end()) break;
    }
    std::ranges::reverse(chain);
    return chain;
}

std::vector<std::string> style_lineage_ids(const StyleSheet& sheet, std::string_view id) {
    std::vector<std::string> ids;
    for (const Style* style : style_chain(sheet, id) | std::views::reverse)
        ids.push_back(style->id);
    return ids;
}

ParagraphProperties resolve_paragraph_style(const StyleSheet& sheet, std::string_view id) {
    ParagraphProperties result = sheet.defaults.paragraph;
    const std::vector<const Style*> chain = style_chain(sheet, id);
    for (const Style* style : chain)
        merge_paragraph_properties(result, style->paragraph);
    // An unknown id leaves the defaults with no style named.
    if (chain.empty())
        result.style.reset();
    else
        result.style = std::string(id);
    std::erase_if(result.tabs, [](const TabStop& stop) { return stop.kind == TabKind::clear; });
    return result;
}

RunProperties resolve_style_run_properties(const StyleSheet& sheet, std::string_view id) {
    return chain_run_properties(sheet.defaults.run, sheet, id);
}

RunProperties character_style_run_properties(const StyleSheet& sheet, std::string_view id) {
    const Style* style = find_style(sheet, id);
    // For a linked style the chain starts at its partner.
    if (style != nullptr && style->kind == StyleKind::linked && style->link) id = *style->link;
    // Starting empty keeps the document defaults out of the toggling.
    return chain_run_properties(RunProperties{}, sheet, id);
}

void apply_character_style_run_properties(RunProperties& target, const RunProperties& style) {
    // The copy loses its toggled members in the loop, so the final overlay cannot overwrite a
    // toggled result.
    RunProperties rest = style;
    for (Flag RunProperties::*member : toggled_members) {
        // Bold over bold gives not bold; bold over unset gives bold; a style value of false
        // changes nothing.
        if (style.*member == true) target.*member = !(target.*member == true);
        (rest.*member).reset();
    }
    overlay_run_properties(target, rest);
}

} // namespace fennory::model
