#pragma once

// Reading a .docx or .dotx package into the document model.
//
// Import is lossy by design and never fails on content: whatever the model
// cannot hold is dropped or approximated and reported as an import warning.
// Only a fault of the package itself, an unreadable part the document needs
// or a main part without a body ends a read with a DocxError. XML is read
// namespace-blind (local names, exact case) and markup-compatibility blocks
// through their first Choice. Nesting is bounded by the model's own limit,
// so no file can make the reader or the model recurse without end.

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"
#include "fennory/docx/remainder.hpp"

#include <cstdint>
#include <expected>
#include <fennory/model.hpp>
#include <span>
#include <vector>

namespace fennory::docx {

// What a successful read gives.
struct DocxRead {
    model::Document document;
    DocxRemainder remainder;
    // In order of first occurrence.
    std::vector<ImportWarning> warnings;
};

[[nodiscard]] std::expected<DocxRead, DocxError> read_docx(std::span<const std::uint8_t> bytes);

} // namespace fennory::docx
