// w:tbl: the grid, rows and cells, with nested tables written in place.

#include "codecs/table_properties.hpp"
#include "codecs/values.hpp"
#include "writer/story_writer.hpp"

#include <algorithm>

namespace fennory::docx {
namespace {

// The rows a table is written with: those that have a cell.
std::vector<const model::TableRow*> rows_with_cells(std::span<const model::TableRow> rows) {
    // Holds pointers into the table's own rows, so the table must stay unchanged while the list is
    // in use.
    std::vector<const model::TableRow*> written;
    for (const auto& row : rows)
        if (!row.cells.empty()) written.push_back(&row);
    return written;
}

// The twips widths of a row's cells (negative ones as 0). At the first cell
// without a twips width `not_twips` is raised and the walk stops; the
// caller then discards the list.
std::vector<std::int32_t> collect_cell_dxa_widths(std::span<const model::TableCell> cells,
                                                  bool& not_twips) {
    std::vector<std::int32_t> widths;
    for (const auto& cell : cells) {
        const auto* twips =
            cell.props.width ? std::get_if<model::TwipsWidth>(&*cell.props.width) : nullptr;
        if (twips == nullptr) {
            not_twips = true;
            break;
        }
        widths.push_back(twips->value < 0 ? 0 : twips->value);
    }
    return widths;
}

// Picks the column widths from the first source that fits: the stored widths, then the first row's
// cell widths, then equal shares of the text width. With 9000 twips and 4 columns each gets 2250;
// with 7 columns each gets 1285 and the 5 left over are not handed out.
std::vector<std::int32_t> grid_widths(const model::Table& table, std::int32_t text_width) {
    std::vector<std::int32_t> grid;
    // Stored widths are taken at their own count, which is not compared with the columns the rows
    // use; write_table therefore checks the grid's size before reading from it.
    if (!table.props.colWidths.empty()) {
        grid.reserve(table.props.colWidths.size());
        for (const std::int32_t width : table.props.colWidths)
            grid.push_back(std::max(width, 0));
        return grid;
    }
    // At least one column, so the division below never has a zero divisor.
    const std::size_t columns = std::max<std::size_t>(model::table_grid_columns(table), 1);
    // The first row serves only if it has one cell per column, since a spanning cell has one width
    // for several columns. A first row without cells fails this test, as `columns` is at least 1.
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

} // namespace

// Writes nothing for a table without cells. Nested tables come back through this function, and the
// first failure at any depth ends the write with elements left open.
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
        write_row_properties(writer.xml, row->props);
        std::size_t column = 0;
        for (const model::TableCell& cell : row->cells) {
            const std::size_t span = model::cell_grid_span(cell);
            ooxml::xml_write_start(writer.xml, "w:tc");
            // A cell with its own width keeps it, and one reaching past the grid gets none made
            // up; this test also keeps the sum below within the grid.
            if (cell.props.width || column + span > grid.size()) {
                write_cell_properties(writer.xml, cell.props, cell.gridSpan, cell.vMerge,
                                      *writer.theme);
            } else {
                // The missing width is the sum of the spanned columns. In a grid of 2000, 3000 and
                // 1000, a first cell spanning two columns gets 5000 and the next cell, at column
                // 2, gets 1000.
                std::int64_t width = 0;
                for (std::size_t i = column; i < column + span; ++i)
                    width += grid[i];
                // A copy, so the derived width goes into the file but not into the model.
                model::CellProperties props = cell.props;
                props.width = model::TwipsWidth{
                    static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX))};
                write_cell_properties(writer.xml, props, cell.gridSpan, cell.vMerge, *writer.theme);
            }
            // Advances for cells with their own width too, or later cells in the row would read
            // the wrong columns.
            column += span;
            for (const model::Block& block : cell.blocks) {
                // Starts out as success, which is what the table of contents branch leaves in
                // place because its writer returns no result.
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
