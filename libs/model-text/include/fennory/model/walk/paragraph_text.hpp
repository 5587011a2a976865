#pragma once

// Positions and the plain text of a paragraph. A run is as wide as its
// number of Unicode scalar values; every other inline is one position.

#include "fennory/model/records/blocks.hpp"

#include <cstddef>
#include <string>

namespace fennory::model {

std::size_t inline_width(const Inline& item);
std::size_t paragraph_length(const Paragraph& paragraph);

// Appends one character per position: run text unchanged, U+FFFC for
// pictures, drawings and fields, U+000B / U+000C / U+000E for line, page and
// column breaks, U+0002 for a note reference and U+FEFF for each comment or
// bookmark mark.
void append_paragraph_text(const Paragraph& paragraph, std::string& out);
// The bytes an inline adds to that text.
std::size_t inline_text_size(const Inline& item);

// The text of the inlines overlapping [from, to): run characters inside the
// range, a space per break and a field's whole cached result; pictures,
// drawings, note references and marks give nothing.
std::string paragraph_text_range(const Paragraph& paragraph, std::size_t from, std::size_t to);

// Removes the bookmark marks of a paragraph, or of every paragraph of a
// table at any depth; a table of contents is left as it is.
void strip_bookmark_marks(Block& block);

} // namespace fennory::model
