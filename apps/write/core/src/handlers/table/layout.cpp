/*
 * Reshapes whole tables. Splitting and joining work on copies and hand the finished blocks to
 * replace_blocks, so a refusal from their own checks leaves the tables as they were; split_table
 * leaves the very table, empty paragraph, table sequence that merge_tables_at looks for. Fitting
 * edits the live table instead, after its checks, and returns an inverse built from a copy taken
 * just before.
 */
#include "handlers/table/layout.hpp"

#include "handlers/block.hpp"
#include "handlers/handler.hpp"
#include "handlers/table/structure.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

namespace fennory::write {
namespace {

using model::Block;

// Brings a 64-bit width into the range 1 to the largest 32-bit value, so the narrowing cast cannot
// change it.
std::int32_t clamp_width(std::int64_t width) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(width, 1, std::numeric_limits<std::int32_t>::max()));
}

// Removes absolute widths from cells, which would otherwise still describe the old columns. Widths
// of any other kind stay.
void clear_twips_cell_widths(model::Table& table) {
    for (auto& row : table.rows)
        for (auto& cell : row.cells)
            if (cell.props.width && std::holds_alternative<model::TwipsWidth>(*cell.props.width))
                cell.props.width.reset();
}

} // namespace

std::vector<std::int32_t> scale_column_widths(std::span<const std::int32_t> widths,
                                              std::size_t columns, std::int32_t available) {
    const std::int64_t sum = std::accumulate(widths.begin(), widths.end(), std::int64_t{0});
    std::vector<std::int32_t> scaled;
    scaled.reserve(columns);
    // A positive sum is needed for the division, and it also means there is at least one column,
    // so the last push below has a column to fill.
    if (sum > 0 && widths.size() == columns) {
        std::int64_t total = 0;
        for (std::size_t i = 0; i + 1 < columns; ++i) {
            // Multiplied in 64 bits before dividing, to keep precision without overflow. Each
            // share rounds down and the last column takes what is left: three equal widths over
            // 100 become 33, 33 and 34.
            const std::int64_t share = std::int64_t{widths[i]} * available / sum;
            total += share;
            scaled.push_back(clamp_width(share));
        }
        scaled.push_back(clamp_width(available - total));
        return scaled;
    }
    // The divisor is at least 1, so zero columns give an empty list rather than a division by
    // zero.
    scaled.assign(columns,
                  static_cast<std::int32_t>(
                      available / static_cast<std::int64_t>(std::max<std::size_t>(columns, 1))));
    return scaled;
}

HandlerResult split_table(DocState& state, const SplitTable& command, ChangeSet& changes) {
    if (!command.newIds.empty() && command.newIds.size() != 2)
        return refused(invalid_command("expected 0 or 2 new ids"));
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table first = **found;
    std::int64_t paragraph_id = 0;
    std::int64_t second_id = 0;
    // Ids come in a fixed order, the paragraph's first and the second table's after it, whether
    // they are drawn from the counter or supplied.
    if (command.newIds.empty()) {
        auto paragraph = take_fresh_id(state.document);
        if (!paragraph) return refused(std::move(paragraph.error()));
        auto second = take_fresh_id(state.document);
        if (!second) return refused(std::move(second.error()));
        paragraph_id = static_cast<std::int64_t>(*paragraph);
        second_id = static_cast<std::int64_t>(*second);
    } else {
        paragraph_id = command.newIds[0];
        second_id = command.newIds[1];
    }
    // The placeholder id is replaced when the blocks are built.
    auto second = model::split_table_at_row(first, command.at, 0);
    if (!second) return refused(invalid_command(second.error().text()));
    // A cut through a vertical merge leaves continuing cells at the top of the second part with no
    // start above them, so both parts are normalized before they become payloads.
    model::normalize_vertical_merges(first);
    model::normalize_vertical_merges(*second);
    NewBlock second_block = to_new_block(std::move(*second));
    std::get<NewTable>(second_block).id = second_id;
    std::vector<NewBlock> blocks;
    blocks.reserve(3);
    blocks.push_back(to_new_block(std::move(first)));
    blocks.push_back(NewParagraph{.id = paragraph_id, .props = {}, .inlines = {}});
    blocks.push_back(std::move(second_block));
    return replace_blocks(state, ReplaceBlocks{.ids = {command.table}, .blocks = std::move(blocks)},
                          changes);
}

HandlerResult merge_tables_at(DocState& state, const MergeTables& command, ChangeSet& changes) {
    const auto place = locate_block(state, command.paragraph);
    if (!place) return refused(unknown_block(command.paragraph));
    const model::BlockList* blocks = container_blocks_mut(state, place->container);
    if (!blocks) return refused(invalid_command("container vanished"));
    const std::size_t i = place->index;
    // The index tests come first and stop the evaluation: i - 1 would wrap at 0, and i + 1 would
    // run past the end of the list.
    if (i == 0 || i + 1 >= blocks->size() ||
        !std::holds_alternative<model::Table>((*blocks)[i - 1]) ||
        !std::holds_alternative<model::Table>((*blocks)[i + 1]) ||
        !std::holds_alternative<model::Paragraph>((*blocks)[i]))
        return refused(invalid_command("the paragraph is not between two tables"));
    // Anchor marks do not count as content, and a paragraph without inlines passes as well.
    if (!std::ranges::all_of(std::get<model::Paragraph>((*blocks)[i]).inlines, is_anchor_mark))
        return refused(invalid_command("the paragraph between the tables is not empty"));
    model::Table merged = std::get<model::Table>((*blocks)[i - 1]);
    model::Table second = std::get<model::Table>((*blocks)[i + 1]);
    // The ids are gathered before second is moved away. All three neighbouring blocks are then
    // replaced by the one merged table.
    const std::vector<std::uint64_t> ids = {merged.id, command.paragraph, second.id};
    model::merge_tables(merged, std::move(second), state.document);
    std::vector<NewBlock> replacement;
    replacement.push_back(to_new_block(std::move(merged)));
    return replace_blocks(state, ReplaceBlocks{.ids = ids, .blocks = std::move(replacement)},
                          changes);
}

HandlerResult auto_fit_table(DocState& state, const AutoFitTable& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    const std::size_t columns = model::table_grid_columns(table);
    const std::vector<std::int32_t>& given = command.colWidths;
    // An empty list means no widths were given; otherwise there must be exactly one per grid
    // column. Both width checks run before the table is touched.
    if (!given.empty() && given.size() != columns)
        return refused(invalid_command("expected " + std::to_string(columns) +
                                       " column widths, got " + std::to_string(given.size())));
    if (std::ranges::any_of(given, [](std::int32_t width) { return width <= 0; }))
        return refused(invalid_command("column widths must be positive"));
    model::Table before = table;
    model::TableProperties& props = table.props;
    switch (command.mode) {
    case AutoFitMode::contents:
    case AutoFitMode::fixed:
        // These two modes differ only in the layout flag; without given widths the columns keep
        // theirs.
        props.layout = command.mode == AutoFitMode::fixed ? model::TableLayout::fixed
                                                          : model::TableLayout::autofit;
        props.width = model::AutoWidth{};
        if (!given.empty()) props.colWidths = given;
        break;
    case AutoFitMode::window: {
        const model::PageSetup& page = state.document.page;
        // The indent eats into the text area too: a page of 12240 with margins of 1440 and an
        // indent of 360 leaves 9000. The clamp below keeps at least 1 on a page whose margins use
        // up the width.
        const std::int64_t text = std::int64_t{page.width} - page.margins.left -
                                  page.margins.right - props.indent.value_or(0);
        const auto available = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(text, 1, std::numeric_limits<std::int32_t>::max()));
        props.layout = model::TableLayout::autofit;
        props.width = model::PctWidth{5000};
        // The span may view props.colWidths itself; that works because the result is a new vector,
        // assigned only after the call has finished reading. Current widths that do not match the
        // column count lead to equal shares.
        props.colWidths = scale_column_widths(
            given.empty() ? std::span<const std::int32_t>(props.colWidths) : given, columns,
            available);
        break;
    }
    }
    // Done in every mode, even when the column widths did not change.
    clear_twips_cell_widths(table);
    return table_restore(std::move(before), changes);
}

} // namespace fennory::write
