#pragma once

// The paragraphs of the anchor walk in order, with the index of each id's
// first paragraph, so that a bookmark's paragraphs are reached directly.

#include "fennory/model/anchors/bookmarks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fennory::model {

struct AnchorIndex {
    std::vector<const Paragraph*> paragraphs;
    std::unordered_map<std::uint64_t, std::size_t> first;

    explicit AnchorIndex(const Document& document);
};

// The bookmark's text (see bookmark_text).
std::string bookmark_text_in(const AnchorIndex& index, const BookmarkRange& range);

// The id of the first note reference inside the bookmark.
std::optional<std::uint32_t> first_note_in(const AnchorIndex& index, const BookmarkRange& range);

} // namespace fennory::model
