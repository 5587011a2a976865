#pragma once

// Writing the document model as a .docx or .dotx package.
//
// A save must never give a file another word processor calls corrupt, and
// must keep everything the model holds. So every block list written ends
// with a paragraph, every part is well-formed XML with the namespaces its
// prefixes need, and the parts kept from the source (theme, settings) are
// written back as they came, settings patched on their parsed tree. The
// output depends only on the inputs: saving twice gives the same bytes.
//
// The inputs are never changed; a document whose sections disagree with its
// body is written from a normalised copy.

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/remainder.hpp"

#include <cstdint>
#include <expected>
#include <fennory/model.hpp>
#include <string_view>
#include <vector>

namespace fennory::docx {

// The package bytes, or the first error: a picture whose media is missing
// or cannot be stored, or a package fault.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, DocxError>
write_docx(const model::Document& document, const DocxRemainder& remainder);

// Whether a created or modified date is one the core properties part can
// hold, W3CDTF: a year, a month, a day, or a date and time with a zone. The
// writer leaves any other date out.
bool is_w3cdtf_text(std::string_view text);

} // namespace fennory::docx
