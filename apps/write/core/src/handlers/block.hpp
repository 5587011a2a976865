#pragma once

// Inserting, deleting and replacing whole blocks of a container (the body,
// a table cell of the body, a drawing's text box). The three are each
// other's inverses, and every block-level undo is written with them: a
// removed block comes back in payload form under its old ids, which are
// free again once it is gone.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult insert_blocks(DocState& state, const InsertBlocks& command, ChangeSet& changes);
HandlerResult delete_blocks(DocState& state, const DeleteBlocks& command, ChangeSet& changes);
HandlerResult replace_blocks(DocState& state, const ReplaceBlocks& command, ChangeSet& changes);

} // namespace fennory::write
