#pragma once

// The formatting that finally applies to a paragraph or run, layered from
// the document defaults, the style chain, the list level's indents and the
// paragraph's or run's own formatting; and the list membership and heading
// level that follow from the same layers. Each call resolves afresh.

#include "fennory/model/records/document.hpp"

#include <cstdint>
#include <optional>

namespace fennory::model {

// The style behind a paragraph: its own style when the sheet holds that id
// (of any kind), else the default paragraph style, else null.
const Style* paragraph_base_style(const StyleSheet& sheet, const ParagraphProperties& props);

// `style` of the result is the base style's id (unset without one); no
// `clear` tab stop is left.
ParagraphProperties resolve_paragraph_properties(const Document& document,
                                                 const ParagraphProperties& props);

// `paragraph` is the formatting of the run's own paragraph.
RunProperties resolve_run_properties(const Document& document, const ParagraphProperties& paragraph,
                                     const Run& run);

// The paragraph's own list reference, else its base style's; none for
// numId 0. Whether the instance exists is not checked.
std::optional<NumberingRef> effective_numbering_ref(const Document& document,
                                                    const ParagraphProperties& props);

// Heading level 1 to 9, or none for body text: an outline level (the
// paragraph's own, else its resolved style's) decides; without one, a
// style of the chain with the id "Heading<d>" or the name "heading <d>".
std::optional<std::uint8_t> paragraph_heading_level(const Document& document,
                                                    const ParagraphProperties& props);

} // namespace fennory::model
