#pragma once

// What one editing step touched, filled by the handlers and read once by
// the apply pipeline to repair invariants and build the patch. Handlers
// change it only through the words below: record blocks inserted into or
// removed from a container, mark a block changed, map a temporary id, set
// the info text, set a part flag. Flags are never reset within a step.

#include "fennory/write/patch.hpp"
#include "primitives/block_tree.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace fennory::write {

struct BodyChange {
    enum class Kind : std::uint8_t { Inserted = 0, Removed = 1 };
    Kind kind = Kind::Inserted;
    std::uint64_t id = 0;

    bool operator==(const BodyChange&) const = default;
};

// How much of a step's change set the block index has been told of.
struct StepCursor {
    std::size_t body_changes = 0;
    std::size_t changed = 0;
    std::size_t containers = 0;
};

struct ChangeSet {
    // Top-level blocks of the body inserted or removed, in recorded order.
    std::vector<BodyChange> body_changes{};
    // Blocks the page must receive again; a drawing, or a block in its text
    // box, stands for the paragraph holding the drawing. Duplicates allowed.
    std::vector<std::uint64_t> changed{};
    // Body paragraphs whose list label came, went or changed, each once;
    // those not otherwise changed are sent by id with their label.
    std::vector<std::uint64_t> relabelled{};
    // Containers whose block list changed; drives the trailing paragraph.
    std::vector<ContainerRef> containers{};
    // Temporary ids of the page and the real ids they were given.
    std::vector<std::pair<std::int64_t, std::uint64_t>> id_map{};
    std::optional<std::string> info{};
    // The document-wide parts that changed and are sent whole.
    bool styles = false;
    bool numbering = false;
    bool page = false;
    bool sections = false;
    bool notes = false;
    bool comments = false;
    bool properties = false;
    bool settings = false;
    bool separators = false;
    // Set by a handler when it moved no comment or bookmark mark among the
    // inlines around it: the marks need no repair after it. A compound
    // clears it again.
    bool marks_in_place = false;
    // The JSON a handler wrote of the blocks it changed, as it left them:
    // `spans[i]` belongs to `changed[i]`. Sent only while the spans cover
    // every block marked changed, so that a block changed again after the
    // handler, which marks it once more, is written from the document.
    WrittenBlocks written{};
    // Beside `written`: the body position of the top-level block that held
    // `changed[i]` when the handler wrote it, checked before it is trusted.
    std::vector<std::uint32_t> written_tops{};
    // Kept by index_changes alone.
    StepCursor indexed{};

    void mark_changed(std::uint64_t id) { changed.push_back(id); }
};

// Tells the block index of what the step recorded since it was last told,
// so that it knows every node of the body while the step is still running,
// as a command that asks for a given id needs.
void index_changes(DocState& state, ChangeSet& changes);

// Drops the ids the index gathered from the stories other than the body
// where the step changed a block the index does not place in the body: a
// comment's blocks, for one, reach no part of the patch.
void note_story_changes(DocState& state, const ChangeSet& changes);

// Whether the step took the top-level block out of the body last of all:
// it is gone, and looking it up would only rebuild the block index.
bool left_the_body(const ChangeSet& changes, std::uint64_t id);

// Records blocks inserted into or removed from a container: the body lists
// each block, a cell or text box sends the block that encloses it again.
// The removed blocks stood from index `at` on, and the inserted ones stand
// there now.
void record_inserted_blocks(ChangeSet& changes, DocState& state, ContainerRef container,
                            std::size_t at, std::span<const std::uint64_t> inserted,
                            std::span<const std::uint64_t> removed);

} // namespace fennory::write
