/*
 * Gathers the tables of all the commands behind one include and adds the one for Compound, which
 * holds other commands.
 */
#pragma once

// Every member table of the commands and their payloads.

#include "decode/block.hpp"
#include "decode/bookmark.hpp"
#include "decode/caption.hpp"
#include "decode/comment.hpp"
#include "decode/document.hpp"
#include "decode/drawing.hpp"
#include "decode/field.hpp"
#include "decode/find.hpp"
#include "decode/hyperlink.hpp"
#include "decode/image.hpp"
#include "decode/list.hpp"
#include "decode/note.hpp"
#include "decode/paragraph.hpp"
#include "decode/restore.hpp"
#include "decode/section.hpp"
#include "decode/style.hpp"
#include "decode/table.hpp"
#include "decode/text.hpp"

#include <fennory/write/write_command.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<Compound>) {
    using json::member;
    // The commands in the list are read by the readers of their own kinds, each with its own
    // "type" tag.
    return json::record<Compound>("compound", member<&Compound::commands>("commands"));
}

} // namespace fennory::write
