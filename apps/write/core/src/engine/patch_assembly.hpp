#pragma once

// Turning a step's change set into the page's patch. The blocks sent are
// normalised in the document itself, so the page and the document hold the
// same runs. Work is proportional to what changed: new blocks are found by
// the block index, which the handlers told of every move of the body, and
// document-wide parts are copied only when flagged.

#include "engine/change_set.hpp"
#include "fennory/write/patch.hpp"

namespace fennory::write {

Patch build_patch(DocState& state, ChangeSet changes);

} // namespace fennory::write
