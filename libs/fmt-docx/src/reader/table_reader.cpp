// Tables: grid, rows, cells, merges and the cells' own content.
//
// Every table the model holds has rows and every row has cells, so that
// undo can always rebuild it: rows without cells are dropped, and a table
// left without rows is dropped with a warning.

#include "codecs/table_properties.hpp"
#include "codecs/values.hpp"
#include "reader/read_context.hpp"

#include <algorithm>
#include <numeric>

namespace fennory::docx {

namespace {

// The w:w of each w:gridCol, in order; 0 when absent, unparsable or negative.
std::vector<std::int32_t> read_grid_columns(std::span<const ooxml::XmlNode> children) {
    std::vector<std::int32_t> widths;
    for (const auto& node : children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "gridCol") continue;
        const auto width = twips_attribute(*child, "w");
        // An unusable width still takes its place, because cells find their columns by position:
        // 2400, a negative value and 1200 give 2400, 0, 1200.
        widths.push_back(width && *width > 0 ? *width : 0);
    }
    return widths;
}

std::uint16_t read_grid_span(const ooxml::XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    const auto span = val ? ooxml::parse_decimal_u32(*val) : std::nullopt;
    // A cell covers at least one column, so an absent, unparsable or zero span counts as 1. Larger
    // values are capped while still 32 bits wide, before the cast to 16 bits could wrap them.
    if (!span || *span == 0) return 1;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(*span, max_grid_span));
}

model::TableCell read_cell(ReadContext& context, const ooxml::XmlElement& element) {
    model::TableCell cell;
    cell.id = context.take_id();
    if (const auto* properties = first_child(element, "tcPr")) {
        cell.props = read_cell_properties(*properties, "table cell", context.warnings());
        for (const auto& node : properties->children) {
            const auto* child = node.element();
            if (child == nullptr) continue;
            if (child->name == "vMerge")
                cell.vMerge = ooxml::xml_val_attribute(*child) == "restart"
                                  ? model::VerticalMerge::restart
                                  : model::VerticalMerge::continue_;
            else if (child->name == "hMerge")
                add_import_warning(context.warnings(), codes::table_h_merge);
            else if (child->name == "gridSpan")
                cell.gridSpan = read_grid_span(*child);
        }
    }
    // The raised depth lets `read_table` bound tables within cells, and keeps `read_blocks` and
    // `read_paragraph` from taking a table of contents or a section break out of a cell. The
    // closing call gives an empty cell, or one ending in a table, its final paragraph.
    ++context.depth;
    read_blocks(context, element, cell.blocks);
    end_with_paragraph(context, cell.blocks);
    --context.depth;
    return cell;
}

// Rows and cells may stand inside content controls and custom XML.
const ooxml::XmlElement* wrapped_content(const ooxml::XmlElement& element) {
    // A content control keeps its children one level down and may have none to offer; custom XML
    // holds them directly.
    if (element.name == "sdt") return first_child(element, "sdtContent");
    if (element.name == "customXml") return &element;
    return nullptr;
}

// Wrapped cells are appended to the same list, so the row comes out flat and in order. Space is
// reserved only while the list is empty, since a nested call may find cells already there.
void read_table_cells(ReadContext& context, const ooxml::XmlElement& container,
                      std::vector<model::TableCell>& cells) {
    if (cells.empty()) cells.reserve(count_children(container, "tc"));
    for (const auto& node : container.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "tc") {
            cells.push_back(read_cell(context, *child));
        } else if (const auto* content = wrapped_content(*child)) {
            const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
            if (guard.entered()) read_table_cells(context, *content, cells);
        }
    }
}

void read_table_rows(ReadContext& context, const ooxml::XmlElement& container,
                     std::vector<model::TableRow>& rows) {
    if (rows.empty()) rows.reserve(count_children(container, "tr"));
    for (const auto& node : container.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "tr") {
            model::TableRow row;
            row.id = context.take_id();
            if (const auto* properties = first_child(*child, "trPr"))
                row.props = read_row_properties(*properties, context.warnings());
            read_table_cells(context, *child, row.cells);
            // Only cells take ids while a row's content is read, so a row without cells still
            // holds the latest id and can return it without leaving a gap.
            if (row.cells.empty())
                context.give_back_id(row.id);
            else
                rows.push_back(std::move(row));
        } else if (const auto* content = wrapped_content(*child)) {
            const NestingGuard guard(context, context.wrappers, max_wrapper_depth);
            if (guard.entered()) read_table_rows(context, *content, rows);
        }
    }
}

// A cell width that only restates the grid is left to the grid.
void drop_grid_widths(model::Table& table) {
    const auto& grid = table.props.colWidths;
    for (auto& row : table.rows) {
        std::size_t index = 0;
        for (auto& cell : row.cells) {
            // With a grid of 1000, 2000 and 1500, a first cell spanning two columns ends at 2 and
            // its columns add up to 3000; a width of 3000 twips is dropped, while 2900 stays. The
            // next cell starts at column 2. A cell reaching past the grid keeps its width, as
            // there is no full sum to compare with.
            const std::size_t end = index + std::max<std::size_t>(cell.gridSpan, 1);
            const auto* twips =
                cell.props.width ? std::get_if<model::TwipsWidth>(&*cell.props.width) : nullptr;
            if (end <= grid.size() && twips != nullptr) {
                const std::int64_t sum = std::accumulate(
                    grid.begin() + static_cast<std::ptrdiff_t>(index),
                    grid.begin() + static_cast<std::ptrdiff_t>(end), std::int64_t{0});
                if (sum == twips->value) cell.props.width.reset();
            }
            index = end;
        }
    }
}

} // namespace

// `depth` is the number of cells around the table, so a table in the body is checked with 0. None
// is returned for a table nested too deep or left without rows, and the caller then adds no block.
std::optional<model::Table> read_table(ReadContext& context, const ooxml::XmlElement& element) {
    // A table is one level of nesting; its cells hold the next.
    if (context.depth >= model::max_nesting_depth) {
        add_import_warning(context.warnings(), codes::content_too_deep,
                           {{"limit", static_cast<std::uint32_t>(model::max_nesting_depth)}});
        return std::nullopt;
    }
    model::Table table;
    table.id = context.take_id();
    if (const auto* properties = first_child(element, "tblPr"))
        table.props = read_table_properties(*properties, "table", context.warnings());
    if (const auto* grid = first_child(element, "tblGrid"))
        table.props.colWidths = read_grid_columns(grid->children);
    read_table_rows(context, element, table.rows);
    // Each dropped row has given its id back by now, so the table's own id is again the latest and
    // can be returned too.
    if (table.rows.empty()) {
        context.give_back_id(table.id);
        add_import_warning(context.warnings(), codes::table_without_rows);
        return std::nullopt;
    }
    // Has to wait until both the grid and the rows are in place, since it compares the one with
    // the other.
    if (!table.props.colWidths.empty()) drop_grid_widths(table);
    return table;
}

} // namespace fennory::docx
