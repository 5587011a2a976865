#pragma once

// Keeping the sections in step with the body: the body paragraphs whose
// `sectionEnd` names a section order the list, the last section runs to the
// end of the body and shares the document's page setup. Also the plain-text
// form of header and footer stories (one line per paragraph, "{PAGE}" for a
// page number field).

#include "fennory/model/records/document.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

enum class HeaderFooterKind : std::uint8_t { header, footer };

// Creates the single section of a document without one, orders the sections
// by the body, drops those no paragraph names, syncs the last one's page
// with the document's and refreshes every section's plain texts. True when
// the sections or the document's page setup changed.
bool normalize_sections(Document& document);

// One paragraph per line (in the "Header" or "Footer" style when the sheet
// has it), "{PAGE}" becoming page number fields; ids from nextBlockId.
BlockList header_footer_blocks(Document& document, std::string_view text, HeaderFooterKind kind);

// The plain text of the default header or footer that applies to the
// section (its own, else the nearest earlier section's); none when there is
// no such story or its text is empty.
std::optional<std::string> section_header_footer_text(std::span<const Section> sections,
                                                      std::size_t index, HeaderFooterKind kind);

// Sets the last section's default header or footer from plain text; an
// absent or empty text removes it (or blanks it when an earlier section
// would otherwise show through). The result is normalize_sections'.
bool set_header_footer_text(Document& document, HeaderFooterKind kind,
                            std::optional<std::string_view> text);

// The first section one of whose six stories holds the block.
std::optional<std::size_t> section_of_header_footer_block(const Document& document,
                                                          std::uint64_t block_id);

// The section of the body that holds the block; none outside the body.
std::optional<std::size_t> section_index_of_block(const Document& document, std::uint64_t block_id);

// 1 without sections, else one more than the largest id.
std::uint32_t next_section_id(const Document& document);

inline bool sections_equal(std::span<const Section> a, std::span<const Section> b) {
    return std::ranges::equal(a, b);
}

// True when the block is the one with that id or holds it (table cells and
// text boxes).
bool block_holds(const Block& block, std::uint64_t block_id);

} // namespace fennory::model
