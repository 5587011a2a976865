#pragma once

// The switches of a TOC field instruction and the plain text a paragraph
// gives a table-of-contents entry or a style reference.

#include "fennory/model/records/blocks.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

// Reads the \n (levels without page numbers), \t (styles with levels), \o,
// \h, \z and \u switches; letters ignore ASCII case, style levels are held
// from 1 to 9.
TocSwitches parse_toc_switches(std::string_view instruction);

// "style,level" per entry, the level limited to 1..9 as the reader holds it.
std::vector<std::string> toc_style_level_texts(const std::vector<TocStyleLevel>& styles);

// " \t " and the quoted, comma-joined style list (quotation marks and
// backslashes escaped); empty for an empty list.
std::string toc_styles_switch(const std::vector<TocStyleLevel>& styles);

// No flag set, no omitted page numbers, no styles.
bool toc_switches_is_default(const TocSwitches& switches);

// False only for a level inside the range whose page numbers are omitted.
bool toc_shows_page_number(const TocSwitches& switches, std::uint8_t level);

// Run texts, a space per break and the cached results of fields.
std::string paragraph_entry_text(const Paragraph& paragraph);

} // namespace fennory::model
