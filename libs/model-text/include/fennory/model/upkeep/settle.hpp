#pragma once

// Making documents and settling the ones that arrive from a file or as
// JSON, so that every block list ends with a paragraph, ids are unique,
// marks are well formed and the sections follow the body.

#include "fennory/model/records/document.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fennory::model {

// A document as its JSON form carries it, members in the order of that
// form; the media arrive as a store. Every member may be left out of the
// JSON: the defaults here are what it then reads as (an A4 portrait page).
struct DocumentData {
    BlockList body;
    StyleSheet styles;
    Numbering numbering;
    PageSetup page{.width = 11906,
                   .height = 16838,
                   .margins = {.top = 1440,
                               .right = 1440,
                               .bottom = 1440,
                               .left = 1440,
                               .header = 708,
                               .footer = 708},
                   .orientation = Orientation::portrait};
    MediaStore media;
    std::vector<Section> sections;
    std::vector<Note> notes;
    std::vector<Comment> comments;
    std::vector<Person> people;
    NoteSeparators separators;
    CoreProperties properties;
    DocumentSettings settings;

    bool operator==(const DocumentData&) const = default;
};

// The built-in styles, an A4 portrait page with 1440-twip margins, one
// section and a body of one empty paragraph with id 1.
Document new_document();

// An empty document with these styles and page; nextBlockId 1.
Document document_new(StyleSheet styles, PageSetup page);

// Moves the data in as it is, nextBlockId 1: finish_document raises it above
// every id, in the walk it needs anyway.
Document document_from_data(DocumentData data);

// The ids of a settled document and its counter stay below this: half the
// page's exact integers (2^53), so that the other half is always left for
// new blocks however high the ids a document arrived with.
inline constexpr std::uint64_t settled_id_limit = std::uint64_t{1} << 52;

// Settles a loaded document: text-box chains, comment anchors and
// bookmarks are repaired, repeated block ids get fresh ids (all ids are
// renumbered from 1 when an id, or a fresh one settling takes, would reach
// settled_id_limit), every story is settled, list numbering resolved and
// the sections normalised. Running it again changes nothing.
void finish_document(Document& document);

// Merges runs and makes this list and every list in it end with a
// paragraph (fresh ids from the counter, innermost lists first); gives text
// boxes without a body an empty one.
void settle_blocks(BlockList& blocks, std::uint64_t& counter);

// Drops empty runs and merges neighbouring runs of equal formatting, style
// and link.
void normalize_runs(std::vector<Inline>& inlines);

// Drops the chain of drawings that are not text boxes and of chains without
// exactly one head, and empties the bodies of the chained boxes after the
// head. True when anything changed.
bool repair_text_box_chains(Document& document);

// One paragraph per line (carriage returns before the line feed dropped),
// ids from nextBlockId, in the style when one is given.
BlockList paragraphs_from_text(Document& document, std::string_view text,
                               std::optional<std::string_view> style);

} // namespace fennory::model
