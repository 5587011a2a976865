/*
 * Turns table and cell properties into w:tblPr and w:tcPr, writing an element only for a value
 * that is set. The children follow the sequence the WordprocessingML schema fixes, so a new
 * property must be inserted at its schema position, not appended. Theme colors are passed on to
 * the border and shading writers.
 */
#include "writer/table_properties_writer.hpp"

#include "codecs/attributes.hpp"
#include "codecs/flags.hpp"
#include "codecs/table_properties.hpp"

namespace fennory::docx {

void write_table_properties(ooxml::XmlWriter& writer, const model::TableProperties& props,
                            const core::Theme& theme, std::optional<std::uint8_t> row_band_size,
                            std::optional<std::uint8_t> col_band_size) {
    ooxml::xml_write_start(writer, "w:tblPr");
    if (props.style) ooxml::xml_write_empty(writer, "w:tblStyle", {{"w:val", *props.style}});
    if (props.floating) write_table_position(writer, *props.floating);
    if (row_band_size)
        write_number(writer, "w:tblStyleRowBandSize", std::optional<unsigned>{*row_band_size});
    if (col_band_size)
        write_number(writer, "w:tblStyleColBandSize", std::optional<unsigned>{*col_band_size});
    if (props.width) write_table_width(writer, "w:tblW", *props.width);
    if (props.alignment) {
        // Indexed by the enum's numeric value, so the names must stay in the enum's order: value 1
        // gives center. A new enum value needs a name here, or the read runs past the array.
        constexpr std::string_view names[] = {"left", "center", "right"};
        ooxml::xml_write_empty(writer, "w:jc",
                               {{"w:val", names[static_cast<std::size_t>(*props.alignment)]}});
    }
    // The indent is a bare twips number, wrapped so that the writer used for w:tblW can take it.
    if (props.indent) write_table_width(writer, "w:tblInd", model::TwipsWidth{*props.indent});
    if (props.borders) write_table_borders(writer, "w:tblBorders", *props.borders, theme.colors);
    if (props.layout)
        ooxml::xml_write_empty(
            writer, "w:tblLayout",
            {{"w:type", *props.layout == model::TableLayout::fixed ? "fixed" : "autofit"}});
    if (props.cellMargins) write_cell_margins(writer, "w:tblCellMar", *props.cellMargins);
    if (props.look) write_table_look(writer, *props.look);
    ooxml::xml_write_end(writer, "w:tblPr");
}

void write_cell_properties(ooxml::XmlWriter& writer, const model::CellProperties& props,
                           std::uint16_t grid_span, std::optional<model::VerticalMerge> merge,
                           const core::Theme& theme) {
    // A span of 0 or 1 counts as no span, but any merge, even a continued one, forces the element
    // out because it has no other place to be recorded.
    if (!merge && grid_span <= 1 && model::cell_properties_is_empty(props)) return;
    ooxml::xml_write_start(writer, "w:tcPr");
    if (props.width) write_table_width(writer, "w:tcW", *props.width);
    if (grid_span > 1) write_number(writer, "w:gridSpan", std::optional<unsigned>{grid_span});
    // An empty optional equals neither value, so an unmerged cell gets no w:vMerge. The continued
    // case omits w:val because the format reads a bare element as continue.
    if (merge == model::VerticalMerge::restart) {
        ooxml::xml_write_empty(writer, "w:vMerge", {{"w:val", "restart"}});
    } else if (merge == model::VerticalMerge::continue_) {
        ooxml::xml_write_empty(writer, "w:vMerge");
    }
    if (props.borders) write_table_borders(writer, "w:tcBorders", *props.borders, theme.colors);
    if (props.shading) write_shading(writer, *props.shading, theme.colors);
    if (props.margins) write_cell_margins(writer, "w:tcMar", *props.margins);
    if (props.verticalAlign) {
        // Same rule as for the table alignment names: position must match the enum value.
        constexpr std::string_view names[] = {"top", "center", "bottom"};
        ooxml::xml_write_empty(writer, "w:vAlign",
                               {{"w:val", names[static_cast<std::size_t>(*props.verticalAlign)]}});
    }
    ooxml::xml_write_end(writer, "w:tcPr");
}

} // namespace fennory::docx
