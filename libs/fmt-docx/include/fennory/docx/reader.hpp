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
//
// The small value readers below are shared with the part codecs and the
// writer, so that a measure or a flag means the same wherever it is read.

#include "fennory/docx/docx_error.hpp"
#include "fennory/docx/import_warning.hpp"
#include "fennory/docx/remainder.hpp"

#include <cstdint>
#include <expected>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <span>
#include <string_view>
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

// A WordprocessingML measure in whole twips: a bare number is twips, or a
// number with one of the suffixes mm, cm, in, pt, pc, pi. Rounded half away
// from zero; none when it does not parse or leaves the signed 32-bit range.
std::optional<std::int32_t> parse_twips_measure(std::string_view text);

// An element's w:val as a flag: absent is true; "0", "off" and "false" are
// false; anything else is true.
bool read_on_off_val(const ooxml::XmlElement& element);

// The w:w of each w:gridCol, in order; 0 when absent, unparsable or negative.
std::vector<std::int32_t> read_grid_columns(std::span<const ooxml::XmlNode> children);

// The columns of a w:cols element, one per w:col child: width and space in
// twips, 0 when absent or unparsable.
std::vector<model::ColumnWidth> read_column(std::span<const ooxml::XmlNode> children);

// The numId of every instance whose abstract definition cannot be found.
std::vector<std::uint32_t> unresolved_numbering_ids(std::span<const model::NumberingDef> instances,
                                                    const model::Numbering& numbering);

// The instances a numbering part is written with: those whose numId is not 0.
std::vector<const model::NumberingDef*>
written_numbering_instances(std::span<const model::NumberingDef> instances);

// The rows a table is written with: those that have a cell.
std::vector<const model::TableRow*> rows_with_cells(std::span<const model::TableRow> rows);

// The twips widths of a row's cells (negative ones as 0). At the first cell
// without a twips width `not_twips` is raised and the walk stops; the
// caller then discards the list.
std::vector<std::int32_t> collect_cell_dxa_widths(std::span<const model::TableCell> cells,
                                                  bool& not_twips);

} // namespace fennory::docx
