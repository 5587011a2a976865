#pragma once

// A table's shape as a whole: cutting it in two before a row (an empty
// paragraph between the parts), joining two tables around an empty
// paragraph, and how its width is found (by content, by the text area, or
// fixed). Splitting and joining rebuild the blocks and put them in place
// through replaceBlocks, so ids, records and the inverse follow its rules.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult split_table(DocState& state, const SplitTable& command, ChangeSet& changes);
HandlerResult merge_tables_at(DocState& state, const MergeTables& command, ChangeSet& changes);
HandlerResult auto_fit_table(DocState& state, const AutoFitTable& command, ChangeSet& changes);

// The widths scaled to fill `available` twips over `columns` grid columns:
// in proportion when `widths` has one positive-sum entry per column, else
// equal shares. Each width is at least 1.
std::vector<std::int32_t> scale_column_widths(std::span<const std::int32_t> widths,
                                              std::size_t columns, std::int32_t available);

} // namespace fennory::write
