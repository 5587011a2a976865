/*
 * Splits a table in two between rows and joins two tables into one. Both move the rows and then
 * normalize the vertical merges, since marks may have lost their partners.
 */
#include "fennory/model/tables/table_split.hpp"

#include "fennory/model/records/document.hpp"
#include "fennory/model/tables/table_grid.hpp"

namespace fennory::model {

Block new_paragraph_block(std::uint64_t id, std::string text) {
    Paragraph paragraph;
    paragraph.id = id;
    // Empty text adds no run, so the paragraph has no inlines and a cell holding only it counts as
    // empty when cells are merged.
    if (!text.empty()) {
        Run run;
        run.text = std::move(text);
        paragraph.inlines.emplace_back(std::move(run));
    }
    return paragraph;
}

std::expected<Table, ModelError> split_table_at_row(Table& table, std::size_t at,
                                                    std::uint64_t new_id) {
    // Both parts must keep at least one row, so 5 rows can be cut at 1 to 4.
    if (at == 0 || at >= table.rows.size())
        return std::unexpected(ModelError{ModelError::SplitNotBetweenRows{}});
    Table lower;
    lower.id = new_id;
    lower.props = table.props;
    const auto from = table.rows.begin() + static_cast<std::ptrdiff_t>(at);
    lower.rows.assign(std::make_move_iterator(from), std::make_move_iterator(table.rows.end()));
    table.rows.erase(from, table.rows.end());
    normalize_vertical_merges(table);
    normalize_vertical_merges(lower);
    return lower;
}

void merge_tables(Table& table, Table&& other, Document& document) {
    // Compared before the rows move, while both grids still have their own width.
    if (table_grid_columns(other) > table_grid_columns(table) && !other.props.colWidths.empty())
        table.props.colWidths = other.props.colWidths;
    for (TableRow& row : other.rows) {
        row.props.header = false;
        table.rows.push_back(std::move(row));
    }
    other.rows.clear();
    pad_short_rows(table, document.nextBlockId);
    normalize_vertical_merges(table);
}

} // namespace fennory::model
