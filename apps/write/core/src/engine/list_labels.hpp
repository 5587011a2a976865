#pragma once

// The list labels the page shows, kept in the state with the members of
// each list in document order and the list's counters after each. A list's
// labels follow from its own members alone (their instances and levels,
// counted in order), so a step that touched a few paragraphs relabels only
// the lists those counted in before it or count in after it, and in each
// only from the first member it touched, counting on from the counters kept
// before it until they are what they were: Enter at a long list's end costs
// what Enter in plain text does. A step that may have changed the styles or
// the numbering, or that copied the whole document, labels every list
// afresh. Either way the paragraphs whose label came, went or changed are
// recorded as relabelled, so the page shows their new labels.

#include "engine/change_set.hpp"
#include "engine/snapshot.hpp"
#include "fennory/write/doc_state.hpp"

namespace fennory::write {

// Labels every list of the body; records as relabelled what differs from
// before when `changes` is given.
void label_lists(DocState& state, ChangeSet* changes = nullptr);

// Brings the labels up to date after a step that may change them; the
// snapshot says what the step could touch.
void refresh_list_labels(DocState& state, const Snapshot& snapshot, ChangeSet& changes);

} // namespace fennory::write
