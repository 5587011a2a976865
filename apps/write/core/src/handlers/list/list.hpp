#pragma once

// Lists: making paragraphs list items, moving them between levels, leaving
// a list, restarting and continuing numbering, and numbering paragraphs
// from level formats or presets.
//
// Rules of this area:
// - A paragraph is in a list through its own numbering or, without one,
//   its style's; its own numId 0 opts it out of its style's list. Every
//   command here decides membership that way, so a paragraph never joins
//   or leaves a list by accident of where its numbering came from.
// - Numbering definitions are undone by one whole copy ("restoreNumbering")
//   and only when the command changed them; paragraphs by
//   restoreParagraphProps, style sheets by add_styles_restore.
// - Every check comes before the first change.

#include "handlers/handler.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>

namespace fennory::write {

// The numbering a paragraph gets from its style (the default paragraph
// style when it has none), through the basedOn chain.
std::optional<model::NumberingRef> style_numbering(const model::Document& document,
                                                   const model::ParagraphProperties& props);

// The paragraph's own numbering, else its style's; none when not in a list.
std::optional<model::NumberingRef> list_membership(const model::Document& document,
                                                   const model::ParagraphProperties& props);

// The plain paragraphs (not in a list, default or no style) among the ids
// that should take "ListParagraph", adding that style when missing; empty
// when the sheet still lacks it.
std::unordered_set<std::uint64_t> apply_list_paragraph_style(model::Document& document,
                                                             std::span<const std::uint64_t> ids);

// Puts the paragraphs (a later pair for an id wins) into list `numId` at
// their levels; restoreNumbering joins the inverse when the numbering
// differs from `before`.
HandlerResult assign_list_numbering(DocState& state,
                                    std::span<const std::pair<std::uint64_t, std::uint8_t>> levels,
                                    std::uint32_t numId, model::Numbering before,
                                    ChangeSet& changes);

HandlerResult apply_list(DocState& state, const ApplyList& command, ChangeSet& changes);
HandlerResult indent_list(DocState& state, const IndentList& command, ChangeSet& changes);
HandlerResult list_backspace(DocState& state, const ListBackspace& command, ChangeSet& changes);
HandlerResult restart_list(DocState& state, const RestartList& command, ChangeSet& changes);
HandlerResult continue_list(DocState& state, const ContinueList& command, ChangeSet& changes);
HandlerResult apply_numbering(DocState& state, const ApplyNumbering& command, ChangeSet& changes);

} // namespace fennory::write
