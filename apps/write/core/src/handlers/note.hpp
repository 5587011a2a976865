#pragma once

// Footnotes and endnotes: inserting one with its reference, deleting one
// with every reference to it, replacing a note's content and converting
// notes between the two kinds.
//
// Rules of this area:
// - References stand in the body, its table cells and text boxes; a note
//   is deleted with every reference in those places, so none is left
//   pointing at nothing.
// - Note ids are never renumbered here; a new note takes one more than the
//   largest id, at least 2 (0 and 1 name the separators in a file).
// - Notes travel to the page whole: every change is undone by a copy of the
//   note list, with restoreInlines for the paragraphs whose references
//   changed, and restoreStyles when note styles were added.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult insert_footnote(DocState& state, const InsertFootnote& command, ChangeSet& changes);
HandlerResult delete_footnote(DocState& state, const DeleteFootnote& command, ChangeSet& changes);
HandlerResult replace_note(DocState& state, const ReplaceNote& command, ChangeSet& changes);
HandlerResult convert_notes(DocState& state, const ConvertNotes& command, ChangeSet& changes);

} // namespace fennory::write
