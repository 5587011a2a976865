#pragma once

// Turning a step's change set into the page's patch. The blocks sent are
// normalised in the document itself, so the page and the document hold the
// same runs. Work is proportional to what changed: the body is indexed only
// when its list of blocks changed, and document-wide parts are copied only
// when flagged.

#include "engine/change_set.hpp"
#include "fennory/write/patch.hpp"

namespace fennory::write {

Patch build_patch(DocState& state, ChangeSet changes);

} // namespace fennory::write
