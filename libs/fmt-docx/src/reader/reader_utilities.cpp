// Value readers and list routines shared by the readers, the part codecs
// and the writer.

#include "fennory/docx/reader.hpp"

#include <cmath>
#include <fennory/text/decimal.hpp>
#include <fennory/text/white_space.hpp>

namespace fennory::docx {

// Turns attributes and child elements of the format into model values, and picks out of model
// lists the entries that a table, numbering or column codec needs. The functions are independent
// of one another and keep no state. An element without a val attribute counts as on, and so does
// one whose value cannot be read.
bool read_on_off_val(const ooxml::XmlElement& element) {
    const auto val = ooxml::xml_val_attribute(element);
    if (!val) return true;
    return ooxml::parse_on_off(*val).value_or(true);
}

// Every gridCol gives one entry, so an index in the result stays a column number. A width that is
// missing, unreadable or not positive becomes 0: widths of 2400, none and -5 give 2400, 0, 0.
std::vector<std::int32_t> read_grid_columns(std::span<const ooxml::XmlNode> children) {
    std::vector<std::int32_t> widths;
    for (const auto& node : children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "gridCol") continue;
        const auto w = ooxml::xml_attribute(*child, "w");
        const auto width = w ? parse_twips_measure(*w) : std::nullopt;
        widths.push_back(width && *width > 0 ? *width : 0);
    }
    return widths;
}

// A width or space that is missing or unreadable becomes 0; the column itself is still counted.
std::vector<model::ColumnWidth> read_column(std::span<const ooxml::XmlNode> children) {
    std::vector<model::ColumnWidth> columns;
    const auto measure = [](const ooxml::XmlElement& element, std::string_view name) {
        const auto text = ooxml::xml_attribute(element, name);
        return text ? parse_twips_measure(*text).value_or(0) : 0;
    };
    for (const auto& node : children) {
        const auto* child = node.element();
        if (child == nullptr || child->name != "col") continue;
        columns.push_back({.width = measure(*child, "w"), .space = measure(*child, "space")});
    }
    return columns;
}

// Lists, in the order of `instances`, the ids for which no effective levels can be worked out.
std::vector<std::uint32_t> unresolved_numbering_ids(std::span<const model::NumberingDef> instances,
                                                    const model::Numbering& numbering) {
    std::vector<std::uint32_t> ids;
    for (const auto& instance : instances)
        if (!model::instance_effective_levels(numbering, instance)) ids.push_back(instance.id);
    return ids;
}

// The pointers lead into the caller's list and hold only while it is neither changed nor
// destroyed.
std::vector<const model::NumberingDef*>
written_numbering_instances(std::span<const model::NumberingDef> instances) {
    std::vector<const model::NumberingDef*> written;
    for (const auto& instance : instances)
        if (instance.id != 0) written.push_back(&instance);
    return written;
}

// Rows without cells are left out, so a position in the result may differ from the row's index in
// the table.
std::vector<const model::TableRow*> rows_with_cells(std::span<const model::TableRow> rows) {
    std::vector<const model::TableRow*> written;
    for (const auto& row : rows)
        if (!row.cells.empty()) written.push_back(&row);
    return written;
}

// Stops at the first cell whose width is absent or not in twips, and returns the widths before it.
// `not_twips` is only ever set to true, so the caller must start it at false. Widths 1200, -30,
// none give 1200, 0 and the flag.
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

} // namespace fennory::docx
