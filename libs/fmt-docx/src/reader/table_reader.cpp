// Tables: grid, rows, cells, merges and the cells' own content.
//
// Every table the model holds has rows and every row has cells, so that
// undo can always rebuild it: rows without cells are dropped, and a table
// left without rows is dropped with a warning.

#include "codecs/attributes.hpp"
#include "codecs/table_properties.hpp"
#include "reader/read_context.hpp"

#include <algorithm>
#include <numeric>

namespace fennory::docx {

namespace {

constexpr std::uint32_t max_grid_span = 63;

void read_row_properties(ReadContext& context, const ooxml::XmlElement& properties,
                         model::RowProperties& row) {
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tblHeader") {
            row.header = read_on_off_val(*child);
        } else if (name == "cantSplit") {
            row.cantSplit = read_on_off_val(*child);
        } else if (name == "gridBefore" || name == "gridAfter") {
            const auto val = ooxml::xml_val_attribute(*child);
            const auto columns = val ? ooxml::parse_decimal_u32(*val) : std::nullopt;
            (name == "gridBefore" ? row.gridBefore : row.gridAfter) = static_cast<std::uint16_t>(
                std::min<std::uint32_t>(columns.value_or(0), max_grid_span));
        } else if (name == "trHeight") {
            const auto val = ooxml::xml_val_attribute(*child);
            const std::int32_t value = val ? parse_twips_measure(*val).value_or(0) : 0;
            const auto rule = ooxml::xml_attribute(*child, "hRule");
            if (rule == "auto")
                row.height.reset();
            else
                row.height = model::RowHeight{.value = value,
                                              .rule = rule == "exact" ? model::HeightRule::exact
                                                                      : model::HeightRule::atLeast};
        } else if (name == "cnfStyle" || name == "trPrChange") {
            // Conditional-format hints and tracked changes: of no use to the model.
        } else {
            warn_element(context.warnings(), codes::table_row_property_dropped, *child);
        }
    }
}

std::uint16_t read_grid_span(const ooxml::XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    const auto span = val ? ooxml::parse_decimal_u32(*val) : std::nullopt;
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
    ++context.depth;
    read_blocks(context, element, cell.blocks);
    --context.depth;
    return cell;
}

// Rows and cells may stand inside content controls and custom XML.
const ooxml::XmlElement* wrapped_content(const ooxml::XmlElement& element) {
    if (element.name == "sdt") return first_child(element, "sdtContent");
    if (element.name == "customXml") return &element;
    return nullptr;
}

void read_table_cells(ReadContext& context, const ooxml::XmlElement& container,
                      std::vector<model::TableCell>& cells) {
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
    for (const auto& node : container.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        if (child->name == "tr") {
            model::TableRow row;
            row.id = context.take_id();
            if (const auto* properties = first_child(*child, "trPr"))
                read_row_properties(context, *properties, row.props);
            read_table_cells(context, *child, row.cells);
            if (!row.cells.empty()) rows.push_back(std::move(row));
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
    if (table.rows.empty()) {
        add_import_warning(context.warnings(), codes::table_without_rows);
        return std::nullopt;
    }
    if (!table.props.colWidths.empty()) drop_grid_widths(table);
    return table;
}

model::TableProperties read_table_properties(const ooxml::XmlElement& properties,
                                             std::string_view label, ImportWarnings& warnings) {
    model::TableProperties props;
    bool overlap = true;
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tblStyle") {
            const auto val = ooxml::xml_val_attribute(*child);
            props.style = val ? std::optional<std::string>(std::string(*val)) : std::nullopt;
        } else if (name == "tblW") {
            props.width = read_table_width(*child);
        } else if (name == "jc") {
            const auto val = ooxml::xml_val_attribute(*child);
            if (val == "left" || val == "start") {
                props.alignment = model::TableAlignment::left;
            } else if (val == "center") {
                props.alignment = model::TableAlignment::center;
            } else if (val == "right" || val == "end") {
                props.alignment = model::TableAlignment::right;
            } else {
                props.alignment.reset();
                add_import_warning(warnings, codes::table_alignment_dropped, {{"ctx", label}});
            }
        } else if (name == "tblInd") {
            const auto width = read_table_width(*child);
            const auto* twips = width ? std::get_if<model::TwipsWidth>(&*width) : nullptr;
            props.indent =
                twips != nullptr ? std::optional<std::int32_t>(twips->value) : std::nullopt;
        } else if (name == "tblpPr") {
            props.floating = read_table_position(*child);
        } else if (name == "tblOverlap") {
            overlap = ooxml::xml_val_attribute(*child) != "never";
        } else if (name == "tblLook") {
            props.look = read_table_look(*child);
        } else if (name == "tblLayout") {
            props.layout = ooxml::xml_attribute(*child, "type") == "fixed"
                               ? model::TableLayout::fixed
                               : model::TableLayout::autofit;
        } else if (name == "tblBorders") {
            props.borders = read_table_borders(*child, label, warnings);
        } else if (name == "tblCellMar") {
            props.cellMargins = read_cell_margins(*child);
        } else if (name == "tblPrChange" || name == "tblStyleRowBandSize" ||
                   name == "tblStyleColBandSize") {
            // Tracked changes and banding sizes: of no use to the model.
        } else {
            const std::string qualified = ooxml::xml_qualified_name(*child);
            add_import_warning(warnings, codes::table_property_dropped,
                               {{"ctx", label}, {"name", qualified}});
        }
    }
    if (props.floating) props.floating->overlap = overlap;
    return props;
}

model::CellProperties read_cell_properties(const ooxml::XmlElement& properties,
                                           std::string_view label, ImportWarnings& warnings) {
    model::CellProperties props;
    for (const auto& node : properties.children) {
        const auto* child = node.element();
        if (child == nullptr) continue;
        const std::string_view name = child->name;
        if (name == "tcW") {
            props.width = read_table_width(*child);
        } else if (name == "shd") {
            auto color = read_color_attrs(*child, shading_color_attrs);
            if (color && std::holds_alternative<model::AutoColor>(*color)) color.reset();
            props.shading = std::move(color);
        } else if (name == "tcBorders") {
            props.borders = read_table_borders(*child, label, warnings);
        } else if (name == "tcMar") {
            props.margins = read_cell_margins(*child);
        } else if (name == "vAlign") {
            const auto val = ooxml::xml_val_attribute(*child);
            if (val == "top")
                props.verticalAlign = model::CellVerticalAlign::top;
            else if (val == "center" || val == "both")
                props.verticalAlign = model::CellVerticalAlign::center;
            else if (val == "bottom")
                props.verticalAlign = model::CellVerticalAlign::bottom;
            else
                props.verticalAlign.reset();
        } else if (name == "vMerge" || name == "hMerge" || name == "gridSpan" ||
                   name == "cnfStyle" || name == "hideMark" || name == "tcPrChange") {
            // Merges and spans are the cell's own; the rest is of no use to the model.
        } else {
            const std::string qualified = ooxml::xml_qualified_name(*child);
            add_import_warning(warnings, codes::table_cell_property_dropped,
                               {{"ctx", label}, {"name", qualified}});
        }
    }
    return props;
}

} // namespace fennory::docx
