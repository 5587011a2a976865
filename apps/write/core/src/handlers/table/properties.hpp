#pragma once

// The formatting of a table and of its cells, without changing rows or
// cells. A patch's absent member keeps the table's value; only the style
// can be cleared (by an empty id). Cell properties are set and restored by
// one operation, so the two share one inverse form.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult set_table_props(DocState& state, const SetTableProps& command, ChangeSet& changes);
HandlerResult set_table_wrap(DocState& state, const SetTableWrap& command, ChangeSet& changes);
HandlerResult set_cell_props(DocState& state, const SetCellProps& command, ChangeSet& changes);
HandlerResult restore_cell_props(DocState& state, RestoreCellProps command, ChangeSet& changes);

// Each side the patch sets replaces the base's; no base takes the patch whole.
std::optional<model::TableBorders> overlay_borders(const std::optional<model::TableBorders>& base,
                                                   const std::optional<model::TableBorders>& patch);

} // namespace fennory::write
