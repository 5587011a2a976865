#pragma once

// The operations on one paragraph's inlines that every text command is
// made of: cutting runs at a character offset, splicing and copying ranges,
// the formatting new text takes, and the walkers that format the runs of a
// range. They know nothing of commands, inverses or change sets, and they
// do not check: callers validate ids and ranges first (range_checks.hpp).
//
// An offset counts the Unicode scalar values of run text and one for every
// other inline; a run is only ever cut between characters. The position at
// offset k lies after every inline ending at or before k and before every
// inline (empty runs and marks included) starting at k.
//
// Inserting text never grows an existing run: a new run is spliced in and
// equal neighbours merge when the paragraph is sent (normalize_paragraph).

#include <array>
#include <cstddef>
#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

// The on/off run properties that setRunProps may clear, in their order.
inline constexpr std::array<model::Flag model::RunProperties::*, 11> run_toggles = {
    &model::RunProperties::bold,    &model::RunProperties::italic,
    &model::RunProperties::strike,  &model::RunProperties::smallCaps,
    &model::RunProperties::allCaps, &model::RunProperties::doubleStrike,
    &model::RunProperties::outline, &model::RunProperties::shadow,
    &model::RunProperties::emboss,  &model::RunProperties::imprint,
    &model::RunProperties::hidden,
};
using ToggleMask = std::array<bool, run_toggles.size()>;

// The projection of the paragraph, one character per offset unit.
std::string paragraph_text(const model::Paragraph& paragraph);

// Makes an inline boundary at `offset` and returns the index of the first
// inline starting there; beyond the end, the number of inlines.
std::size_t split_inlines_at(std::vector<model::Inline>& inlines, std::uint64_t offset);

// Replaces the inlines of [start, end) by `replacement`; returns the ones
// taken out, in order.
std::vector<model::Inline> splice_inlines(model::Paragraph& paragraph, std::uint64_t start,
                                          std::uint64_t end,
                                          std::vector<model::Inline> replacement);

// The inlines of [start, end), runs cut at both ends; empty runs and marks
// at `start` are included, those at `end` are not; an empty range gives
// nothing.
std::vector<model::Inline> copy_inline_range(const model::Paragraph& paragraph, std::uint64_t start,
                                             std::uint64_t end);

// The template (a run without text) for text that replaces the character at
// `offset`, and for text typed at `offset`.
model::Run formatting_at_offset(const model::Paragraph& paragraph, std::uint64_t offset);
model::Run formatting_before_offset(const model::Paragraph& paragraph, std::uint64_t offset);
model::RunProperties run_properties_before_offset(const model::Paragraph& paragraph,
                                                  std::uint64_t offset);

// How many comment and bookmark end marks directly follow `offset`, at most
// `max`.
std::size_t offset_after_end_marks(const std::vector<model::Inline>& inlines, std::uint64_t offset,
                                   std::size_t max);

// Walkers over the runs of [from, to); the runs at both ends are cut even
// when the range holds no run.
void apply_run_props_range(model::Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                           const model::RunProperties& patch, const ToggleMask& clear);
void format_run_range(model::Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                      const model::RunProperties& patch, const std::optional<std::string>& style);
void set_run_links(model::Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                   const std::optional<model::Hyperlink>& link,
                   const std::optional<std::string>& style);
void set_run_style_range(model::Paragraph& paragraph, std::uint64_t from, std::uint64_t to,
                         const std::optional<std::string>& style);
void clear_run_formatting_range(model::Paragraph& paragraph, std::uint64_t from, std::uint64_t to);

// Drops empty runs and merges equal neighbours.
void normalize_paragraph(model::Paragraph& paragraph);

// Whether an inline is a comment or bookmark mark.
bool is_anchor_mark(const model::Inline& item);

} // namespace fennory::write
