#pragma once

// The checks every text command shares and the one step most of them
// reduce to: replace the inlines between two offsets of a paragraph. All
// checks come before any change, so a refused command leaves the paragraph
// as it was. The replacement returns its inverse, a restoreInlines over the
// new span.

#include "engine/change_set.hpp"
#include "fennory/write/engine_error.hpp"
#include "fennory/write/write_command.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <utility>
#include <vector>

namespace fennory::write {

// The paragraph with that id in any story: unknown block, or "block {} is
// not a paragraph".
[[nodiscard]] std::expected<model::Paragraph*, EngineError> expect_paragraph(DocState& state,
                                                                             std::uint64_t id);
// The first id, in list order, that is unknown or not a paragraph decides.
[[nodiscard]] std::expected<void, EngineError>
expect_paragraphs(DocState& state, std::span<const std::uint64_t> ids);
// The paragraph, when from <= to <= its length; else the offset error.
[[nodiscard]] std::expected<model::Paragraph*, EngineError>
check_text_range(DocState& state, std::uint64_t id, std::uint32_t from, std::uint32_t to);

// Replaces [from, to) of the paragraph by `replacement` (images must name
// stored media). With `keep_anchors`, comment and bookmark marks whose
// partner lies outside the range survive around the new inlines.
[[nodiscard]] std::expected<WriteCommand, EngineError>
replace_inline_range(DocState& state, std::uint64_t block, std::uint32_t from, std::uint32_t to,
                     std::vector<model::Inline> replacement, bool keep_anchors, ChangeSet& changes);
// The replacement alone, for a range already checked and images whose media
// is stored: it cannot fail.
RestoreInlines replace_checked_range(model::Paragraph& paragraph, std::uint32_t from,
                                     std::uint32_t to, std::vector<model::Inline> replacement,
                                     bool keep_anchors, ChangeSet& changes);

struct KeptAnchors {
    std::vector<model::Inline> removed;
    std::size_t kept = 0;
};
// The splice that keeps one-sided marks: kept end marks, the new inlines,
// kept start marks. `removed` still holds every mark as it was.
KeptAnchors replace_inlines_keeping_anchors(model::Paragraph& paragraph, std::uint64_t from,
                                            std::uint64_t to,
                                            std::vector<model::Inline> replacement);

// Offsets put into an inverse are capped to the command's 32-bit range.
std::uint32_t cap_offset(std::uint64_t offset);

} // namespace fennory::write
