#pragma once

// The command match: each kind reaches its arm, which either forwards the
// payload to the kind's handler or does the work itself. Every handler has
// one shape: the state, the payload and the change set in, the inverse
// command or an engine error out. Handlers check before they change; the
// apply pipeline puts back its snapshot when one fails all the same.

#include "engine/change_set.hpp"
#include "fennory/write/engine_error.hpp"
#include "fennory/write/write_command.hpp"

#include <expected>

namespace fennory::write {

using HandlerResult = std::expected<WriteCommand, EngineError>;

[[nodiscard]] HandlerResult run_command(DocState& state, const WriteCommand& command,
                                        ChangeSet& changes);

// The refusal of a kind whose handler is not part of the engine yet.
EngineError not_available(const WriteCommand& command);

} // namespace fennory::write
