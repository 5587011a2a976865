#pragma once

// Tables of contents and of figures in the body. Entries are collected
// from the document's headings (or captions of one label) and carry the
// page numbers the page reports; undone by removing the new block or by
// replaceBlocks with the old copy. Inserting one adds the contents styles
// the document lacks and undoes that too.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult insert_toc(DocState& state, const InsertToc& command, ChangeSet& changes);
HandlerResult update_toc(DocState& state, const UpdateToc& command, ChangeSet& changes);

} // namespace fennory::write
