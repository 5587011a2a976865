#pragma once

// The list labels the page shows, kept in the state with the members of
// each list in document order. A list's labels follow from its own members
// alone (their instances and levels, counted in order), so a step that
// touched a few paragraphs relabels only the lists those counted in before
// it or count in after it; a step that may have changed the styles or the
// numbering, or that copied the whole document, labels every list afresh.
// Either way the paragraphs whose label came, went or changed are marked
// changed, so the page draws them again.

#include "engine/change_set.hpp"
#include "engine/snapshot.hpp"
#include "fennory/write/doc_state.hpp"

namespace fennory::write {

// Labels every list of the body; marks changed what differs from before
// when `changes` is given.
void label_lists(DocState& state, ChangeSet* changes = nullptr);

// Brings the labels up to date after a step that may change them; the
// snapshot says what the step could touch.
void refresh_list_labels(DocState& state, const Snapshot& snapshot, ChangeSet& changes);

} // namespace fennory::write
