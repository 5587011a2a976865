#pragma once

// Refreshing every field of a document: sequence fields are numbered first
// (a reference may show a caption's number), then every other field is
// evaluated against a snapshot holding the new numbers. Results are
// written separately, keeping the previous texts for undo.

#include "fennory/model/fields/field_evaluation.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fennory::model {

// Counters by Unicode lower-case sequence identifier.
using SequenceCounters = std::unordered_map<std::string, std::uint32_t>;

// The new results of the body's sequence fields first, then those of the
// other fields of the body, notes, headers and footers. The document is
// not changed.
std::vector<FieldResult> refresh_fields(const Document& document, const PageTable& pages);

// Writes each result into the unlocked field at its position and returns
// the replaced texts (applying them undoes the change); entries that
// address nothing, and unchanged texts, are skipped. For one field the
// first entry counts.
std::vector<FieldResult> apply_field_results(Document& document,
                                             const std::vector<FieldResult>& results);

// Numbers the sequence fields of one body paragraph.
void evaluate_seq_fields(const Paragraph& paragraph, SequenceCounters& counters,
                         std::vector<FieldResult>& results);

// (lower-case identifier, level) from the first field of each identifier
// that resets at headings.
std::vector<std::pair<std::string, std::uint8_t>> seq_heading_resets(const Document& document);

} // namespace fennory::model
