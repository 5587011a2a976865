#pragma once

// The one way an edit reaches a document. apply_command runs a command
// against the editing state, repairs what every step must keep (each
// container ends with a paragraph, the sections follow the body, comment
// and bookmark marks pair up, list labels are current) and returns the
// patch for the page with the inverse command that undoes the whole step,
// repairs included.
//
// A command that fails leaves the state exactly as it was: before running
// it the engine keeps a copy of what the command may touch (one paragraph
// for typing, a document-wide part for its restore, the whole content only
// for commands without a narrower scope) and puts it back on any failure,
// a compound's earlier members included.
//
// Every success returns an inverse (an empty compound when nothing
// changed), so the undo stack and its groups always match.

#include "fennory/write/doc_state.hpp"
#include "fennory/write/engine_error.hpp"
#include "fennory/write/patch.hpp"
#include "fennory/write/write_command.hpp"

#include <cstdint>
#include <expected>
#include <span>

namespace fennory::write {

struct Applied {
    Patch patch{};
    WriteCommand inverse{};
};

[[nodiscard]] std::expected<Applied, EngineError> apply_command(DocState& state,
                                                                const WriteCommand& command);
// The same for a command the caller gives up, such as an undo entry: it may
// move the command's content into the document, and then needs no copy to
// put back. A refused command is left as it was.
[[nodiscard]] std::expected<Applied, EngineError> apply_consuming(DocState& state,
                                                                  WriteCommand& command);

// Whether the command may change which paragraphs are numbered or how.
bool changes_list_labels(const WriteCommand& command);
// Whether it may remove, move or split content holding comment or bookmark
// marks, and whether it may bring new marks in.
bool may_move_anchors(const WriteCommand& command);
bool may_add_anchors(const WriteCommand& command);
// Whether a paragraph of the blocks (cells at any depth, not text boxes;
// tables of contents never) holds a comment or bookmark mark.
bool blocks_hold_anchor_marks(const model::BlockList& blocks);
bool blocks_hold_anchor_marks(std::span<const NewBlock> blocks);

// The classification of a step for undo grouping; `direct` when the command
// itself types or deletes (not a compound's last member).
struct MergeKey {
    UndoMergeKey key{};
    bool direct = false;
};
MergeKey undo_merge_key(const WriteCommand& command);

// Records an applied step: opens a group or extends the last one, forgets
// the redo groups, remembers the key and trims the oldest groups to `limit`
// entries.
void record_undo_group(UndoGroups& groups, const UndoMergeKey& key, bool merge,
                       std::uint64_t limit);

} // namespace fennory::write
