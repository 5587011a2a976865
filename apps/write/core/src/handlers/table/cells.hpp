#pragma once

// Merging a rectangle of a table's grid, splitting one cell into a grid,
// and the header, height and keep-together flags of rows. The grid work is
// the table model's; these find the table (any story), keep its copy for
// the inverse (replaceBlocks under the same ids) and turn the model's
// refusal into an editing error with the table as it was. New cells and
// paragraphs take real ids from the counter: they never reach the id map.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult merge_cells(DocState& state, const MergeCells& command, ChangeSet& changes);
HandlerResult split_cell(DocState& state, const SplitCell& command, ChangeSet& changes);
HandlerResult set_row_props(DocState& state, const SetRowProps& command, ChangeSet& changes);

} // namespace fennory::write
