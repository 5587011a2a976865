#pragma once

// Sections, their breaks, their header and footer stories and the page
// setup.
//
// Rules of this area:
// - Every command here is undone by one whole copy of the sections and the
//   page summary ("restoreSections"), taken before the first change, plus
//   the one paragraph whose section end a break command moved. Sections are
//   sent to the page whole, so a copy is both the simplest and the exact
//   inverse, whatever normalising did in between.
// - Page patches are applied to a copy and stored only when they leave room
//   for text, so a refused command changes nothing.
// - A header or footer story that is set always ends with a paragraph;
//   an absent story differs from one holding an empty paragraph.

#include "handlers/handler.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace fennory::write {

// The inverse of every section edit: copies of the sections and the page.
RestoreSections snapshot_sections(const model::Document& document);

// Applies the patch to `page` (changed even when it then fails, so callers
// pass a copy): a new orientation swaps width and height first, then given
// sizes and margins replace the old ones. "page setup leaves no room for
// text" unless width and height less their margins stay positive.
[[nodiscard]] std::expected<void, EngineError> apply_page_patch(model::PageSetup& page,
                                                                const PageSetupPatch& patch);

// The position of the first section with the id, else "unknown section {}".
[[nodiscard]] std::expected<std::size_t, EngineError>
section_index(std::span<const model::Section> sections, std::uint32_t id);

// Every node id of the blocks, each block before what it holds.
std::vector<std::uint64_t> collect_block_ids(const model::BlockList& blocks);

HandlerResult insert_section_break(DocState& state, const InsertSectionBreak& command,
                                   ChangeSet& changes);
HandlerResult remove_section_break(DocState& state, const RemoveSectionBreak& command,
                                   ChangeSet& changes);
HandlerResult set_page(DocState& state, const SetPage& command, ChangeSet& changes);
HandlerResult set_section(DocState& state, const SetSection& command, ChangeSet& changes);
HandlerResult set_header_footer(DocState& state, const SetHeaderFooter& command,
                                ChangeSet& changes);

} // namespace fennory::write
