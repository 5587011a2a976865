#pragma once

// The editing state of one open document: the document itself and what
// belongs to editing it (undo grouping, the file name, the user, the list
// labels last sent). One state per window; the engine changes it only
// inside its operations and keeps no reference into it between calls.
//
// Every node id (block, row, cell, drawing, the blocks in text boxes) is
// unique across all stories: loading refuses a document that breaks this,
// and the engine's id allocation keeps it. The block index relies on it.

#include "fennory/write/engine_error.hpp"

#include <cstdint>
#include <expected>
#include <fennory/docx.hpp>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fennory::write {

// How a step may join the previous undo group.
struct UndoMergeKey {
    enum class Kind : std::uint32_t { Typing = 0, Deleting = 1, None = 2 };

    Kind kind = Kind::None;
    // Typing: just after the inserted text; deleting: the start of the range.
    std::uint32_t offset = 0;
    // The paragraph the step worked in.
    std::uint64_t block = 0;

    bool operator==(const UndoMergeKey&) const = default;
};

// Sizes of the groups of the undo and redo stacks, oldest first; every
// count is at least 1 and the counts describe the stack from the bottom.
struct UndoGroups {
    std::vector<std::uint64_t> undo_sizes{};
    std::vector<std::uint64_t> redo_sizes{};
    UndoMergeKey last_key{};

    bool operator==(const UndoGroups&) const = default;
};

// A labelled paragraph of a list: its numbering instance and level, and its
// list's counters just after its label, from which a step counts on.
struct ListMember {
    std::uint64_t paragraph = 0;
    std::uint32_t numId = 0;
    std::uint8_t level = 0;
    model::ListCounters::LevelCounters counters{};

    bool operator==(const ListMember&) const = default;
};

// The person who edits, for new comments and document properties.
struct EditingUser {
    std::string name{};
    std::string initials{};

    bool operator==(const EditingUser&) const = default;
};

// Where each node of the document was last seen: the top-level block that
// holds it and where that block stands. Lookups treat it as a cache: every
// answer is checked against the document, and a stale entry only costs a
// rebuild. Typing finds its paragraph without a walk.
//
// Whether an id is free is answered from it too, and that needs more: every
// node of the body is indexed under the block that holds it now. The steps
// keep this through what they record for the patch (the blocks inserted,
// removed and changed), which the page relies on as well.
//
// Blocks inserted into or removed from the body move every block after
// them; rather than rewrite those places, the index logs each move, and a
// place taken before some moves is carried through them when it is next
// looked up. Enter in a long document then costs no walk over the body.
struct BlockIndex {
    struct Top {
        // Ordinal of the story in story order (0 = the body).
        std::uint32_t story = 0;
        std::uint32_t position = 0;
        // How many body moves the log held when the place was taken.
        std::uint32_t moves = 0;
    };
    // The body's blocks from `from` on (counted before the move) moved by
    // `by` places.
    struct Move {
        std::uint32_t from = 0;
        std::int32_t by = 0;
    };
    // Node id -> id of the top-level block holding it, for the nodes below
    // the top; a top-level block is found by its place alone.
    std::unordered_map<std::uint64_t, std::uint64_t> owner{};
    // Top-level block id -> its place.
    std::unordered_map<std::uint64_t, Top> top{};
    // Oldest first; places are taken afresh once it grows long.
    std::vector<Move> body_moves{};
    bool built = false;
    // The node ids of every story but the body, gathered on first need and
    // dropped whenever a step may have changed those stories or failed: they
    // are few beside the body's.
    std::optional<std::unordered_set<std::uint64_t>> other_stories{};
    // Counts the changes to the entries, so that a failed step can tell
    // whether the index saw its half-done document.
    std::uint64_t revision = 0;
};

struct DocState {
    model::Document document{};
    UndoGroups undo_groups{};
    // The name of the file the document came from, as the request named it.
    std::optional<std::string> file_name{};
    std::optional<EditingUser> user{};
    // What the source package left for the next save, with the template
    // flag; absent for a document made here (saved as a plain document).
    std::optional<docx::DocxRemainder> remainder{};
    // Paragraph id -> the list label it shows; only labelled paragraphs.
    std::unordered_map<std::uint64_t, std::string> list_labels{};
    // The labelled paragraphs of each list (by its counters' key), in
    // document order, with what they count as, and the list each is in: a
    // list's labels follow from its members alone, so a step relabels only
    // the lists of the paragraphs it touched.
    std::unordered_map<std::uint64_t, std::vector<ListMember>> list_members{};
    std::unordered_map<std::uint64_t, std::uint64_t> list_of{};
    BlockIndex index{};
    // The comment and bookmark marks need no repair: true after the whole
    // document was repaired, kept by steps that leave every mark in place,
    // so that a keystroke never walks the whole document.
    bool anchors_repaired = false;
};

// A blank document with nothing remembered.
DocState new_doc_state();

// Takes a document that was just read: refuses a repeated node id
// ("node id {} is used twice"), settles the document and labels its lists.
[[nodiscard]] std::expected<DocState, EngineError> load_doc_state(model::Document document);

} // namespace fennory::write
