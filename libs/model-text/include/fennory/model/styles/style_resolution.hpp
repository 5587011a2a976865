#pragma once

// Formatting that a style gives: the document defaults overlaid by every
// style of its basedOn chain, root first. A dangling parent or a loop ends
// the chain quietly. Nothing here changes the sheet or caches anything.

#include "fennory/model/records/styles.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

// The style and its ancestors, root first and the style itself last; empty
// when no style has the id. The pointers live as long as the sheet's list.
std::vector<const Style*> style_chain(const StyleSheet& sheet, std::string_view id);

// The ids of the chain, the style itself first and the root last.
std::vector<std::string> style_lineage_ids(const StyleSheet& sheet, std::string_view id);

// The default paragraph formatting merged with the chain's, `style` set to
// the id (unset for an unknown id) and no `clear` tab stop left.
ParagraphProperties resolve_paragraph_style(const StyleSheet& sheet, std::string_view id);

// The default run formatting overlaid by the chain's.
RunProperties resolve_style_run_properties(const StyleSheet& sheet, std::string_view id);

// What a character style contributes on its own, without defaults. A linked
// paragraph style stands for its character partner.
RunProperties character_style_run_properties(const StyleSheet& sheet, std::string_view id);

// Applies character-style formatting to resolved run formatting: the eleven
// on/off members the style sets to true toggle the target's value, every
// other member the style sets replaces the target's.
void apply_character_style_run_properties(RunProperties& target, const RunProperties& style);

} // namespace fennory::model
