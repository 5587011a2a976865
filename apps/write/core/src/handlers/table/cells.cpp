/*
 * Edits a table in place and returns the command that undoes the edit. Merging and splitting cells
 * share with_table_counter, which copies the table, lets the model change the live one and builds
 * the inverse from the copy. Row flags need no ids, so set_row_props goes round that helper and
 * makes its own copy once its checks have passed.
 */
#include "handlers/table/cells.hpp"

#include "handlers/table/structure.hpp"
#include "primitives/ids.hpp"

#include <string>

namespace fennory::write {
namespace {

// Runs a grid operation with ids from the document's counter; a refusal
// leaves the table (the model guarantees it) and the counter as they were.
template <class Operation>
HandlerResult with_table_counter(DocState& state, std::uint64_t id, ChangeSet& changes,
                                 Operation&& operation) {
    auto found = expect_table(state, id);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    model::Document& document = state.document;
    if (document.nextBlockId >= max_node_id) return refused(invalid_command("no block ids left"));
    model::Table before = table;
    // The operation advances this local copy, so a refusal needs no rollback of
    // document.nextBlockId.
    std::uint64_t counter = document.nextBlockId;
    if (auto done = operation(table, counter); !done) {
        table = std::move(before);
        return refused(invalid_command(done.error().text()));
    }
    // The counter ends on the next unused id, so the last one handed out is one less: ending at 41
    // passes 40. The zero test keeps the unsigned subtraction from wrapping.
    model::reserve_block_id(document, counter == 0 ? 0 : counter - 1);
    return table_restore(std::move(before), changes);
}

} // namespace

HandlerResult merge_cells(DocState& state, const MergeCells& command, ChangeSet& changes) {
    const model::GridRange range{
        .top = command.top, .left = command.left, .bottom = command.bottom, .right = command.right};
    return with_table_counter(state, command.table, changes,
                              [&](model::Table& table, std::uint64_t& counter) {
                                  std::uint32_t created = 0;
                                  return model::table_merge_cells(table, range, created, counter);
                              });
}

HandlerResult split_cell(DocState& state, const SplitCell& command, ChangeSet& changes) {
    const model::CellSplit split{
        .row = command.row, .column = command.col, .rows = command.rows, .columns = command.cols};
    return with_table_counter(state, command.table, changes,
                              [&](model::Table& table, std::uint64_t& counter) {
                                  return model::table_split_cell(table, split, counter);
                              });
}

HandlerResult set_row_props(DocState& state, const SetRowProps& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    // Every index is checked before the first write, so one bad row refuses the command with no
    // row changed. A repeated index merely gets the same values again.
    for (const std::uint32_t index : command.rows)
        if (index >= table.rows.size())
            return refused(invalid_command("row " + std::to_string(index) + " out of range"));
    model::Table before = table;
    for (const std::uint32_t index : command.rows) {
        model::RowProperties& props = table.rows[index].props;
        if (command.header) props.header = *command.header;
        if (command.cantSplit) props.cantSplit = *command.cantSplit;
        // A missing height leaves the row's own; a height below 1 removes it, so 0 clears and 300
        // sets.
        if (command.height) {
            if (command.height->value >= 1)
                props.height = command.height;
            else
                props.height.reset();
        }
    }
    return table_restore(std::move(before), changes);
}

} // namespace fennory::write
