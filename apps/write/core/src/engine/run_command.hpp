#pragma once

// The command match: each kind reaches its arm, which either forwards the
// payload to the kind's handler (handlers/handler.hpp gives their one
// shape) or does the work itself.

#include "handlers/handler.hpp"

namespace fennory::write {

[[nodiscard]] HandlerResult run_command(DocState& state, const WriteCommand& command,
                                        ChangeSet& changes);

// The refusal of a kind whose handler is not part of the engine yet.
EngineError not_available(const WriteCommand& command);

} // namespace fennory::write
