#pragma once

// Replacing every property of a placed drawing by the page's copy. The
// drawing keeps its id and its text (only the body's settings change); its
// kind may change among shape, text box and picture; members of groups and
// canvases are settled again so their ids and text stay unique.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult set_drawing_props(DocState& state, const SetDrawingProps& command,
                                ChangeSet& changes);

} // namespace fennory::write
