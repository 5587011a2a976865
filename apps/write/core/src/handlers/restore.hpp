#pragma once

// Restores and whole-part replacements: each exchanges a copy of its
// payload with the document's current value and returns the same kind (or
// its partner) holding what it replaced, so undo and redo alternate without
// end. Payloads that bring blocks or pictures are checked first, since the
// page may send them too: an id already used elsewhere in the document, an
// id repeated in the payload or a picture whose media the store lacks is
// refused and nothing changes.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult restore_styles(DocState& state, const RestoreStyles& command, ChangeSet& changes);
HandlerResult restore_numbering(DocState& state, const RestoreNumbering& command,
                                ChangeSet& changes);
HandlerResult restore_notes(DocState& state, const RestoreNotes& command, ChangeSet& changes);
HandlerResult restore_comments(DocState& state, const RestoreComments& command, ChangeSet& changes);
HandlerResult restore_sections(DocState& state, const RestoreSections& command, ChangeSet& changes);
HandlerResult restore_properties(DocState& state, const RestoreProperties& command,
                                 ChangeSet& changes);
HandlerResult set_properties(DocState& state, const SetProperties& command, ChangeSet& changes);
HandlerResult set_settings(DocState& state, const SetSettings& command, ChangeSet& changes);
HandlerResult set_note_separators(DocState& state, const SetNoteSeparators& command,
                                  ChangeSet& changes);
HandlerResult restore_table_props(DocState& state, const RestoreTableProps& command,
                                  ChangeSet& changes);
HandlerResult restore_paragraph_props(DocState& state, const RestoreParagraphProps& command,
                                      ChangeSet& changes);
HandlerResult remove_media(DocState& state, const RemoveMedia& command);
HandlerResult restore_media(DocState& state, const RestoreMedia& command);
HandlerResult restore_inlines(DocState& state, const RestoreInlines& command, ChangeSet& changes);
HandlerResult delete_text(DocState& state, const DeleteText& command, ChangeSet& changes);

} // namespace fennory::write
