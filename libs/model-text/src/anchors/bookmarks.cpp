/*
 * Pairs the bookmark marks in a document's paragraphs into ranges, reads the text or first note a
 * range covers, and repairs marks that do not pair up. Collecting yields BookmarkRange values made
 * of paragraph ids and offsets. Reading goes through an AnchorIndex, which turns the start id into
 * a place in the walk and steps on from there. Repair records its decisions in a MarkTable and
 * applies them together in rewrite(). Ranges and indexes describe the document as it was when they
 * were made, so build them again after its paragraphs change.
 */
#include "fennory/model/anchors/bookmarks.hpp"

#include "anchors/anchor_index.hpp"
#include "anchors/anchor_walk.hpp"
#include "anchors/mark_table.hpp"
#include "fennory/model/walk/paragraph_text.hpp"
#include "fennory/text.hpp"
#include "records/ids.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

std::string ascii_lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = fennory::text::fold_ascii(c);
    return lower;
}

struct MarkAt {
    std::uint64_t paragraph = 0;
    std::uint64_t offset = 0;
};

} // namespace

std::vector<BookmarkRange> collect_bookmarks(const Document& document) {
    std::vector<BookmarkRange> starts;
    // The first end met for an id wins, whether it stands before or after the start, because
    // pairing waits until the walk is over. Two starts with the same id share that end.
    std::unordered_map<std::uint32_t, MarkAt> ends;
    walk_anchor_paragraphs(document, [&](const Paragraph& paragraph) {
        std::uint64_t offset = 0;
        for (const Inline& item : paragraph.inlines) {
            if (const auto* start = std::get_if<BookmarkStart>(&item)) {
                BookmarkRange range;
                range.name = start->name;
                range.id = start->id;
                range.startParagraph = paragraph.id;
                range.startOffset = offset;
                starts.push_back(std::move(range));
            } else if (const auto* end = std::get_if<BookmarkEnd>(&item)) {
                ends.try_emplace(end->id, MarkAt{paragraph.id, offset});
            }
            // Added after the mark is read, so a mark's offset is the total width of the inlines
            // before it in its paragraph.
            offset += inline_width(item);
        }
        return true;
    });
    std::vector<BookmarkRange> ranges;
    for (BookmarkRange& range : starts) {
        const auto end = ends.find(range.id);
        // A start without an end yields no range, so find_bookmark does not find such a bookmark
        // either.
        if (end == ends.end()) continue;
        range.endParagraph = end->second.paragraph;
        range.endOffset = end->second.offset;
        ranges.push_back(std::move(range));
    }
    return ranges;
}

// The first match in walk order wins, and only ASCII letters are compared without regard to case.
std::optional<BookmarkRange> find_bookmark(const Document& document, std::string_view name) {
    for (BookmarkRange& range : collect_bookmarks(document))
        if (equals_ignoring_ascii_case(range.name, name)) return std::move(range);
    return std::nullopt;
}

std::uint32_t next_bookmark_id(const Document& document) {
    std::vector<std::uint32_t> ids;
    walk_anchor_paragraphs(document, [&](const Paragraph& paragraph) {
        for (const Inline& item : paragraph.inlines) {
            // Starts and ends both count as taken ids, so an unpaired end still reserves its id. A
            // result of 0 means next_free_id gave none.
            if (const auto* start = std::get_if<BookmarkStart>(&item)) ids.push_back(start->id);
            if (const auto* end = std::get_if<BookmarkEnd>(&item)) ids.push_back(end->id);
        }
        return true;
    });
    return next_free_id(std::move(ids), 1).value_or(0);
}

std::string new_ref_bookmark_name(const Document& document) {
    std::unordered_set<std::string> names;
    for (const BookmarkRange& range : collect_bookmarks(document))
        names.insert(ascii_lowercase(range.name));
    // Counts up from the next free id plus 100000000 until a name is unused: with next id 5 the
    // first try is _Ref100000005. The sum is done in 64 bits, so a large id cannot wrap it.
    for (std::uint64_t n = std::uint64_t{next_bookmark_id(document)} + 100000000;; ++n) {
        std::string candidate = "_Ref" + std::to_string(n);
        if (!names.contains(ascii_lowercase(candidate))) return candidate;
    }
}

bool is_hidden_bookmark_name(std::string_view name) {
    return !name.empty() && name.front() == '_';
}

// Holds pointers into the document, so the index must not outlive it or be used after paragraphs
// are added, removed or moved. The size is read before the push, which makes it the paragraph's
// own index; a repeated id keeps its first place.
AnchorIndex::AnchorIndex(const Document& document) {
    walk_anchor_paragraphs(document, [&](const Paragraph& paragraph) {
        first.try_emplace(paragraph.id, paragraphs.size());
        paragraphs.push_back(&paragraph);
        return true;
    });
}

// Calls `visit` (paragraph, from, to) for each paragraph the bookmark
// covers; it returns false to stop. A missing end runs to the end of the walk.
template <class Visit>
void visit_bookmark_paragraphs(const AnchorIndex& index, const BookmarkRange& range,
                               Visit&& visit) {
    // A start paragraph that is not in the walk means no visits at all.
    const auto start = index.first.find(range.startParagraph);
    if (start == index.first.end()) return;
    for (std::size_t i = start->second; i < index.paragraphs.size(); ++i) {
        const Paragraph& paragraph = *index.paragraphs[i];
        const bool first = i == start->second;
        const bool last = paragraph.id == range.endParagraph;
        // For a range from offset 3 in paragraph 10 to offset 2 in paragraph 12, with 11 between,
        // the visits are 10 from 3 to its length, 11 in full, and 12 from 0 to 2. When start and
        // end share a paragraph, both limits apply to the one visit.
        const std::size_t from = first ? range.startOffset : 0;
        const std::size_t to = last ? range.endOffset : paragraph_length(paragraph);
        if (!visit(paragraph, from, to, first) || last) return;
    }
}

std::string bookmark_text_in(const AnchorIndex& index, const BookmarkRange& range) {
    std::string text;
    visit_bookmark_paragraphs(
        index, range,
        [&](const Paragraph& paragraph, std::size_t from, std::size_t to, bool first) {
            if (!first) text += ' ';
            text += paragraph_text_range(paragraph, from, to);
            return true;
        });
    // Trimming also takes off the joining spaces left when the first or last paragraphs contribute
    // no text.
    return std::string(trim_white_space(text));
}

std::optional<std::uint32_t> first_note_in(const AnchorIndex& index, const BookmarkRange& range) {
    std::optional<std::uint32_t> note;
    visit_bookmark_paragraphs(
        index, range, [&](const Paragraph& paragraph, std::size_t from, std::size_t to, bool) {
            std::size_t position = 0;
            for (const Inline& item : paragraph.inlines) {
                const auto* ref = std::get_if<NoteRef>(&item);
                // The range is half open: a reference at `from` counts, one at `to` does not.
                // Returning false ends the whole visit, so a later paragraph cannot replace the
                // note found.
                if (ref != nullptr && position >= from && position < to) {
                    note = ref->id;
                    return false;
                }
                position += inline_width(item);
            }
            return true;
        });
    return note;
}

// Walks the whole document to build an index for one call. To read several bookmarks, build one
// AnchorIndex and call bookmark_text_in.
std::string bookmark_text(const Document& document, const BookmarkRange& range) {
    return bookmark_text_in(AnchorIndex(document), range);
}

std::vector<ParagraphChange> repair_bookmarks(Document& document) {
    MarkTable marks = collect_anchor_marks(document).bookmarks;
    return repair_bookmarks(document, marks);
}

std::vector<ParagraphChange> repair_bookmarks(Document& document, MarkTable& marks) {
    for (Comment& comment : document.comments)
        for (Block& block : comment.content)
            strip_bookmark_marks(block);
    if (marks.records.empty()) return {};

    std::unordered_set<std::string> kept_names;
    // Groups come in order of first occurrence, so when two ids carry the same name the one met
    // first keeps it. Edits are only noted in this loop; the inlines stay as they are until
    // rewrite(), which keeps the recorded indexes and the `name` reference valid.
    for (const auto& [id, records] : marks.by_id()) {
        const auto start =
            std::ranges::find_if(records, [&](std::size_t r) { return marks.records[r].start; });
        if (start == records.end()) {
            for (const std::size_t r : records)
                marks.remove(r);
            continue;
        }
        // Only an end after the first start can close it. For the records end, start, end, start,
        // the second and third are kept and the others removed.
        const auto end = std::find_if(start + 1, records.end(),
                                      [&](std::size_t r) { return !marks.records[r].start; });
        const std::string& name = std::get<BookmarkStart>(marks.mark(*start)).name;
        // The order of the tests matters: a name is entered in kept_names only once it is known to
        // be neither empty nor _goback. Names are compared in Unicode lowercase here.
        const bool dropped = name.empty() || equals_ignoring_ascii_case(name, "_goback") ||
                             !kept_names.insert(unicode_lowercase(name)).second;
        for (const std::size_t r : records)
            if (dropped || (r != *start && (end == records.end() || r != *end))) marks.remove(r);
        // The new end goes after the last inline of the paragraph that holds the start, so the
        // bookmark covers the rest of that paragraph.
        if (!dropped && end == records.end()) marks.append(*start, BookmarkEnd{id});
    }
    return marks.rewrite();
}

} // namespace fennory::model
