#pragma once

// Find and replace over the body: the first match or every match gets the
// replacement text (with the look of the match's first character), or,
// with an empty replacement and a replacement format, is only formatted.
// Comment and bookmark marks with a partner outside a match survive it.

#include "handlers/handler.hpp"

#include <fennory/write/find.hpp>

namespace fennory::write {

HandlerResult find_replace(DocState& state, const FindReplace& command, ChangeSet& changes);

} // namespace fennory::write
