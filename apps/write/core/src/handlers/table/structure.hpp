#pragma once

// New tables and whole rows and grid columns of existing ones. A table is
// found in any story; the row and column commands change it in place and
// their inverse is always replaceBlocks of the table by its former copy
// under the same ids, so undo brings back rows, spans, merges and content
// exactly, whatever repair ran after the change.

#include "handlers/handler.hpp"

#include <expected>

namespace fennory::write {

HandlerResult insert_table(DocState& state, const InsertTable& command, ChangeSet& changes);
HandlerResult insert_table_row(DocState& state, const InsertTableRow& command, ChangeSet& changes);
HandlerResult delete_table_row(DocState& state, const DeleteTableRow& command, ChangeSet& changes);
HandlerResult insert_table_col(DocState& state, const InsertTableCol& command, ChangeSet& changes);
HandlerResult delete_table_col(DocState& state, const DeleteTableCol& command, ChangeSet& changes);

// The table with the id in any story: unknown block, or "block {} is not a
// table".
[[nodiscard]] std::expected<model::Table*, EngineError> expect_table(DocState& state,
                                                                     std::uint64_t id);
// The inverse of a change made to a table in place: replaceBlocks by the
// former copy. Marks the table changed.
WriteCommand table_restore(model::Table before, ChangeSet& changes);
// Widens short rows to the grid with cells like the row's last one (width
// left out), each with an empty paragraph; ids from the counter.
void pad_table_rows(model::Document& document, model::Table& table);

} // namespace fennory::write
