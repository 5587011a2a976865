#pragma once

// Paragraphs to a table and back. A separator character cuts each
// paragraph into cells and joins a row's cells into one paragraph; the
// paragraph separator makes each paragraph a cell and each cell's
// paragraphs paragraphs again. The new blocks go in place through
// replaceBlocks, whose inverse brings the old ones back under their ids.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult convert_text_to_table(DocState& state, const ConvertTextToTable& command,
                                    ChangeSet& changes);
HandlerResult convert_table_to_text(DocState& state, const ConvertTableToText& command,
                                    ChangeSet& changes);

} // namespace fennory::write
