#pragma once

// The style sheet and the styles of paragraphs.
//
// Rules of this area:
// - Every edit of the sheet is undone by one whole copy of it
//   ("restoreStyles"), taken before the first change: styles refer to each
//   other (basedOn, next, link), so a copy is the only exact inverse.
// - A command that needs a named built-in style adds it only when the sheet
//   lacks that id and never changes an existing style; the caller compares
//   the sheet with its copy afterwards (add_styles_restore).
// - A style added on demand refers only to styles the sheet has, and only
//   to a parent of its own kind, so the sheet stays valid for every reader.
// - Paragraphs whose look follows a changed style are sent again, found
//   through the basedOn chains of the sheet.

#include "handlers/handler.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace fennory::write {

EngineError map_style_error(const model::StyleError& error);

// Built-in styles on demand. The catalogue's style `id` (or the table of
// figures style): a parent the sheet lacks becomes the sheet's default style
// of the same kind (or none), a missing next style is cleared.
void ensure_builtin_style(model::Document& document, std::string_view id);
// "TOCHeading" and "TOC1".."TOC{levels}".
void ensure_toc_styles(model::Document& document, std::uint8_t levels);
// The note text and reference styles; gives the text style's id.
std::string ensure_note_styles(model::Document& document, bool endnote);
void ensure_comment_styles(model::Document& document);

// The id when the sheet defines it.
std::optional<std::string> keep_defined_style(const std::optional<std::string>& style,
                                              const model::StyleSheet& sheet);

// Marks every block using the style or a style based on it, directly or
// through its chain (unstyled blocks use the default style of their kind).
void mark_style_users_changed(const model::Document& document, std::string_view id,
                              ChangeSet& changes);

// What must be laid over b to give a; see update_style_from_selection.
model::RunProperties run_properties_difference(const model::RunProperties& a,
                                               const model::RunProperties& b);
model::ParagraphProperties paragraph_properties_difference(const model::ParagraphProperties& a,
                                                           const model::ParagraphProperties& b);

HandlerResult set_paragraph_props(DocState& state, const SetParagraphProps& command,
                                  ChangeSet& changes);
HandlerResult set_style(DocState& state, const SetStyle& command, ChangeSet& changes);
HandlerResult add_style(DocState& state, const AddStyle& command, ChangeSet& changes);
HandlerResult update_style(DocState& state, const UpdateStyle& command, ChangeSet& changes);
HandlerResult rename_style(DocState& state, const RenameStyle& command, ChangeSet& changes);
HandlerResult set_default_style(DocState& state, const SetDefaultStyle& command,
                                ChangeSet& changes);
HandlerResult set_style_defaults(DocState& state, const SetStyleDefaults& command,
                                 ChangeSet& changes);
HandlerResult apply_style_set(DocState& state, const ApplyStyleSet& command, ChangeSet& changes);
// The style takes the formatting at the point; the paragraph then shows
// the same look through the style, its direct formatting dropped.
HandlerResult update_style_from_selection(DocState& state, const UpdateStyleFromSelection& command,
                                          ChangeSet& changes);
// Runs on a copy of the document that replaces it only on success.
HandlerResult delete_style(DocState& state, const DeleteStyle& command, ChangeSet& changes);

} // namespace fennory::write
