/*
 * Builds sections and column settings and tests section records against their defaults.
 */
#include "fennory/model/records/sections.hpp"

namespace fennory::model {

Section new_section(std::uint32_t id, const PageSetup& page) {
    Section section;
    section.id = id;
    section.page = page;
    section.columns = columns_from_count(1);
    return section;
}

Columns columns_from_count(std::uint8_t count) {
    Columns columns;
    // A count of 0 is raised to 1, while 3 stays 3.
    columns.count = count == 0 ? 1 : count;
    return columns;
}

bool is_default_columns(const Columns& columns) {
    return columns == Columns{};
}

bool note_numbering_is_empty(const NoteNumbering& numbering) {
    return numbering == NoteNumbering{};
}

bool header_footer_set_is_empty(const HeaderFooterSet& set) {
    // A header or footer that is set but holds no blocks still counts as present.
    return !set.default_ && !set.first && !set.even;
}

} // namespace fennory::model
