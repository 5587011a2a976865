#pragma once

// Cutting a table in two between rows, appending one table to another, and
// the plain paragraph block the table operations fill new cells with.

#include "fennory/model/records/blocks.hpp"
#include "fennory/model/records/model_error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

namespace fennory::model {

struct Document;

// Default properties, no list label; one plain run unless the text is empty.
Block new_paragraph_block(std::uint64_t id, std::string text);

// Moves rows `at`.. into a new table with that id and a copy of the
// properties; both keep their vertical merges consistent. Refuses unless
// 0 < at < row count, leaving the table unchanged.
[[nodiscard]] std::expected<Table, ModelError> split_table_at_row(Table& table, std::size_t at,
                                                                  std::uint64_t new_id);

// Appends the other table's rows (never as header rows), takes its column
// widths when it is wider, pads short rows with ids from the document's
// counter and repairs vertical merges.
void merge_tables(Table& table, Table&& other, Document& document);

} // namespace fennory::model
