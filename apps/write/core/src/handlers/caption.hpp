#pragma once

// Numbered captions: a paragraph in the "Caption" style of the label, a
// sequence field that numbers the captions of that label, and an optional
// text, put above or below a block of the body, a table cell or a text
// box. Every sequence field is renumbered afterwards, so later captions
// move up; undo gives them their old numbers back and removes the caption.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult insert_caption(DocState& state, const InsertCaption& command, ChangeSet& changes);

} // namespace fennory::write
