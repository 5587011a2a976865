#pragma once

// One window's editing session: the document's editing state with the undo
// history the page sees through "undo" and "redo".
//
// The stacks hold inverse commands, oldest first. The undo stack keeps at
// most `undo_limit` entries; only undo fills the redo stack and every apply
// with an inverse empties it, so the two never hold more than that together.
// Inverses are moved between the stacks, never copied.
//
// The revision counts every step and every replacement of the document and
// never goes down, so the page can tell one state from the next. The saved
// marker is the undo depth at which the document equals what was last saved,
// opened or created; dirty means that no depth of the present history has
// that form or that the depth differs from it.
//
// A request's steps are all or nothing: a failing apply changes nothing (the
// engine puts the document back), and an undo or redo group that fails half
// way is rolled back to where it started, so the page and the document never
// disagree silently. The session has no lock: the caller serialises requests.

#include <cstdint>
#include <expected>
#include <fennory/write/doc_state.hpp>
#include <fennory/write/engine_error.hpp>
#include <fennory/write/patch.hpp>
#include <fennory/write/write_command.hpp>
#include <optional>
#include <vector>

namespace fennory::dispatch {

// The result of a step or a group, with the flags taken after it.
struct PatchEnvelope {
    std::uint64_t revision = 0;
    write::Patch patch{};
    bool canUndo = false;
    bool canRedo = false;
    bool dirty = false;

    bool operator==(const PatchEnvelope&) const = default;
};

struct EditSession {
    static constexpr std::uint64_t undo_limit = 200;

    write::DocState state = write::new_doc_state();
    std::vector<write::WriteCommand> undo_stack{};
    std::vector<write::WriteCommand> redo_stack{};
    std::uint64_t revision = 0;
    std::optional<std::uint64_t> saved_marker = 0;

    bool can_undo() const { return !undo_stack.empty(); }
    bool can_redo() const { return !redo_stack.empty(); }
    bool dirty() const { return saved_marker != undo_stack.size(); }
    // An envelope with an empty patch and the present revision and flags.
    PatchEnvelope envelope() const;
};

// One step of the history. A failing step leaves stacks, revision and saved
// marker as they were; undo and redo put the popped entry back. Nothing to
// undo or redo is an empty optional.
[[nodiscard]] std::expected<PatchEnvelope, write::EngineError>
apply_step(EditSession& session, write::WriteCommand command);
[[nodiscard]] std::expected<std::optional<PatchEnvelope>, write::EngineError>
undo_step(EditSession& session);
[[nodiscard]] std::expected<std::optional<PatchEnvelope>, write::EngineError>
redo_step(EditSession& session);

// The requests: "apply" joins typing and deleting into the last group;
// "undo" and "redo" take back or replay one group, with one merged patch.
[[nodiscard]] std::expected<PatchEnvelope, write::EngineError>
grouped_apply(EditSession& session, write::WriteCommand command);
[[nodiscard]] std::expected<PatchEnvelope, write::EngineError> group_undo(EditSession& session);
[[nodiscard]] std::expected<PatchEnvelope, write::EngineError> group_redo(EditSession& session);

// Installs a new document: empty history, clean, one revision further.
void replace_state(EditSession& session, write::DocState state);

// The present document is what was saved.
void mark_saved(EditSession& session);

} // namespace fennory::dispatch
