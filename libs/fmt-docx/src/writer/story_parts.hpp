#pragma once

// The story parts beside the main document: footnotes and endnotes with
// their separators, comments with their three extension parts and their
// authors, and headers and footers.

#include "writer/story_writer.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace fennory::docx {

// Separator and continuation separator ids, footnotes then endnotes.
using ReservedNoteIds = std::array<std::int32_t, 4>;

[[nodiscard]] WriteResult write_notes_part(PartWriter& writer, model::NoteKind kind,
                                           const ReservedNoteIds& reserved);
[[nodiscard]] WriteResult write_comments_part(PartWriter& writer);
std::vector<std::uint8_t> write_comments_extended_part(const model::Document& document,
                                                       const SharedWriteState& shared);
std::vector<std::uint8_t> write_comments_ids_part(const model::Document& document);
std::vector<std::uint8_t> write_comments_extensible_part(const model::Document& document);
std::vector<std::uint8_t> write_people_part(const model::Document& document);
[[nodiscard]] WriteResult write_header_footer_part(PartWriter& writer, bool footer,
                                                   const model::BlockList& blocks);

} // namespace fennory::docx
