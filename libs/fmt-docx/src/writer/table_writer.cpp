// w:tbl: the grid, rows and cells, with nested tables written in place.

#include "codecs/flags.hpp"
#include "codecs/table_properties.hpp"
#include "writer/story_writer.hpp"
#include "writer/table_properties_writer.hpp"

#include <algorithm>
#include <fennory/docx/reader.hpp>

namespace fennory::docx {
namespace {

std::vector<std::int32_t> grid_widths(const model::Table& table, std::int32_t text_width) {
    std::vector<std::int32_t> grid;
    if (!table.props.colWidths.empty()) {
        grid.reserve(table.props.colWidths.size());
        for (const std::int32_t width : table.props.colWidths)
            grid.push_back(std::max(width, 0));
        return grid;
    }
    const std::size_t columns = std::max<std::size_t>(model::table_grid_columns(table), 1);
    if (!table.rows.empty() && table.rows.front().cells.size() == columns) {
        bool not_twips = false;
        grid = collect_cell_dxa_widths(table.rows.front().cells, not_twips);
        if (!not_twips) return grid;
    }
    // Wide enough that every column gets at least one twip.
    const std::int64_t total =
        std::max<std::int64_t>(text_width, static_cast<std::int64_t>(columns));
    grid.assign(columns, static_cast<std::int32_t>(std::min<std::int64_t>(
                             total / static_cast<std::int64_t>(columns), INT32_MAX)));
    return grid;
}

void write_row_properties(PartWriter& writer, const model::RowProperties& props) {
    if (model::row_properties_is_empty(props)) return;
    ooxml::xml_write_start(writer.xml, "w:trPr");
    if (props.gridBefore > 0)
        ooxml::xml_write_empty(writer.xml, "w:gridBefore",
                               {{"w:val", NumberText(props.gridBefore).view()}});
    if (props.gridAfter > 0)
        ooxml::xml_write_empty(writer.xml, "w:gridAfter",
                               {{"w:val", NumberText(props.gridAfter).view()}});
    if (props.cantSplit) ooxml::xml_write_empty(writer.xml, "w:cantSplit");
    if (props.height) {
        ooxml::xml_write_empty(
            writer.xml, "w:trHeight",
            {{"w:val", NumberText(props.height->value).view()},
             {"w:hRule", props.height->rule == model::HeightRule::exact ? "exact" : "atLeast"}});
    }
    if (props.header) ooxml::xml_write_empty(writer.xml, "w:tblHeader");
    ooxml::xml_write_end(writer.xml, "w:trPr");
}

} // namespace

WriteResult write_table(PartWriter& writer, const model::Table& table) {
    const auto rows = rows_with_cells(table.rows);
    if (rows.empty()) return {};
    const std::vector<std::int32_t> grid = grid_widths(table, writer.text_width);
    ooxml::xml_write_start(writer.xml, "w:tbl");
    write_table_properties(writer.xml, table.props, *writer.theme);
    ooxml::xml_write_start(writer.xml, "w:tblGrid");
    for (const std::int32_t width : grid)
        ooxml::xml_write_empty(writer.xml, "w:gridCol", {{"w:w", NumberText(width).view()}});
    ooxml::xml_write_end(writer.xml, "w:tblGrid");
    for (const model::TableRow* row : rows) {
        ooxml::xml_write_start(writer.xml, "w:tr");
        write_row_properties(writer, row->props);
        std::size_t column = 0;
        for (const model::TableCell& cell : row->cells) {
            const std::size_t span = model::cell_grid_span(cell);
            ooxml::xml_write_start(writer.xml, "w:tc");
            if (cell.props.width || column + span > grid.size()) {
                write_cell_properties(writer.xml, cell.props, cell.gridSpan, cell.vMerge,
                                      *writer.theme);
            } else {
                std::int64_t width = 0;
                for (std::size_t i = column; i < column + span; ++i)
                    width += grid[i];
                model::CellProperties props = cell.props;
                props.width = model::TwipsWidth{
                    static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX))};
                write_cell_properties(writer.xml, props, cell.gridSpan, cell.vMerge, *writer.theme);
            }
            column += span;
            for (const model::Block& block : cell.blocks) {
                WriteResult written;
                if (const auto* paragraph = std::get_if<model::Paragraph>(&block)) {
                    written = write_paragraph(writer, *paragraph);
                } else if (const auto* inner = std::get_if<model::Table>(&block)) {
                    written = write_table(writer, *inner);
                } else {
                    write_toc_block(writer, std::get<model::Toc>(block));
                }
                if (!written) return written;
            }
            // A cell must end with a paragraph, or other readers call the
            // file corrupt.
            if (cell.blocks.empty() ||
                !std::holds_alternative<model::Paragraph>(cell.blocks.back()))
                ooxml::xml_write_empty(writer.xml, "w:p");
            ooxml::xml_write_end(writer.xml, "w:tc");
        }
        ooxml::xml_write_end(writer.xml, "w:tr");
    }
    ooxml::xml_write_end(writer.xml, "w:tbl");
    return {};
}

} // namespace fennory::docx
