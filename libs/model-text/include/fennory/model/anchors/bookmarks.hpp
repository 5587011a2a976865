#pragma once

// Bookmarks: named ranges between a bookmarkStart and a bookmarkEnd mark of
// one id. They are read in the bookmark walk: the body, the notes and the
// header and footer stories (never comments), paragraphs in document order
// through table cells and the text boxes of drawings. Offsets are positions
// in the paragraph (a run counts its characters, any other inline one).

#include "fennory/model/records/document.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::model {

struct BookmarkRange {
    std::string name;
    std::uint32_t id = 0;
    std::uint64_t startParagraph = 0;
    std::uint64_t startOffset = 0;
    std::uint64_t endParagraph = 0;
    std::uint64_t endOffset = 0;

    bool operator==(const BookmarkRange&) const = default;
};

// A paragraph a repair rewrote, with its inlines as they were.
struct ParagraphChange {
    std::uint64_t paragraph = 0;
    std::vector<Inline> previous;

    bool operator==(const ParagraphChange&) const = default;
};

// Every start that has an end of its id (the first end in walk order), in
// the order of the starts.
std::vector<BookmarkRange> collect_bookmarks(const Document& document);

// The first collected bookmark whose name matches ignoring ASCII case.
std::optional<BookmarkRange> find_bookmark(const Document& document, std::string_view name);

// One more than the largest mark id, 1 without marks; never wraps to a
// used id.
std::uint32_t next_bookmark_id(const Document& document);

// "_Ref" and a number from next_bookmark_id + 100000000 that no collected
// bookmark uses (ASCII case ignored).
std::string new_ref_bookmark_name(const Document& document);

// Not empty and begins with "_".
bool is_hidden_bookmark_name(std::string_view name);

// The text between the marks, paragraphs joined by one space, trimmed.
std::string bookmark_text(const Document& document, const BookmarkRange& range);

// Strips bookmark marks from comments, then leaves every bookmark one start
// followed by one end (appending a missing end to the start's paragraph)
// and drops nameless, "_goback" and case-insensitively repeated bookmarks.
std::vector<ParagraphChange> repair_bookmarks(Document& document);

} // namespace fennory::model
