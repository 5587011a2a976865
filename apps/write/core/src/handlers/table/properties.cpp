/*
 * Applies partial property patches to tables and cells and returns the inverse of each. A field
 * missing from a patch leaves the current value alone, and borders and margins are combined side
 * by side. Table edits pick the smallest inverse that covers what changed, while set_cell_props
 * only computes new properties and leaves the writing to restore_cell_props, so doing and undoing
 * share one path.
 */
#include "handlers/table/properties.hpp"

#include "handlers/handler.hpp"
#include "handlers/table/structure.hpp"
#include "primitives/block_tree.hpp"

namespace fennory::write {
namespace {

// An absent side in the patch means unchanged, so a patch can set or replace a side but cannot
// make it absent again.
template <class Side>
void overlay_side(std::optional<Side>& base, const std::optional<Side>& patch) {
    if (patch) base = patch;
}

std::optional<model::CellMargins> overlay_margins(const std::optional<model::CellMargins>& base,
                                                  const std::optional<model::CellMargins>& patch) {
    if (!patch) return base;
    if (!base) return patch;
    // Both are present, so they combine by side: a base with top 10 and left 20, patched with left
    // 30, gives top 10 and left 30.
    model::CellMargins result = *base;
    overlay_side(result.top, patch->top);
    overlay_side(result.left, patch->left);
    overlay_side(result.bottom, patch->bottom);
    overlay_side(result.right, patch->right);
    return result;
}

// Tells whether an edit stayed within the table's own properties. Rows are matched by position, id
// and properties, and their cells through model::cells_differ; the table's own properties are not
// compared.
bool same_rows(const model::Table& a, const model::Table& b) {
    if (a.rows.size() != b.rows.size()) return false;
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
        const auto& x = a.rows[r];
        const auto& y = b.rows[r];
        if (x.id != y.id || x.props != y.props || x.cells.size() != y.cells.size()) return false;
        for (std::size_t c = 0; c < x.cells.size(); ++c)
            if (model::cells_differ(x.cells[c], y.cells[c])) return false;
    }
    return true;
}

} // namespace

// Same rule as for margins, with the two inner sides added; tables and cells both use it.
std::optional<model::TableBorders>
overlay_borders(const std::optional<model::TableBorders>& base,
                const std::optional<model::TableBorders>& patch) {
    if (!patch) return base;
    if (!base) return patch;
    model::TableBorders result = *base;
    overlay_side(result.top, patch->top);
    overlay_side(result.left, patch->left);
    overlay_side(result.bottom, patch->bottom);
    overlay_side(result.right, patch->right);
    overlay_side(result.insideH, patch->insideH);
    overlay_side(result.insideV, patch->insideV);
    return result;
}

HandlerResult set_table_props(DocState& state, const SetTableProps& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Document& document = state.document;
    const model::TableProperties& patch = *command.patch;
    // Copied before a missing style can be added to the sheet, so the inverse can take that
    // addition back.
    model::StyleSheet styles_before = document.styles;
    // The style is settled before the table is touched: a known one must be of the table kind, an
    // unknown one is added. An empty name skips this, as it asks for the style to be removed.
    if (patch.style && !patch.style->empty()) {
        if (const model::Style* style = model::find_style(document.styles, *patch.style)) {
            if (style->kind != model::StyleKind::table)
                return refused(EngineError{EngineError::UnknownParagraphStyle{*patch.style}});
        } else if (auto added = ensure_style_chain(document, *patch.style); !added) {
            return refused(std::move(added.error()));
        }
    }
    model::Table& table = **found;
    model::Table before = table;
    model::TableProperties& props = table.props;
    if (patch.width) props.width = patch.width;
    if (!patch.colWidths.empty()) {
        props.colWidths = patch.colWidths;
        // New column widths make absolute cell widths stale, so those are dropped. This is the one
        // step here that reaches into the rows.
        for (auto& row : table.rows)
            for (auto& cell : row.cells)
                if (cell.props.width &&
                    std::holds_alternative<model::TwipsWidth>(*cell.props.width))
                    cell.props.width.reset();
    }
    props.borders = overlay_borders(props.borders, patch.borders);
    props.cellMargins = overlay_margins(props.cellMargins, patch.cellMargins);
    if (patch.style) {
        if (patch.style->empty())
            props.style.reset();
        else
            props.style = patch.style;
    }
    if (patch.look) props.look = patch.look;
    if (patch.alignment) props.alignment = patch.alignment;
    if (patch.indent) props.indent = patch.indent;
    if (patch.layout) props.layout = patch.layout;
    if (patch.floating) props.floating = patch.floating;
    WriteCommand inverse;
    // With the rows untouched, the old properties are enough to undo the edit, and the table has
    // to be marked by hand. A patch of the alignment alone ends here; new column widths that
    // cleared a cell's width need the whole table back.
    if (same_rows(table, before)) {
        changes.mark_changed(table.id);
        inverse = RestoreTableProps{.table = table.id, .props = std::move(before.props)};
    } else {
        inverse = table_restore(std::move(before), changes);
    }
    return add_styles_restore(document, std::move(inverse), std::move(styles_before), changes);
}

HandlerResult set_table_wrap(DocState& state, const SetTableWrap& command, ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    model::Table& table = **found;
    model::TableProperties before = table.props;
    // Assigned whatever the command holds, without the presence test that set_table_props makes.
    table.props.floating = command.floating;
    changes.mark_changed(table.id);
    return RestoreTableProps{.table = table.id, .props = std::move(before)};
}

HandlerResult set_cell_props(DocState& state, const SetCellProps& command, ChangeSet& changes) {
    const model::CellProperties& patch = *command.patch;
    RestoreCellProps patched;
    patched.items.reserve(command.cells.size());
    // Nothing is written in this loop, so an unknown id refuses the command with every cell as it
    // was. Each result starts from the cell's current properties, so an id listed twice gets the
    // same result twice.
    for (const std::uint64_t id : command.cells) {
        const model::TableCell* cell = find_body_cell(state, id);
        if (!cell) return refused(unknown_block(id));
        model::CellProperties props = cell->props;
        if (patch.width) props.width = patch.width;
        props.margins = overlay_margins(props.margins, patch.margins);
        if (patch.shading) {
            // The automatic colour stands for no shading and clears the field.
            if (std::holds_alternative<model::AutoColor>(*patch.shading))
                props.shading.reset();
            else
                props.shading = patch.shading;
        }
        props.borders = overlay_borders(props.borders, patch.borders);
        if (patch.verticalAlign) props.verticalAlign = patch.verticalAlign;
        patched.items.emplace_back(id, std::move(props));
    }
    return restore_cell_props(state, std::move(patched), changes);
}

// Takes the command by value because the loop swaps the old properties into it. The inverse is the
// same kind of command, so running it gives back a command that redoes the change.
HandlerResult restore_cell_props(DocState& state, RestoreCellProps command, ChangeSet& changes) {
    // All ids are checked first; the writing loop then uses the cell pointer without a test and
    // cannot stop halfway.
    for (const auto& [id, props] : command.items)
        if (!find_body_cell(state, id)) return refused(unknown_block(id));
    std::vector<std::pair<std::uint64_t, model::CellProperties>> previous;
    previous.reserve(command.items.size());
    for (auto& [id, props] : command.items) {
        model::TableCell* cell = find_body_cell(state, id);
        std::swap(cell->props, props);
        previous.emplace_back(id, std::move(props));
        // The change is recorded on the top-level block that holds the cell, or on the cell's own
        // id if no such block is found.
        changes.mark_changed(top_level_owner(state, id).value_or(id));
    }
    // Reversed so that repeated ids undo correctly. If a cell goes from A to B and then to C, the
    // saved list is A, B; replayed as B, A it ends on A.
    std::ranges::reverse(previous);
    return RestoreCellProps{.items = std::move(previous)};
}

} // namespace fennory::write
