/*
 * Gives the JSON form and traits of adding and deleting a bookmark, both of which identify it by
 * name. The two ends of a new bookmark are read with the point table of the comment commands,
 * hence that include.
 */
#pragma once

// JSON tables of the bookmark commands.

#include "decode/comment.hpp"
#include "decode/kind_traits.hpp"

#include <fennory/write/commands/bookmark.hpp>

namespace fennory::write {

constexpr auto json_record(json::tag<AddBookmark>) {
    using json::member;
    return json::record<AddBookmark>("addBookmark", member<&AddBookmark::name>("name"),
                                     member<&AddBookmark::start>("start"),
                                     member<&AddBookmark::end>("end"));
}

// Only the anchor handling departs from the KindTraits defaults.
constexpr KindTraits kind_traits(json::tag<AddBookmark>) {
    return {.anchors = Anchors::add};
}

constexpr auto json_record(json::tag<DeleteBookmark>) {
    using json::member;
    return json::record<DeleteBookmark>("deleteBookmark", member<&DeleteBookmark::name>("name"));
}

constexpr KindTraits kind_traits(json::tag<DeleteBookmark>) {
    return {.anchors = Anchors::move};
}

} // namespace fennory::write
