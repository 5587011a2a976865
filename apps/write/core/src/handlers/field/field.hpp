#pragma once

// Field results: writing given results, and refreshing every field of the
// document with the page numbers the page knows, which also brings the
// entries of the body's tables of contents up to date.
//
// Given results are written whatever a field's lock says (the user asked
// for them); a refresh leaves locked fields alone. Each changed field is
// undone by an updateFields holding its old result, each rebuilt table of
// contents by replaceBlocks with its old copy.

#include "handlers/handler.hpp"

#include <cstdint>

namespace fennory::write {

// The field starting exactly at `offset` (empty runs skipped), or "no field
// at {} in block {}".
[[nodiscard]] std::expected<model::Field*, EngineError> field_at(model::Paragraph& paragraph,
                                                                 std::uint64_t offset);

HandlerResult update_fields(DocState& state, const UpdateFields& command, ChangeSet& changes);

} // namespace fennory::write
