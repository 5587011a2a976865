#pragma once

// Typing, replacing and formatting the text of one paragraph, fields and
// pictures at an offset, and locking fields. Each checks its command before
// it changes anything, records the paragraph and returns the inverse
// (deleteText over what it inserted, or restoreInlines over the range).
// Text put into a paragraph never holds a line break: a paragraph is split
// only by splitParagraph.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult insert_text(DocState& state, const InsertText& command, ChangeSet& changes);
HandlerResult replace_text(DocState& state, const ReplaceText& command, ChangeSet& changes);
HandlerResult set_run_props(DocState& state, const SetRunProps& command, ChangeSet& changes);
HandlerResult apply_character_style(DocState& state, const ApplyCharacterStyle& command,
                                    ChangeSet& changes);
HandlerResult clear_formatting(DocState& state, const ClearFormatting& command, ChangeSet& changes);
HandlerResult insert_field(DocState& state, const InsertField& command, ChangeSet& changes);
HandlerResult insert_image(DocState& state, const InsertImage& command, ChangeSet& changes);
HandlerResult lock_fields(DocState& state, const LockFields& command, ChangeSet& changes);

// The style id when it is not empty and names a style of the sheet.
std::optional<std::string> keep_known_style(const std::optional<std::string>& style,
                                            const model::StyleSheet& sheet);

} // namespace fennory::write
