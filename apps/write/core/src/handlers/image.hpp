#pragma once

// Changing one picture that stands in a paragraph: its size, alternative
// text, name and visibility, anchoring and wrapping, format and link. A
// picture is named by its paragraph and offset; each handler changes a
// copy and writes it back through the inline replacement, whose inverse
// (restoreInlines over the one position) puts the picture back field for
// field. None touches the media store: the picture keeps its media.

#include "handlers/handler.hpp"

namespace fennory::write {

HandlerResult set_image_size(DocState& state, const SetImageSize& command, ChangeSet& changes);
HandlerResult set_image_alt(DocState& state, const SetImageAlt& command, ChangeSet& changes);
HandlerResult set_image_meta(DocState& state, const SetImageMeta& command, ChangeSet& changes);
HandlerResult set_image_anchor(DocState& state, const SetImageAnchor& command, ChangeSet& changes);
HandlerResult set_image_wrap(DocState& state, const SetImageWrap& command, ChangeSet& changes);
HandlerResult set_image_format(DocState& state, const SetImageFormat& command, ChangeSet& changes);
HandlerResult set_image_link(DocState& state, const SetImageLink& command, ChangeSet& changes);

} // namespace fennory::write
