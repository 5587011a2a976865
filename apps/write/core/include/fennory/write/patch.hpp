#pragma once

// What the page receives after each step so that it redraws only what
// changed: blocks to replace, new top-level blocks with their place, the
// paragraphs whose list label alone changed, blocks to delete, the real ids
// given for its temporary ones, and every document-wide part that changed,
// whole. Blocks are named by id: the reply writes each as the document
// holds it then, with its list labels, so that a step over thousands of
// paragraphs copies none of them. Members are in the order the reply writes
// them. An empty patch means nothing needs redrawing.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fennory::write {

struct InsertedBlock {
    // The block before it in the body; absent: the first block.
    std::optional<std::uint64_t> after{};
    // Always absent here: blocks new in a cell or text box reach the page
    // through the block that encloses them.
    std::optional<std::uint64_t> parent{};
    std::uint64_t block = 0;

    bool operator==(const InsertedBlock&) const = default;
};

// The JSON of replaced blocks, written by the step that changed them while
// their runs were still in the cache, so that the reply copies it rather
// than walking every block again: `spans[i]` is where the JSON of the i-th
// replaced block stands in `json`, an empty span one the reply writes from
// the document. No spans at all: every block is written from the document.
struct WrittenBlocks {
    std::string json{};
    std::vector<std::pair<std::size_t, std::size_t>> spans{};

    bool operator==(const WrittenBlocks&) const = default;
};

struct Patch {
    std::vector<std::uint64_t> replaced{};
    std::vector<InsertedBlock> inserted{};
    // Paragraphs of the body (table cells included) whose list label came,
    // went or changed and which are not sent whole, each named once. The
    // reply writes "labels", left out when there are none, as an array of
    // [paragraph id, label] pairs, the label the one the paragraph shows
    // then, or null for none: Enter near the top of a long list sends
    // these few bytes for each following item, not the item. A paragraph
    // in `replaced` or `inserted` carries its label there and is not named
    // here; one inside a table sent whole carries it there too.
    std::vector<std::uint64_t> labels{};
    std::vector<std::uint64_t> deleted{};
    std::vector<std::pair<std::int64_t, std::uint64_t>> idMap{};
    std::optional<model::StyleSheet> styles{};
    std::optional<model::Numbering> numbering{};
    std::optional<model::PageSetup> page{};
    std::optional<std::vector<model::Section>> sections{};
    std::optional<std::vector<model::Note>> notes{};
    std::optional<std::vector<model::Comment>> comments{};
    std::optional<model::CoreProperties> properties{};
    std::optional<model::DocumentSettings> settings{};
    std::optional<model::NoteSeparators> separators{};
    std::optional<std::string> info{};
    // Not a member of the page's patch: how the reply writes `replaced`.
    WrittenBlocks written{};

    bool operator==(const Patch&) const = default;
};

// Folds the patch of a later step into the accumulated one, so that one
// undo or redo of several steps sends one patch.
void merge_patches(Patch& acc, Patch later);

} // namespace fennory::write
