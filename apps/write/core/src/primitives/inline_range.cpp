/*
 * Checks a text command's target and then replaces a span of a paragraph's inlines. The checks
 * build on each other: block exists, block is a paragraph, offsets fit, images have media. Only
 * then does the replacement splice the list, mark the paragraph as changed and return the command
 * that undoes it. When anchors are to be kept, the marks in the old span are first sorted into
 * pairs and single ones, and the single ones are put back around the new inlines.
 */
#include "primitives/inline_range.hpp"

#include "primitives/text_primitives.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace fennory::write {
namespace {

using model::Inline;

// (family, id): comment marks 0, bookmark marks 1.
using AnchorKey = std::pair<int, std::uint32_t>;

// The family keeps a comment and a bookmark with the same number apart, so neither is taken for
// the other's partner.
std::optional<AnchorKey> start_key(const Inline& item) {
    if (const auto* mark = std::get_if<model::CommentStart>(&item)) return AnchorKey{0, mark->id};
    if (const auto* mark = std::get_if<model::BookmarkStart>(&item)) return AnchorKey{1, mark->id};
    return std::nullopt;
}
std::optional<AnchorKey> end_key(const Inline& item) {
    if (const auto* mark = std::get_if<model::CommentEnd>(&item)) return AnchorKey{0, mark->id};
    if (const auto* mark = std::get_if<model::BookmarkEnd>(&item)) return AnchorKey{1, mark->id};
    return std::nullopt;
}

std::uint64_t inlines_width(std::span<const Inline> inlines) {
    std::uint64_t width = 0;
    for (const auto& item : inlines)
        width += model::inline_width(item);
    return width;
}

} // namespace

// A plain cast would wrap an offset past the 32-bit maximum round to a small one.
std::uint32_t cap_offset(std::uint64_t offset) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(offset, std::numeric_limits<std::uint32_t>::max()));
}

// The pointer leads into the state's own document, so a change through it is a change to the
// document.
std::expected<model::Paragraph*, EngineError> expect_paragraph(DocState& state, std::uint64_t id) {
    model::Block* block = find_block(state, id);
    if (!block) return std::unexpected(unknown_block(id));
    auto* paragraph = std::get_if<model::Paragraph>(block);
    if (!paragraph) return std::unexpected(not_a_paragraph(id));
    return paragraph;
}

std::expected<void, EngineError> expect_paragraphs(DocState& state,
                                                   std::span<const std::uint64_t> ids) {
    for (const std::uint64_t id : ids)
        if (auto found = expect_paragraph(state, id); !found)
            return std::unexpected(std::move(found.error()));
    return {};
}

std::expected<model::Paragraph*, EngineError>
check_text_range(DocState& state, std::uint64_t id, std::uint32_t from, std::uint32_t to) {
    auto paragraph = expect_paragraph(state, id);
    if (!paragraph) return paragraph;
    const std::uint64_t length = model::paragraph_length(**paragraph);
    // from == to is allowed and marks an insertion point, also at the very end: 5..5 fits a length
    // of 5, while 5..6 does not.
    if (from > to || to > length)
        return std::unexpected(EngineError{
            EngineError::OffsetOutOfRange{.from = from, .to = to, .length = length, .block = id}});
    return paragraph;
}

std::expected<WriteCommand, EngineError>
replace_inline_range(DocState& state, std::uint64_t block, std::uint32_t from, std::uint32_t to,
                     std::vector<Inline> replacement, bool keep_anchors, ChangeSet& changes) {
    auto paragraph = check_text_range(state, block, from, to);
    if (!paragraph) return std::unexpected(std::move(paragraph.error()));
    // This has to come before the splice, since replace_checked_range has no way to report an
    // error.
    for (const auto& item : replacement)
        if (const auto* image = model::image_in(item);
            image && !core::media_get(state.document.media, image->media))
            return std::unexpected(EngineError{EngineError::UnknownMedia{image->media}});
    return replace_checked_range(**paragraph, from, to, std::move(replacement), keep_anchors,
                                 changes);
}

RestoreInlines replace_checked_range(model::Paragraph& paragraph, std::uint32_t from,
                                     std::uint32_t to, std::vector<Inline> replacement,
                                     bool keep_anchors, ChangeSet& changes) {
    // Measured before the replacement is moved away below, after which its items can no longer be
    // counted.
    const std::uint64_t width = inlines_width(replacement);
    KeptAnchors result;
    if (keep_anchors)
        result = replace_inlines_keeping_anchors(paragraph, from, to, std::move(replacement));
    else
        result.removed = splice_inlines(paragraph, from, to, std::move(replacement));
    changes.mark_changed(paragraph.id);
    // The inverse spans what now stands in the paragraph, not what was removed. Replacing 4..9 by
    // one character while two marks are kept gives 4..7: 4 + 1 + 2, as each mark is one wide.
    return RestoreInlines{
        .block = paragraph.id,
        .from = from,
        .to = cap_offset(std::uint64_t{from} + width + result.kept),
        .inlines = std::move(result.removed),
    };
}

// For a range holding the end of comment 3, "abc" and the start of bookmark 5, the replacement "X"
// leaves end 3, "X", start 5, and kept is 2. A comment or bookmark with both marks in the range
// goes away with the text.
KeptAnchors replace_inlines_keeping_anchors(model::Paragraph& paragraph, std::uint64_t from,
                                            std::uint64_t to, std::vector<Inline> replacement) {
    // A copy, because the marks must be known before the splice, and the splice then still returns
    // the originals untouched for the undo.
    const std::vector<Inline> old = copy_inline_range(paragraph, from, to);
    std::set<AnchorKey> starts;
    std::set<AnchorKey> ends;
    for (const auto& item : old) {
        if (auto key = start_key(item)) starts.insert(*key);
        if (auto key = end_key(item)) ends.insert(*key);
    }
    std::vector<Inline> kept_starts;
    std::vector<Inline> spliced;
    for (const auto& item : old) {
        // A start without its end in the range has its partner elsewhere, so it goes after the new
        // inlines; a lone end goes before them. The new inlines thus stay outside both ranges.
        if (auto key = start_key(item); key && !ends.contains(*key)) kept_starts.push_back(item);
        if (auto key = end_key(item); key && !starts.contains(*key)) spliced.push_back(item);
    }
    // Counted now, while spliced holds nothing but end marks and kept_starts has not been moved
    // from.
    const std::size_t kept = spliced.size() + kept_starts.size();
    spliced.insert(spliced.end(), std::make_move_iterator(replacement.begin()),
                   std::make_move_iterator(replacement.end()));
    spliced.insert(spliced.end(), std::make_move_iterator(kept_starts.begin()),
                   std::make_move_iterator(kept_starts.end()));
    return {.removed = splice_inlines(paragraph, from, to, std::move(spliced)), .kept = kept};
}

} // namespace fennory::write
