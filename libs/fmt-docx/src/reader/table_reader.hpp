#pragma once

// The readers of w:tblPr and w:tcPr, shared by the table reader and the
// styles part (table styles carry both). `label` names where the properties
// stand and is put into the warnings ("table", "table cell", a style label).

#include "fennory/docx/import_warning.hpp"

#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <string_view>

namespace fennory::docx {

// The grid column widths are left empty: they belong to w:tblGrid.
model::TableProperties read_table_properties(const ooxml::XmlElement& properties,
                                             std::string_view label, ImportWarnings& warnings);
model::CellProperties read_cell_properties(const ooxml::XmlElement& properties,
                                           std::string_view label, ImportWarnings& warnings);

} // namespace fennory::docx
