#pragma once

// Generating the entries of a table of contents (headings, outline levels
// and listed styles) or of figures (captioned paragraphs) from the body.
// Entries carry no page numbers.

#include "fennory/model/records/document.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace fennory::model {

std::vector<TocEntry> collect_toc_entries(const Document& document, const Toc& toc);

std::vector<TocEntry> collect_toc_entries_by_levels(const Document& document,
                                                    std::uint8_t from_level, std::uint8_t to_level,
                                                    const TocSwitches& switches);

// Level 1 with the paragraph's entry text; none when the text is empty.
std::optional<TocEntry> toc_entry_from_paragraph(const Paragraph& paragraph);

} // namespace fennory::model
